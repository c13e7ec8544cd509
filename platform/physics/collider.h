// The base of every collider: a shape in the physics world that rays hit and contacts are made of.
// A collider is in the world while it is enabled and its object is active.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/object.h"
#include "platform/physics/bounds.h"

namespace engine {

class Rigidbody;
struct ColliderBody;

// A collider's shape in its object's local space (before the object's scale).
struct ColliderShape {
    enum class Kind { Box };
    Kind kind = Kind::Box;
    Vec3 center{};
    Vec3 size{1, 1, 1};
};

class Collider : public Behaviour {
public:
    bool isTrigger = false;

    Collider();
    ~Collider() override;

    virtual ColliderShape Shape() const = 0;
    // The world-space box around the collider, from its transform as it is now.
    virtual Bounds bounds() const = 0;

    // The live rigid body on this object or its nearest ancestor that has one.
    Rigidbody* attachedRigidbody() const;
    // Whether the collider takes part in ray casts and contacts right now.
    bool IsInPhysicsWorld() const { return body_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    std::unique_ptr<ColliderBody> body_;
};

}  // namespace engine
