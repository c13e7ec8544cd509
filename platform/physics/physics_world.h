// The physics world behind Physics, Collider and Rigidbody: Bullet's collision world with a
// DBVT broadphase, one box shape per collider, layers as filter groups. Internal to the engine.
#pragma once

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/frame_hook.h"
#include "platform/object.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"

namespace engine {

class Collider;
class Rigidbody;
struct RayCollector;

// A collider's presence in the Bullet world.
struct ColliderBody {
    Collider* owner = nullptr;
    uint64_t id = 0;   // creation order; orders pairs and events
    size_t index = 0;  // in PhysicsWorld::colliders_
    btCollisionObject object;
    std::unique_ptr<btBoxShape> shape;
    Vec3 halfExtents{-1, -1, -1};
    Vec3 position{};
    Quat rotation{};
    int layer = 0;
    Rigidbody* body = nullptr;  // the attached rigid body when it joined
    Ref<Rigidbody> bodyRef;
    const Transform* parent = nullptr;  // where the collider hung when its body was looked up
    const Transform* root = nullptr;
};

class PhysicsWorld {
public:
    static PhysicsWorld& Instance();

    void Add(Collider& collider);
    // Takes the collider out. The pairs it was in end with exit events (trigger or collision,
    // to the live behaviours of both sides) unless it goes without callbacks.
    void Remove(Collider& collider, bool tellExits = true);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    // Re-reads which rigid body each collider under `root` belongs to.
    void RefreshAttachments(GameObject* root);

    void Step(float dt);
    void SyncTransforms();
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, RaycastHit& hit);
    // The entries on `layerMask` whose boxes touch the box from lo to hi, and a ray tested
    // against those only (a RayBundle's two halves).
    void Candidates(Vec3 lo, Vec3 hi, int layerMask, std::vector<const void*>& out);
    bool RaycastAmong(const std::vector<const void*>& candidates, Vec3 origin, Vec3 direction, float maxDistance,
                      int layerMask, RaycastHit& hit);
    // Every hit along the ray, nearest first.
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask);

    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool LayersCollide(int a, int b) const;
    void ResetLayerMatrix();
    int ColliderCount() const { return static_cast<int>(colliders_.size()); }
    int RigidbodyCount() const { return static_cast<int>(bodies_.size()); }

private:
    struct PairFilter : btOverlapFilterCallback {
        const PhysicsWorld* world = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    };
    using PairKey = std::pair<uint64_t, uint64_t>;
    struct Pair {
        Ref<Collider> a, b;
        bool trigger = false;
        bool announced = false;  // its enter event was delivered: an exit is owed
        bool seen = false;       // touching in the step being detected
    };
    struct Event {
        PairKey key;
        Pair pair;
        std::vector<ContactPoint> contacts;  // as seen from pair.a
    };

    PhysicsWorld();
    void EnsureHooked();
    void SyncIfStale();
    void Sync(ColliderBody& body);
    // Takes the body out of Bullet's world and puts it back, so its pairs are filtered again.
    void Rejoin(ColliderBody& body);
    void Insert(ColliderBody& body);
    void Integrate(float dt);
    void DetectContacts();
    void Deliver(const std::vector<Event>& enters, const std::vector<Event>& exits);
    void DeliverExit(const Event& exit);
    bool Present(const Ref<Collider>& collider) const;
    template <class Send>
    void ForListeners(const Ref<Collider>& self, const Ref<Collider>& other, Send send);
    void ErasePair(std::map<PairKey, Pair>::iterator it);
    // Gives the body's Bullet object its collider's shape and pose as they are now.
    void Place(ColliderBody& body);
    // Feeds the broadphase's candidates along the ray to `collector`; false when there is no ray.
    // Normalises `dir` and gives the length traced.
    bool Trace(Vec3 origin, Vec3& dir, float maxDistance, float& length, RayCollector& collector);
    // The short queries' own broadphase: every collider's box as placed at the last sync, in
    // order along z (the roads run along z, so a look-ahead's box meets few of them). Built
    // again at the first query after a collider moved, joined or left.
    struct BoxEntry {
        btVector3 lo, hi;
        const btBroadphaseProxy* proxy = nullptr;
    };
    // The boxes of one layer: those no longer along z than `reach` by lo.z, and the others
    // (the ground, long kerbs), which every query reads.
    struct LayerBoxes {
        int group = 0;  // the layer's bit
        float reach = 0;
        std::vector<BoxEntry> byZ, long_;
    };
    void BuildBoxIndex();
    // Calls `visit(proxy)` for each collider on `layerMask` whose box touches the box lo..hi.
    template <class Visit>
    void ForEachInBox(const btVector3& lo, const btVector3& hi, int layerMask, Visit&& visit);

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_;
    PairFilter filter_;
    std::vector<ColliderBody*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::map<PairKey, Pair> touching_;
    std::set<PairKey> touchingByLater_;  // the keys of touching_ reversed, to find a collider's pairs
    std::vector<Event> enters_, exits_;   // of the step being run, kept for their capacity
    std::vector<Event> departures_;
    const Collider* leaving_ = nullptr;   // leaving the world while its exits are delivered
    btAlignedObjectArray<const btDbvtNode*> stack_;  // reused by every query
    std::vector<LayerBoxes> boxIndex_;  // the layers that have colliders
    bool boxIndexStale_ = true;
    uint32_t layerMatrix_[32];
    uint64_t nextId_ = 1;
    FrameHook hook_;  // the physics step, after each FixedUpdate pass
    int64_t syncedFrame_ = -1;
    bool stepping_ = false;
};

}  // namespace engine
