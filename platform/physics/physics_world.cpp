// The physics world: keeps Bullet's objects in step with the colliders, runs the physics step
// (integration, contact detection, contact events) and answers ray casts.
#include "platform/physics/physics_world.h"

#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace engine {

namespace {

// A collider scaled flat on one axis still gets a box 0.0002 thick there, so no shape has a zero
// extent.
constexpr float kMinHalfExtent = 1e-4f;
// Rays up to this long look up their candidates by their bounding box, longer ones along the ray.
constexpr float kBoxQueryLength = 32;
// Boxes up to this long along z are found in the index by where they start; longer ones are
// read by every query.
constexpr float kBoxIndexReach = 24;
// A hair around each indexed box: a ray that meets a box's face is never left out by rounding.
constexpr float kBoxIndexPad = 1e-3f;

btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}

// Keeps stored layers within 0..31, which the shifts and the layer matrix rely on; anything else
// counts as Default.
int ValidLayer(int layer) {
    return layer >= 0 && layer < Layers::kCount ? layer : Layers::Default;
}

ColliderBody* BodyOf(const btCollisionObject* object) {
    return object ? static_cast<ColliderBody*>(object->getUserPointer()) : nullptr;
}

// `body` is only a remembered address and can outlast its rigid body; `bodyRef` tells whether the
// body still exists.
Rigidbody* LiveBody(const ColliderBody& b) {
    return b.body ? b.bodyRef.Get() : nullptr;
}

const Transform* RootOf(const Transform* t) {
    while (t->parent()) t = t->parent();
    return t;
}

// Looks the collider's rigid body up again; true when it changed.
bool Reattach(ColliderBody& b) {
    const Transform* t = b.owner->transform();
    // Parent and root are recorded even when the body stays the same: Sync compares them to notice
    // that the collider was moved in the hierarchy.
    b.parent = t->parent();
    b.root = RootOf(t);
    Rigidbody* now = b.owner->attachedRigidbody();
    // An equal address is not enough, as a new rigid body may sit where a destroyed one was; the
    // old reference must still be live too.
    if (now == b.body && (!now || b.bodyRef.Get())) return false;
    b.body = now;
    b.bodyRef.Reset(now);
    return true;
}

}  // namespace

// Tests the broadphase's candidates against a ray: the box test runs in each box's own space,
// where the box is axis-aligned. Keeps the nearest hit, or every hit when `all` is set.
struct RayCollector : btDbvt::ICollide {
    btVector3 from, to;
    int layerMask;
    bool hitTriggers;
    bool all;
    struct Hit {
        btScalar fraction;
        ColliderBody* body;
        btVector3 normal;
    };
    // Real hits have fractions from 0 to 1, so the first one replaces this 2. A null `body` means
    // nothing was hit.
    Hit nearest{2, nullptr, {}};
    std::vector<Hit> hits;

    RayCollector(const btVector3& f, const btVector3& t, int mask, bool triggers, bool everything)
        : from(f), to(t), layerMask(mask), hitTriggers(triggers), all(everything) {}

    // Bullet's tree calls this for the leaves along a long ray; short rays and ray bundles call
    // Test directly with proxies from the box index.
    void Process(const btDbvtNode* leaf) override { Test(static_cast<const btBroadphaseProxy*>(leaf->data)); }

    void Test(const btBroadphaseProxy* proxy) {
        // The group is the single bit of the collider's layer, given in Insert.
        if ((proxy->m_collisionFilterGroup & layerMask) == 0) return;
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        ColliderBody* body = BodyOf(object);
        if (!body || (!hitTriggers && body->owner->isTrigger)) return;
        const btTransform& pose = object->getWorldTransform();
        // A pose holds only rotation and translation, so a fraction along the local ray is the
        // same fraction along the world ray.
        btTransform inverse = pose.inverse();
        btVector3 localFrom = inverse(from), localTo = inverse(to);
        btVector3 half = ToBt(body->halfExtents);
        // Outcode 0 means the point is beyond none of the six faces, so a ray that starts exactly
        // on a face does not hit that box either.
        if (btOutcode(localFrom, half) == 0) return;  // starts inside: not a hit
        // Goes in as the furthest fraction to accept, the ray's end, and comes out as the fraction
        // where the ray enters the box.
        btScalar fraction = 1;
        btVector3 normal;
        if (!btRayAabb(localFrom, localTo, -half, half, fraction, normal)) return;
        // Bullet's normal points along the ray into the face; the face's outward normal is opposite.
        Hit hit{fraction, body, pose.getBasis() * -normal};
        if (all) hits.push_back(hit);
        // Equal fractions go to the lower id, so the answer does not depend on the order in which
        // candidates are visited.
        if (fraction < nearest.fraction ||
            (fraction == nearest.fraction && nearest.body && body->id < nearest.body->id))
            nearest = hit;
    }
};

