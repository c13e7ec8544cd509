// Ray casts and settings of the physics world.
#include "platform/physics/physics.h"

#include <algorithm>

#include "platform/physics/physics_world.h"
#include "platform/reflection.h"

namespace engine {

Vec3 Physics::gravity{0, -9.81f, 0};
bool Physics::queriesHitTriggers = true;

namespace {

Vec3 BundleLow(Vec3 a, Vec3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vec3 BundleHigh(Vec3 a, Vec3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// The candidate lists of bundles gone, kept for the next ones (every car makes a few a frame).
std::vector<std::vector<const void*>>& BundleSpareLists() {
    // One pool per thread, so no lock is needed; a list goes to the pool of the thread that
    // destroys its bundle.
    static thread_local std::vector<std::vector<const void*>> spares;
    return spares;
}

std::vector<const void*> BundleTakeList() {
    auto& spares = BundleSpareLists();
    if (spares.empty()) return {};
    std::vector<const void*> list = std::move(spares.back());
    spares.pop_back();
    return list;
}

}  // namespace

RayBundle::RayBundle(Vec3 lo, Vec3 hi, int layerMask)
    : lo_(BundleLow(lo, hi)), hi_(BundleHigh(lo, hi)), layerMask_(layerMask), candidates_(BundleTakeList()) {
    // Candidates empties the list before filling it and may first place the colliders and rebuild
    // the box index.
    PhysicsWorld::Instance().Candidates(lo_, hi_, layerMask_, candidates_);
}

RayBundle::RayBundle(const RayBundle& other)
    : lo_(other.lo_), hi_(other.hi_), layerMask_(other.layerMask_), candidates_(BundleTakeList()) {
    // Copying into a taken list reuses its capacity where a plain vector copy would allocate.
    candidates_.assign(other.candidates_.begin(), other.candidates_.end());
}

RayBundle::~RayBundle() {
    // Clearing keeps the capacity, which is what the next bundle gains from the pool.
    candidates_.clear();
    BundleSpareLists().push_back(std::move(candidates_));
}

bool RayBundle::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit) const {
    // The cut keeps the end point finite: infinity times a zero component of the direction would
    // be NaN.
    Vec3 end = origin + direction.Normalized() * std::min(maxDistance, Physics::kMaxRayLength);
    auto inside = [&](Vec3 p) {
        return p.x >= lo_.x && p.y >= lo_.y && p.z >= lo_.z && p.x <= hi_.x && p.y <= hi_.y && p.z <= hi_.z;
    };
    // The box is convex, so a ray with both ends inside never leaves it and can hit only
    // candidates. With a box from z 0 to 10, a ray from z 2 of length 5 ends at 7 and uses the
    // list; one of length 20 ends at 22 and asks the whole world.
    if (!inside(origin) || !inside(end)) return Physics::Raycast(origin, direction, maxDistance, layerMask_, hit);
    return PhysicsWorld::Instance().RaycastAmong(candidates_, origin, direction, maxDistance, layerMask_, hit);
}

// The other single-hit overloads end up here. `direction` need not be of unit length, and `hit` is
// left untouched on a miss.
bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, RaycastHit& hit) {
    return PhysicsWorld::Instance().Raycast(origin, direction, maxDistance, layerMask, hit);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
    return Raycast(origin, direction, maxDistance, layerMask, hit);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    return Raycast(ray.origin, ray.direction, maxDistance, layerMask, hit);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask) {
    RaycastHit hit;
    return Raycast(origin, direction, maxDistance, layerMask, hit);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask) {
    return PhysicsWorld::Instance().RaycastAll(origin, direction, maxDistance, layerMask);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    PhysicsWorld::Instance().IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    // Checked here because LayersCollide shifts and indexes by these numbers without a check. A
    // pair outside the range is reported as not ignored.
    if (layer1 < 0 || layer1 >= Layers::kCount || layer2 < 0 || layer2 >= Layers::kCount) return false;
    return !PhysicsWorld::Instance().LayersCollide(layer1, layer2);
}

void Physics::SyncTransforms() {
    PhysicsWorld::Instance().SyncTransforms();
}

void Physics::Simulate(float seconds) {
    // A call from a contact handler during a step's deliveries runs a whole further step, as Step
    // has lifted its guard by then.
    PhysicsWorld::Instance().Step(seconds);
}

int Physics::ColliderCount() {
    return PhysicsWorld::Instance().ColliderCount();
}

int Physics::RigidbodyCount() {
    return PhysicsWorld::Instance().RigidbodyCount();
}

void Physics::ResetSettings() {
    gravity = {0, -9.81f, 0};
    queriesHitTriggers = true;
    // Also puts each collider into Bullet again, so this costs more than setting two fields.
    PhysicsWorld::Instance().ResetLayerMatrix();
}

namespace {
// The constant exists only so that the lambda runs during static initialisation and registers both
// fields.
const bool physicsFieldsRegistered = [] {
    RegisterStaticField("Physics", "gravity", &Physics::gravity);
    RegisterStaticField("Physics", "queriesHitTriggers", &Physics::queriesHitTriggers);
    return true;
}();
}  // namespace

}  // namespace engine
