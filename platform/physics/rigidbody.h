// A rigid body. Kinematic bodies follow their transforms; the others are moved by the physics
// step from their velocity (no collision response), which writes their transforms back.
// Colliders on the body's object and its children belong to the body.
#pragma once

#include "platform/object.h"

namespace engine {

enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

// Bit flags for Rigidbody::constraints; axes are world axes.
struct RigidbodyConstraints {
    static constexpr int None = 0;
    static constexpr int FreezePositionX = 1 << 1;
    static constexpr int FreezePositionY = 1 << 2;
    static constexpr int FreezePositionZ = 1 << 3;
    static constexpr int FreezeRotationX = 1 << 4;
    static constexpr int FreezeRotationY = 1 << 5;
    static constexpr int FreezeRotationZ = 1 << 6;
    static constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
    static constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
    static constexpr int FreezeAll = FreezePosition | FreezeRotation;
};

class Rigidbody : public Behaviour {
public:
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = false;
    bool isKinematic = false;
    Vec3 velocity{};         // world units per second
    Vec3 angularVelocity{};  // radians per second about world axes
    int constraints = RigidbodyConstraints::None;

    ~Rigidbody() override;

    // Applied at the next physics step. Force and Acceleration act over the step; Impulse and
    // VelocityChange change the velocity at once. Kinematic bodies ignore forces.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // Places the body at the next physics step.
    void MovePosition(Vec3 position);
    void MoveRotation(Quat rotation);

    bool freezeRotation() const {
        return (constraints & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation;
    }
    void set_freezeRotation(bool value);
    Vec3 position() const;
    Quat rotation() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void Integrate(float dt);
    Vec3 pendingForce_{}, pendingAcceleration_{}, pendingImpulse_{}, pendingVelocityChange_{};
    bool hasMovePosition_ = false, hasMoveRotation_ = false;
    Vec3 movePosition_{};
    Quat moveRotation_{};
    bool registered_ = false;
    size_t bodyIndex_ = 0;  // in the physics world's list of bodies
};

}  // namespace engine