// The answer counts when a pair enters Bullet's cache and does not remove one already there. A
// collider whose layer or rigid body changes must therefore be taken out and inserted again, as
// Rejoin and Sync do.
bool PhysicsWorld::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    ColliderBody* a = BodyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    ColliderBody* b = BodyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return false;
    // Contacts are reported only where a rigid body takes part, and never within one body.
    if (!a->body && !b->body) return false;
    if (a->body && a->body == b->body) return false;
    return world->LayersCollide(a->layer, b->layer);
}

PhysicsWorld& PhysicsWorld::Instance() {
    // Never destroyed: colliders still leave it while the program's objects go at exit.
    static PhysicsWorld* world = new PhysicsWorld();
    return *world;
}

PhysicsWorld::PhysicsWorld()
    : dispatcher_(&config_),
      world_(&dispatcher_, &broadphase_, &config_),
      hook_(FramePhase::FixedStep, [this] { Step(Time::fixedDeltaTime); }) {
    // The filter must be in place before the first collider is inserted, or pairs would form
    // unfiltered.
    filter_.world = this;
    broadphase_.getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
    broadphase_.m_dupdates = 5;  // keep the tree of moving boxes tidy for ray casts
    // Moving boxes get room ahead in the tree, so that a car is not re-inserted every frame;
    // ray casts and contacts still test the exact boxes.
    broadphase_.m_prediction = 0.5f;
    // Sync refreshes the box of each collider that moved, so Bullet need not recompute those that
    // stand still.
    world_.setForceUpdateAllAabbs(false);
    ResetLayerMatrix();
}

void PhysicsWorld::EnsureHooked() {
    if (!hook_.Ensure()) return;
    // A new world: nothing of the last one is touching any more.
    syncedFrame_ = -1;
    // Both maps are emptied together: `touchingByLater_` is only the reverse index of `touching_`.
    touching_.clear();
    touchingByLater_.clear();
}

// ---- Membership ------------------------------------------------------------------------

void PhysicsWorld::Add(Collider& collider) {
    // A collider already in the world stays as it is, so a repeated call does no harm.
    if (collider.body_) return;
    EnsureHooked();
    auto body = std::make_unique<ColliderBody>();
    body->owner = &collider;
    // Ids rise and are not reused. They order the two sides of a pair, the events of a step and
    // ray hits at equal distance, and a collider that leaves and returns gets a new one.
    body->id = nextId_++;
    body->object.setUserPointer(body.get());
    // Bullet skips a pair when both its objects are asleep; objects that never sleep keep having
    // their contacts tested.
    body->object.setActivationState(DISABLE_DEACTIVATION);
    body->layer = ValidLayer(collider.gameObject()->layer);
    // Layer, rigid body, shape and pose must all be set before Insert: Bullet computes the box
    // from shape and pose as the object goes in, and the pair filter reads the layer and the body.
    Reattach(*body);
    Place(*body);
    Insert(*body);
    body->index = colliders_.size();
    colliders_.push_back(body.get());
    collider.body_ = std::move(body);
}

