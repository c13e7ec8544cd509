// Ray casts against the colliders in the physics world, and the world's settings.
//
// Rays see the colliders where their transforms were at the last physics step, or at the
// first query of the current frame if that came later (SyncTransforms places them now).
// A ray that starts inside a collider does not hit that collider.
#pragma once

#include <limits>
#include <vector>

#include "platform/math.h"
#include "platform/physics/layers.h"
#include "platform/physics/ray.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    Rigidbody* rigidbody = nullptr;
    Vec3 point{};
    Vec3 normal{};
    float distance = 0;
};

// Several short rays in one neighbourhood (a car looking ahead along three parallel lines):
// the broadphase is asked once for the colliders on `layerMask` whose boxes touch the box from
// `lo` to `hi`, and each ray then tests only those. The answers are those of Physics::Raycast;
// a ray that leaves the box is cast as usual. Use it at once: it knows nothing of colliders
// moved, added or removed after it was made.
class RayBundle {
public:
    RayBundle(Vec3 lo, Vec3 hi, int layerMask);
    RayBundle(const RayBundle& other);
    RayBundle& operator=(const RayBundle&) = delete;
    ~RayBundle();
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit) const;

private:
    Vec3 lo_, hi_;
    int layerMask_;
    std::vector<const void*> candidates_;  // the physics world's entries
};

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Longest ray the world traces; longer (or infinite) rays are cut to it.
    static constexpr float kMaxRayLength = 100000.0f;

    static Vec3 gravity;             // default (0, -9.81, 0), for bodies with useGravity
    static bool queriesHitTriggers;  // default true

    // The nearest collider on `layerMask` along the ray within `maxDistance`.
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, RaycastHit& hit);
    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = LayerMask::kDefaultRaycastLayers);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = LayerMask::kDefaultRaycastLayers);
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                        int layerMask = LayerMask::kDefaultRaycastLayers);
    // Every collider along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                              int layerMask = LayerMask::kDefaultRaycastLayers);

    // Which layers make contacts with each other (all pairs by default). Rays ignore this.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // Places every collider where its transform is now.
    static void SyncTransforms();
    // Runs one physics step of `seconds` now (the world runs one after each FixedUpdate pass).
    static void Simulate(float seconds);
    // Colliders and rigid bodies currently in the physics world.
    static int ColliderCount();
    static int RigidbodyCount();
    // Back to the default settings (gravity, triggers, layer pairs).
    static void ResetSettings();
};

}  // namespace engine