// Takes the collider out of Bullet, the list and the touching pairs first and tells the exits
// last, so handlers meet a world that is already consistent. Without `tellExits` the pairs are
// dropped silently.
void PhysicsWorld::Remove(Collider& collider, bool tellExits) {
    ColliderBody* body = collider.body_.get();
    if (!body) return;
    world_.removeCollisionObject(&body->object);
    boxIndexStale_ = true;
    size_t i = body->index;
    // The last entry fills the gap and learns its new index. When the collider is itself the last,
    // it is written onto itself and then popped.
    colliders_[i] = colliders_.back();
    colliders_[i]->index = i;
    colliders_.pop_back();
    // Out of the world from here on; its body lives until its exits are delivered.
    std::unique_ptr<ColliderBody> leaving = std::move(collider.body_);
    std::vector<Event> exits;
    // Borrows the buffer of `departures_` for its capacity. A Remove called from a handler finds
    // the member empty and works on a list of its own.
    exits.swap(departures_);
    exits.clear();
    uint64_t id = body->id;
    // Keys are (lower id, higher id), so the pairs in which this collider has the lower id form
    // one run. For id 5 it starts at {5, 0} and covers (5, 7) and (5, 9).
    for (auto it = touching_.lower_bound({id, 0}); it != touching_.end() && it->first.first == id;) {
        // Only a pair whose enter was delivered owes an exit. The event copies the pair, which is
        // erased just below.
        if (it->second.announced) exits.push_back(Event{it->first, it->second, {}});
        auto next = std::next(it);
        ErasePair(it);
        it = next;
    }
    // Now the pairs in which this collider has the higher id, found through the reversed keys: for
    // id 5, the entry (5, 2) stands for the pair (2, 5).
    for (auto it = touchingByLater_.lower_bound({id, 0}); it != touchingByLater_.end() && it->first == id;) {
        PairKey key{it->second, it->first};
        // Stepped before ErasePair, which removes this very entry and would leave the iterator
        // invalid.
        ++it;
        auto pair = touching_.find(key);
        if (pair == touching_.end()) continue;
        if (pair->second.announced) exits.push_back(Event{key, pair->second, {}});
        ErasePair(pair);
    }
    if (tellExits && !exits.empty()) {
        std::sort(exits.begin(), exits.end(), [](const Event& x, const Event& y) { return x.key < y.key; });
        // `body_` is already empty, so Present would turn this collider down; `leaving_` makes it
        // count during its own exits. The outer value is restored because a handler may remove
        // another collider in the middle of this.
        const Collider* outer = leaving_;
        leaving_ = &collider;
        for (const Event& e : exits) DeliverExit(e);
        leaving_ = outer;
    }
    exits.clear();
    if (departures_.empty()) departures_.swap(exits);
}

void PhysicsWorld::ErasePair(std::map<PairKey, Pair>::iterator it) {
    // The reverse entry goes first, since its key is read through `it`, which the next erase
    // invalidates.
    touchingByLater_.erase({it->first.second, it->first.first});
    touching_.erase(it);
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    if (body.registered_) return;
    EnsureHooked();
    body.registered_ = true;
    body.bodyIndex_ = bodies_.size();
    bodies_.push_back(&body);
    // Colliders on this object and below it may now belong to this body instead of one further up.
    RefreshAttachments(body.gameObject());
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    if (!body.registered_) return;
    body.registered_ = false;
    size_t i = body.bodyIndex_;
    // Fills the gap from the end as Remove does, after checking that the slot really holds this
    // body.
    if (i < bodies_.size() && bodies_[i] == &body) {
        bodies_[i] = bodies_.back();
        bodies_[i]->bodyIndex_ = i;
        bodies_.pop_back();
    }
}

void PhysicsWorld::RefreshAttachments(GameObject* root) {
    // Only colliders that are in the world and whose body changed are inserted again; the others
    // keep their proxies and pairs.
    for (Collider* c : root->GetComponentsInChildren<Collider>(true)) {
        if (c->body_ && Reattach(*c->body_)) Rejoin(*c->body_);
    }
}

void PhysicsWorld::Insert(ColliderBody& body) {
    // The group is the layer's one bit, which ray tests compare with their mask. The mask of -1
    // accepts every group, as the choice of pairs is left to PairFilter.
    world_.addCollisionObject(&body.object, LayerMask::Of(body.layer), -1);
    // Index entries hold proxy pointers, and inserting makes a new proxy, so the old index must
    // not be read again.
    boxIndexStale_ = true;
}

void PhysicsWorld::Rejoin(ColliderBody& body) {
    // New proxies make the broadphase filter its pairs again; the contacts already known stay.
    world_.removeCollisionObject(&body.object);
    Insert(body);
}

// ---- Placement -------------------------------------------------------------------------

namespace {

struct Placement {
    Vec3 position;
    Quat rotation;
    Vec3 half;
};

// Works out the box from the transform as it is now. A mirrored scale gives the same box as a
// plain one: size 2 with scale -3 has a half extent of 3.
Placement PlacementOf(const Collider& c) {
    const Transform* t = c.transform();
    ColliderShape shape = c.Shape();
    Vec3 s = Scale(shape.size, t->lossyScale());
    return {t->TransformPoint(shape.center),
            t->rotation(),
            {std::max(std::fabs(s.x) * 0.5f, kMinHalfExtent), std::max(std::fabs(s.y) * 0.5f, kMinHalfExtent),
             std::max(std::fabs(s.z) * 0.5f, kMinHalfExtent)}};
}

}  // namespace

void PhysicsWorld::Place(ColliderBody& b) {
    Placement p = PlacementOf(*b.owner);
    if (!b.shape || !(p.half == b.halfExtents)) {
        // This frees the old shape while the object still points to it, until setCollisionShape
        // below. Add and Sync both call Place while the object is outside the Bullet world, so
        // nothing reads the pointer in between.
        b.shape = std::make_unique<btBoxShape>(ToBt(p.half));
        b.shape->setMargin(0);  // keeps the full extents; the box tests need no margin
        b.halfExtents = p.half;
        b.object.setCollisionShape(b.shape.get());
    }
    b.position = p.position;
    b.rotation = p.rotation;
    b.object.setWorldTransform(btTransform(ToBt(p.rotation), ToBt(p.position)));
    boxIndexStale_ = true;
}

void PhysicsWorld::Sync(ColliderBody& b) {
    Placement p = PlacementOf(*b.owner);
    const Transform* t = b.owner->transform();
    int layer = ValidLayer(b.owner->gameObject()->layer);
    // A body destroyed, or the collider moved to another parent, may change which body it has.
    bool rebody =
        ((b.body && !b.bodyRef.Get()) || t->parent() != b.parent || RootOf(t) != b.root) && Reattach(b);
    bool reshaped = !(p.half == b.halfExtents);
    // These changes need a new proxy: the group is fixed on insertion and pairs are filtered as
    // they form. Place must come before Insert, which takes the box from the new shape and pose.
    if (reshaped || rebody || layer != b.layer) {
        world_.removeCollisionObject(&b.object);
        b.layer = layer;
        Place(b);
        Insert(b);
    } else if (!(p.position == b.position) || !(p.rotation == b.rotation)) {
        // A plain move keeps the proxy and its pairs and only refreshes the box. The comparison is
        // exact, so a collider that stands still does not make the index stale.
        b.position = p.position;
        b.rotation = p.rotation;
        b.object.setWorldTransform(btTransform(ToBt(p.rotation), ToBt(p.position)));
        world_.updateSingleAabb(&b.object);
        boxIndexStale_ = true;
    }
}

void PhysicsWorld::SyncTransforms() {
    EnsureHooked();
    for (size_t i = 0; i < colliders_.size(); ++i) Sync(*colliders_[i]);
    // Later queries in this frame see the stamp and skip the work, so a transform moved after the
    // first of them is noticed only at the next step, frame or explicit sync.
    syncedFrame_ = Time::frameCount;
}

void PhysicsWorld::SyncIfStale() {
    if (syncedFrame_ != Time::frameCount) SyncTransforms();
}

// ---- The step --------------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
    if (stepping_) return;  // a contact handler asked for a step inside one
    stepping_ = true;
    // The order matters: SyncTransforms carries any transforms changed by integration over to
    // Bullet before contacts are looked for.
    Integrate(dt);
    SyncTransforms();
    DetectContacts();
    stepping_ = false;
    // Handlers may run another step: this one's events move out of the way first.
    std::vector<Event> enters, exits;
    enters.swap(enters_);
    exits.swap(exits_);
    Deliver(enters, exits);
    enters.clear();
    exits.clear();
    // Hands the emptied buffers back, so that the next step reuses their capacity.
    if (enters_.empty()) enters_.swap(enters);
    if (exits_.empty()) exits_.swap(exits);
}

void PhysicsWorld::Integrate(float dt) {
    for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->Integrate(dt);
}

void PhysicsWorld::DetectContacts() {
    enters_.clear();
    exits_.clear();
    // Fresh contact points only: nothing carried over from the last step.
    for (int i = 0; i < dispatcher_.getNumManifolds(); ++i)
        dispatcher_.getManifoldByIndexInternal(i)->clearManifold();
    // First the broadphase finds the pairs whose boxes overlap, then the dispatcher fills their
    // manifolds with the contact points read below.
    world_.computeOverlappingPairs();
    dispatcher_.dispatchAllCollisionPairs(broadphase_.getOverlappingPairCache(), world_.getDispatchInfo(),
                                          &dispatcher_);

    // Every known pair starts unmarked; those still unmarked after the manifolds are read have
    // stopped touching.
    for (auto& [key, pair] : touching_) pair.seen = false;
    for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
        // A manifold may hold points that are only close. At least one with distance 0 or less is
        // needed for the pair to count as touching.
        bool overlapping = false;
        for (int p = 0; p < m->getNumContacts() && !overlapping; ++p)
            overlapping = m->getContactPoint(p).getDistance() <= 0;
        if (!overlapping) continue;
        ColliderBody* a = BodyOf(m->getBody0());
        ColliderBody* b = BodyOf(m->getBody1());
        if (!a || !b) continue;
        // Bullet's order of the two bodies says nothing about their ids. With the lower id first,
        // a pair has the same key in every step.
        bool flipped = a->id > b->id;
        if (flipped) std::swap(a, b);
        PairKey key{a->id, b->id};
        bool trigger = a->owner->isTrigger || b->owner->isTrigger;
        // A pair already known keeps its entry, and with it the `announced` mark.
        auto [it, isNew] = touching_.try_emplace(key);
        Pair& pair = it->second;
        pair.seen = true;
        // Updated on each step, so an exit is told as the kind last seen here, even if `isTrigger`
        // changed after the enter.
        pair.trigger = trigger;
        // A contact that lasts makes no further events.
        if (!isNew) continue;
        // Held as references because either collider may be destroyed before the pair's events are
        // delivered.
        pair.a.Reset(a->owner);
        pair.b.Reset(b->owner);
        touchingByLater_.insert({key.second, key.first});
        Event e{key, pair, {}};
        // The condition on `trigger` skips the loop for trigger pairs: their events carry no
        // contact points.
        for (int p = 0; p < m->getNumContacts() && !pair.trigger; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            if (pt.getDistance() > 0) continue;
            Vec3 normalOnB = FromBt(pt.m_normalWorldOnB);  // from Bullet's second body towards its first
            ContactPoint cp;
            // Halfway between the points on the two surfaces, which differ when the boxes overlap.
            cp.point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
            // The normal must point towards `thisCollider`, here `a`. Unflipped, `a` is Bullet's
            // first body and the normal fits; after the swap it is the second, so the sign turns.
            cp.normal = flipped ? -normalOnB : normalOnB;
            cp.separation = pt.getDistance();
            cp.thisCollider = a->owner;
            cp.otherCollider = b->owner;
            e.contacts.push_back(cp);
        }
        enters_.push_back(std::move(e));
    }
    for (auto it = touching_.begin(); it != touching_.end();) {
        auto next = std::next(it);
        if (!it->second.seen) {
            // An enter that was never delivered gets no exit.
            if (it->second.announced) exits_.push_back(Event{it->first, it->second, {}});
            ErasePair(it);
        }
        it = next;
    }
    // Ordered by ids, so delivery does not follow Bullet's manifold order. The exits need no sort:
    // they were gathered from the map in key order.
    std::sort(enters_.begin(), enters_.end(), [](const Event& x, const Event& y) { return x.key < y.key; });
}

bool PhysicsWorld::Present(const Ref<Collider>& c) const {
    return c && (c->IsInPhysicsWorld() || c.Get() == leaving_);
}

// Calls `send` with the objects that hear of `self`'s contacts (its own, then its rigid body's
// if that is another object) while both colliders are still in the world.
template <class Send>
void PhysicsWorld::ForListeners(const Ref<Collider>& self, const Ref<Collider>& other, Send send) {
    if (!Present(self) || !Present(other)) return;
    // Body and object are looked up before the first `send` and held as references, because the
    // handlers it runs may destroy them.
    Ref<Rigidbody> body(self->attachedRigidbody());
    Ref<GameObject> own(self->gameObject());
    send(own.Get());
    // Checked again after the first handler. A rigid body on the collider's own object ends here
    // too, so that object hears of the contact once.
    if (!Present(self) || !Present(other) || !body || !own || body->gameObject() == own.Get()) return;
    send(body->gameObject());
}

namespace {

Collision MakeCollision(Collider& self, Collider& other, const std::vector<ContactPoint>& contacts,
                        bool flip) {
    Rigidbody* selfBody = self.attachedRigidbody();
    Rigidbody* otherBody = other.attachedRigidbody();
    Collision c;
    c.collider = &other;
    c.gameObject = other.gameObject();
    c.rigidbody = otherBody;
    // With a rigid body this is the body's transform, while `gameObject` above stays the
    // collider's own object.
    c.transform = otherBody ? otherBody->transform() : other.transform();
    // A side without a body, or with a kinematic one, counts as standing still. If this side moves
    // at (0, 0, 10) and the other has no body, the relative velocity is (0, 0, -10).
    Vec3 vs = selfBody && !selfBody->isKinematic ? selfBody->velocity : Vec3{};
    Vec3 vo = otherBody && !otherBody->isKinematic ? otherBody->velocity : Vec3{};
    c.relativeVelocity = vo - vs;
    // Copied by value: the event's list is kept from the first collider's side and must stay so
    // for the other call.
    for (ContactPoint p : contacts) {
        if (flip) {
            p.normal = -p.normal;
            std::swap(p.thisCollider, p.otherCollider);
        }
        c.contacts.push_back(p);
    }
    return c;
}

}  // namespace

void PhysicsWorld::Deliver(const std::vector<Event>& enters, const std::vector<Event>& exits) {
    World& world = World::Current();
    // Handlers may disable or destroy colliders: every delivery checks both sides again.
    for (const Event& e : enters) {
        const Ref<Collider>& a = e.pair.a;
        const Ref<Collider>& b = e.pair.b;
        if (!Present(a) || !Present(b)) continue;
        // The rigid body may have gone since detection, and a contact without one is not reported.
        if (!a->body_ || !b->body_ || (!LiveBody(*a->body_) && !LiveBody(*b->body_))) continue;
        auto pair = touching_.find(e.key);
        // The pair is missing if a handler took one of the colliders out. Even if it came back,
        // its new id makes a new key, so this outdated enter is dropped.
        if (pair == touching_.end()) continue;
        pair->second.announced = true;  // from here on an exit is owed, whatever the handlers do
        if (e.pair.trigger) {
            ForListeners(a, b, [&](GameObject* go) { world.SendTriggerEnter(go, *b.Get()); });
            ForListeners(b, a, [&](GameObject* go) { world.SendTriggerEnter(go, *a.Get()); });
        } else {
            // Both sides are prepared before any handler runs, so a handler that changes a
            // velocity does not alter what the other side is told.
            Collision forA = MakeCollision(*a.Get(), *b.Get(), e.contacts, false);
            Collision forB = MakeCollision(*b.Get(), *a.Get(), e.contacts, true);
            ForListeners(a, b, [&](GameObject* go) { world.SendCollisionEnter(go, forA); });
            ForListeners(b, a, [&](GameObject* go) { world.SendCollisionEnter(go, forB); });
        }
    }
    for (const Event& e : exits) DeliverExit(e);
}

void PhysicsWorld::DeliverExit(const Event& e) {
    World& world = World::Current();
    const Ref<Collider>& a = e.pair.a;
    const Ref<Collider>& b = e.pair.b;
    // Unlike an enter, an exit does not ask for a live rigid body, only that both colliders are
    // present or one is just leaving.
    if (!Present(a) || !Present(b)) return;
    if (e.pair.trigger) {
        ForListeners(a, b, [&](GameObject* go) { world.SendTriggerExit(go, *b.Get()); });
        ForListeners(b, a, [&](GameObject* go) { world.SendTriggerExit(go, *a.Get()); });
    } else {
        Collision forA = MakeCollision(*a.Get(), *b.Get(), {}, false);
        Collision forB = MakeCollision(*b.Get(), *a.Get(), {}, true);
        ForListeners(a, b, [&](GameObject* go) { world.SendCollisionExit(go, forA); });
        ForListeners(b, a, [&](GameObject* go) { world.SendCollisionExit(go, forB); });
    }
}

// ---- Queries ---------------------------------------------------------------------------

namespace {

RaycastHit MakeHit(const RayCollector::Hit& h, Vec3 origin, Vec3 dir, float length) {
    RaycastHit hit;
    hit.collider = h.body->owner;
    hit.gameObject = hit.collider->gameObject();
    hit.rigidbody = LiveBody(*h.body);
    hit.transform = hit.rigidbody ? hit.rigidbody->transform() : hit.collider->transform();
    // `length` must be the one the ray was traced with, and `dir` of unit length: fraction 0.25 of
    // a ray of 40 is a distance of 10.
    hit.distance = h.fraction * length;
    hit.point = origin + dir * hit.distance;
    hit.normal = FromBt(h.normal).Normalized();
    return hit;
}

}  // namespace

// Runs the collector over the colliders near the ray. `dir` comes back normalised and `length` cut
// to the limit, as MakeHit needs both. False means that nothing was traced.
bool PhysicsWorld::Trace(Vec3 origin, Vec3& dir, float maxDistance, float& length, RayCollector& collector) {
    dir = dir.Normalized();
    length = std::min(maxDistance, Physics::kMaxRayLength);
    // Written as a negation so that a NaN length is turned down along with zero and negative ones.
    if (!(length > 0) || dir.SqrLength() == 0 || colliders_.empty()) return false;
    SyncIfStale();
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    collector.from = from;
    collector.to = to;
    if (length <= kBoxQueryLength) {
        // Short rays (the traffic's look-ahead): the leaves that touch the ray's box are few.
        btVector3 lo = from, hi = from;
        // Sorts the two ends axis by axis, since the ray may run towards negative coordinates.
        lo.setMin(to);
        hi.setMax(to);
        ForEachInBox(lo, hi, collector.layerMask, [&](const BoxEntry& e) { collector.Test(e.proxy); });
    } else {
        btVector3 unit = ToBt(dir), inverse;
        unsigned int signs[3];
        for (int i = 0; i < 3; ++i) {
            // An axis the ray does not move along gets a huge number in place of a division by
            // zero.
            inverse[i] = unit[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / unit[i];
            signs[i] = inverse[i] < 0;
        }
        // The broadphase keeps moving and resting objects in separate trees, so both are walked.
        // Their boxes may be larger than the colliders; the collector makes the exact test.
        for (btDbvt& set : broadphase_.m_sets)
            set.rayTestInternal(set.m_root, from, to, inverse, signs, length, btVector3(0, 0, 0),
                                btVector3(0, 0, 0), stack_, collector);
    }
    return true;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, RaycastHit& hit) {
    // The empty end points are filled in by Trace once it has placed the colliders.
    RayCollector collector({}, {}, layerMask, Physics::queriesHitTriggers, false);
    float length = 0;
    if (!Trace(origin, direction, maxDistance, length, collector) || !collector.nearest.body) return false;
    hit = MakeHit(collector.nearest, origin, direction, length);
    return true;
}

namespace {

bool BoxesTouch(const btVector3& alo, const btVector3& ahi, const btVector3& blo, const btVector3& bhi) {
    return alo.x() <= bhi.x() && blo.x() <= ahi.x() && alo.y() <= bhi.y() && blo.y() <= ahi.y() &&
           alo.z() <= bhi.z() && blo.z() <= ahi.z();
}

}  // namespace

// Rebuilds the lists that short queries read: for each layer, the world boxes sorted by where they
// start along z, and the long ones apart.
void PhysicsWorld::BuildBoxIndex() {
    for (LayerBoxes& layer : boxIndex_) {
        layer.byZ.clear();
        layer.long_.clear();
        layer.reach = 0;
    }
    for (const ColliderBody* b : colliders_) {
        const btBroadphaseProxy* proxy = b->object.getBroadphaseHandle();
        if (!proxy) continue;
        // The box's corners around its centre: |R| times the half extents.
        const btTransform& pose = b->object.getWorldTransform();
        const btMatrix3x3& basis = pose.getBasis();
        btVector3 half = ToBt(b->halfExtents);
        btVector3 reach{basis[0].absolute().dot(half), basis[1].absolute().dot(half), basis[2].absolute().dot(half)};
        reach += btVector3(kBoxIndexPad, kBoxIndexPad, kBoxIndexPad);
        BoxEntry e{pose.getOrigin() - reach, pose.getOrigin() + reach, proxy};
        int group = proxy->m_collisionFilterGroup;
        auto layer = std::find_if(boxIndex_.begin(), boxIndex_.end(), [group](const LayerBoxes& l) { return l.group == group; });
        if (layer == boxIndex_.end()) {
            boxIndex_.push_back({});
            layer = boxIndex_.end() - 1;
            layer->group = group;
        }
        float length = e.hi.z() - e.lo.z();
        // One box 200 long in the sorted list would make every search in its layer begin 200
        // further back, so such boxes are kept aside.
        if (length <= kBoxIndexReach) {
            layer->byZ.push_back(e);
            layer->reach = std::max(layer->reach, length);
        } else {
            layer->long_.push_back(e);
        }
    }
    for (LayerBoxes& layer : boxIndex_)
        std::sort(layer.byZ.begin(), layer.byZ.end(), [](const BoxEntry& a, const BoxEntry& b) { return a.lo.z() < b.lo.z(); });
    boxIndexStale_ = false;
}

template <class Visit>
void PhysicsWorld::ForEachInBox(const btVector3& lo, const btVector3& hi, int layerMask, Visit&& visit) {
    // Moves and insertions only mark the index as stale; it is rebuilt here once, however many
    // there were.
    if (boxIndexStale_) BuildBoxIndex();
    for (const LayerBoxes& layer : boxIndex_) {
        if (!(layer.group & layerMask)) continue;
        for (const BoxEntry& e : layer.long_)
            if (BoxesTouch(e.lo, e.hi, lo, hi)) visit(e);
        // A box that reaches lo.z starts no further back than the layer's longest.
        auto it = std::lower_bound(layer.byZ.begin(), layer.byZ.end(), lo.z() - layer.reach,
                                   [](const BoxEntry& e, float z) { return e.lo.z() < z; });
        // For a query from z 100 to 110 and a reach of 6, the search begins at the first box that
        // starts at 94 or later and ends after the last that starts at 110 or before.
        for (; it != layer.byZ.end() && it->lo.z() <= hi.z(); ++it)
            if (BoxesTouch(it->lo, it->hi, lo, hi)) visit(*it);
    }
}

void PhysicsWorld::Candidates(Vec3 lo, Vec3 hi, int layerMask, std::vector<const void*>& out) {
    out.clear();
    if (colliders_.empty()) return;
    SyncIfStale();
    // The entries are Bullet's proxies, so the list is good only until one of these colliders is
    // removed or inserted again.
    ForEachInBox(ToBt(lo), ToBt(hi), layerMask, [&](const BoxEntry& e) { out.push_back(e.proxy); });
}

// Places no colliders first, unlike Trace: Sync may replace proxies, and `candidates` would then
// point to ones that are gone.
bool PhysicsWorld::RaycastAmong(const std::vector<const void*>& candidates, Vec3 origin, Vec3 direction,
                                float maxDistance, int layerMask, RaycastHit& hit) {
    Vec3 dir = direction.Normalized();
    float length = std::min(maxDistance, Physics::kMaxRayLength);
    if (!(length > 0) || dir.SqrLength() == 0) return false;
    RayCollector collector(ToBt(origin), ToBt(origin + dir * length), layerMask, Physics::queriesHitTriggers, false);
    for (const void* proxy : candidates) collector.Test(static_cast<const btBroadphaseProxy*>(proxy));
    if (!collector.nearest.body) return false;
    hit = MakeHit(collector.nearest, origin, dir, length);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 int layerMask) {
    std::vector<RaycastHit> out;
    RayCollector collector({}, {}, layerMask, Physics::queriesHitTriggers, true);
    float length = 0;
    if (!Trace(origin, direction, maxDistance, length, collector)) return out;
    std::sort(collector.hits.begin(), collector.hits.end(),
              [](const RayCollector::Hit& x, const RayCollector::Hit& y) {
                  // Hits at equal distance are ordered by id, so the result is the same however
                  // the candidates were visited.
                  return x.fraction != y.fraction ? x.fraction < y.fraction : x.body->id < y.body->id;
              });
    for (const auto& h : collector.hits) out.push_back(MakeHit(h, origin, direction, length));
    return out;
}

// ---- Layers ----------------------------------------------------------------------------

void PhysicsWorld::ResetLayerMatrix() {
    for (auto& row : layerMatrix_) row = 0xFFFFFFFFu;
    // Pairs turned down earlier form again only with new proxies, so every collider is inserted
    // anew.
    for (ColliderBody* b : colliders_) Rejoin(*b);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    // Out of range does nothing; shifting by 32 or more would be undefined.
    if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) return;
    uint32_t bitA = 1u << a, bitB = 1u << b;
    if (ignore) {
        // Both rows change, so the matrix stays symmetric and LayersCollide can read just one. For
        // layers 3 and 4, row 3 loses bit 4 and row 4 loses bit 3.
        layerMatrix_[a] &= ~bitB;
        layerMatrix_[b] &= ~bitA;
    } else {
        layerMatrix_[a] |= bitB;
        layerMatrix_[b] |= bitA;
    }
    // Pairs already in the cache were filtered by the old rule. Two colliders that touch and are
    // now ignored are no longer found at the next step, which ends their contact.
    for (ColliderBody* body : colliders_)
        if (body->layer == a || body->layer == b) Rejoin(*body);
}

// Both numbers must be in 0..31: colliders get theirs through ValidLayer, and Physics checks its
// own arguments.
bool PhysicsWorld::LayersCollide(int a, int b) const {
    return (layerMatrix_[a] >> b) & 1u;
}

}  // namespace engine
