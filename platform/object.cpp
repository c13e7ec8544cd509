// The object model and the frame loop.
#include "platform/object.h"

#include <algorithm>
#include <stdexcept>

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/reflection.h"

namespace engine {

// ---- Component -------------------------------------------------------------------------

Transform* Component::transform() const {
    // Null until AttachComponent or the GameObject constructor has set the owner.
    return gameObject_ ? gameObject_->transform() : nullptr;
}

// Falls back to the compiler's own type name for unregistered types. That text differs between
// compilers, so it should not be stored or shown to players.
std::string Component::TypeName() const {
    if (const TypeInfo* t = Registry::Instance().TypeOf(this)) return t->name;
    return typeid(*this).name();
}

// ---- Transform -------------------------------------------------------------------------

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// Walks down one path segment per pass, starting at the children and never matching this transform
// itself. For "a/b" it finds child "a", then "b" below it. Among children with equal names the
// first one wins and there is no backtracking, so "a/b" gives null if only the second "a" has a
// "b". Inactive children are found too.
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject()->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

// A transform counts as its own child here, which is why SetParent also rejects parenting an
// object to itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

// Moves the object between child lists or scene root lists, then lets the world send the
// activation callbacks. With worldPositionStays the local values are recomputed so the object
// stays where it was; without it they are kept and now apply relative to the new parent.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this))
        throw std::logic_error("cannot parent an object to its own child");
    GameObject* go = gameObject();
    // Everything down to the scene is read before any link changes: these getters walk the parent
    // chain and would give values under the new parent afterwards.
    bool wasActive = go->activeInHierarchy();
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    Scene* scene = go->scene();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    } else if (scene) {
        auto& roots = scene->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), go), roots.end());
    }
    parent_ = newParent;
    if (parent_) {
        parent_->children_.push_back(this);
        // Only root objects carry a scene pointer. GameObject::scene() climbs to the root and
        // reads it there, so a child must not keep one of its own.
        go->scene_ = nullptr;
    } else {
        // A detached object becomes a root in the scene its old root belonged to, and in the
        // active scene only if it had none.
        go->scene_ = scene ? scene : World::Current().ActiveScene();
        if (go->scene_) go->scene_->roots_.push_back(go);
    }
    if (worldPositionStays) {
        set_position(worldPos);
        set_rotation(worldRot);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
        // Divides out the new parent's scale on each axis: world scale 3 under a parent of scale 2
        // gives local scale 1.5. An axis the parent has flattened to 0 gets 0 instead of a
        // division by zero.
        localScale = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                      ps.z != 0 ? worldScale.z / ps.z : 0};
    }
    // Comes last because it can run Awake, OnEnable or OnDisable, and those handlers must see the
    // finished hierarchy and position.
    World::Current().OnReparented(go, wasActive);
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto& s = parent_->children_;
        return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
    }
    if (Scene* sc = gameObject()->scene()) {
        auto& r = sc->roots_;
        return static_cast<int>(std::find(r.begin(), r.end(), gameObject()) - r.begin());
    }
    return 0;
}

// The index is the final position, as the item is taken out before the index is clamped and used.
// In [A, B, C], moving A to 2 leaves [B, C], and inserting at 2 gives [B, C, A]. Negative indices
// mean first, too large ones last.
void Transform::SetSiblingIndex(int index) {
    auto move = [index](auto& list, auto* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        list.erase(it);
        size_t i = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), item);
    };
    if (parent_)
        move(parent_->children_, this);
    else if (Scene* sc = gameObject()->scene())
        move(sc->roots_, gameObject());
}

void Transform::SetAsLastSibling() {
    // Any index beyond the list will do, since SetSiblingIndex clamps it to the end.
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

// Applies scale, then rotation, then translation, and hands the result to the parent until the
// root is reached. InverseTransformPoint must undo exactly these steps in the opposite order.
Vec3 Transform::TransformPoint(Vec3 p) const {
    Vec3 q = localPosition + localRotation * Scale(localScale, p);
    return parent_ ? parent_->TransformPoint(q) : q;
}

// The parents are undone first, from the root downwards, then this transform's translation,
// rotation and scale. An axis with scale 0 cannot be inverted and yields 0.
Vec3 Transform::InverseTransformPoint(Vec3 w) const {
    Vec3 q = parent_ ? parent_->InverseTransformPoint(w) : w;
    Vec3 r = localRotation.Inverse() * (q - localPosition);
    return {localScale.x != 0 ? r.x / localScale.x : 0, localScale.y != 0 ? r.y / localScale.y : 0,
            localScale.z != 0 ? r.z / localScale.z : 0};
}

Vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void Transform::set_position(Vec3 world) {
    localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation : localRotation;
}

// Solves parent * local = world for the local rotation. Normalising keeps rounding errors from
// building up when rotations are set again and again.
void Transform::set_rotation(Quat world) {
    localRotation = parent_ ? (parent_->rotation().Inverse() * world).Normalized() : world.Normalized();
}

// Multiplies the scales axis by axis up the chain and ignores rotations, so under a rotated parent
// with uneven scale it is only an approximation of the visible size.
Vec3 Transform::lossyScale() const {
    return parent_ ? Scale(parent_->lossyScale(), localScale) : localScale;
}

// A local delta is turned by the rotation but not scaled, so the distance moved in world units
// equals the length of delta.
void Transform::Translate(Vec3 delta, bool worldSpace) {
    set_position(position() + (worldSpace ? delta : rotation() * delta));
}

// The side of the multiplication picks the axes: q on the left turns about the world axes, q on
// the right about the object's own.
void Transform::Rotate(Vec3 e, bool worldSpace) {
    Quat q = Quat::Euler(e);
    if (worldSpace)
        set_rotation(q * rotation());
    else
        localRotation = (localRotation * q).Normalized();
}

void Transform::LookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - position();
    // With the target closer than about 1e-6 units there is no usable direction, so the rotation
    // is left as it is.
    if (d.SqrLength() > 1e-12f) set_rotation(Quat::LookRotation(d, up));
}

// ---- Behaviour -------------------------------------------------------------------------

Behaviour::~Behaviour() = default;

// The flag is stored before the world is told, so it holds even when the world makes no callback
// yet; Activate reads it once the object wakes.
void Behaviour::set_enabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    World::Current().SetEnabledInternal(this, value);
}

int Behaviour::StartCoroutine(Coroutine coroutine) {
    return World::Current().StartCoroutine(this, std::move(coroutine));
}
void Behaviour::StopCoroutine(int id) {
    World::Current().StopCoroutine(this, id);
}
void Behaviour::StopAllCoroutines() {
    World::Current().StopAllCoroutines(this);
}
// The delayed call is an ordinary coroutine: StopCoroutine with the returned id cancels it, and so
// does disabling the behaviour or deactivating its object. On a behaviour that is not live nothing
// is scheduled and the result is 0.
int Behaviour::Invoke(std::function<void()> action, float delay) {
    return StartCoroutine(DelayedCall(delay, std::move(action)));
}

// ---- GameObject ------------------------------------------------------------------------

GameObject::GameObject() {
    // The transform is put in place directly, not through AttachComponent, so it is the first
    // component and exists before any other can be added. components_ owns it; transform_ is only
    // a shortcut.
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

Scene* GameObject::scene() const {
    const GameObject* root = this;
    while (root->transform_->parent_) root = root->transform_->parent_->gameObject();
    return root->scene_;
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent_)
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    World::Current().SetActiveInternal(this, value);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The owner has to be set before the world is told, because OnComponentAdded may run Awake at
    // once and Awake may use gameObject().
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    World::Current().OnComponentAdded(raw);
    return raw;
}

// A registered name is tested with the type's isInstance check; a name the registry does not know
// is compared with TypeName() as text. The first living match in the order of attachment is
// returned, or null.
Component* GameObject::GetComponentByName(const std::string& typeName) const {
    const TypeInfo* t = Registry::Instance().Find(typeName);
    for (auto& c : components_) {
        if (!c->IsAlive()) continue;
        if (t && t->isInstance && t->isInstance(c.get())) return c.get();
        if (!t && c->TypeName() == typeName) return c.get();
    }
    return nullptr;
}

std::string GameObject::Path() const {
    return ObjectPath(this);
}

GameObject* CreateGameObject(const std::string& name) {
    return World::Current().CreateObject(name);
}

// ---- World -----------------------------------------------------------------------------

namespace {
std::unique_ptr<World>& CurrentWorld() {
    static std::unique_ptr<World> w;
    return w;
}
}  // namespace

World::World() = default;

// The world is created on first use, so callers need no set-up call. References to it go stale
// after Reset, which replaces the instance.
World& World::Current() {
    auto& w = CurrentWorld();
    if (!w) w.reset(new World());
    return *w;
}

// Drops every object and starts with an empty world and fresh time. The objects are freed
// directly, without the OnDisable and OnDestroy calls that DestroyNow makes.
void World::Reset() {
    auto& w = CurrentWorld();
    if (w) {
        // Coroutine frames may hold objects; end them before the objects go.
        w->coroutines_.clear();
        w->objects_.clear();
    }
    w.reset(new World());
    Time::Reset();
}

GameObject* World::CreateObject(const std::string& name, Scene* scene) {
    std::unique_ptr<GameObject> o(new GameObject());
    GameObject* raw = o.get();
    raw->name = name;
    // The object remembers its slot in objects_ so that DestroyNow can remove it without a search.
    // Code that moves entries in that list has to keep this index right.
    raw->worldIndex_ = objects_.size();
    objects_.push_back(std::move(o));
    Scene* target = scene ? scene : activeScene_;
    if (!target) target = activeScene_ = CreateScene("Untitled");
    raw->scene_ = target;
    target->roots_.push_back(raw);
    return raw;
}

// Puts a behaviour on the update list and, on an active object, wakes it at once. Start is only
// queued here and runs in the next RunStarts.
void World::OnComponentAdded(Component* component) {
    auto* b = dynamic_cast<Behaviour*>(component);
    if (!b) return;
    b->updateIndex_ = behaviours_.size();
    behaviours_.push_back(b);
    // While a scene or template is being built the callbacks are held back; awoken_ stays false,
    // so a later Activate still calls Awake.
    if (building_ > 0) return;
    GameObject* go = component->gameObject();
    if (!go->activeInHierarchy()) return;
    // Set before the call, so that if Awake itself leads to an Activate of this object, Awake is
    // not run a second time.
    b->awoken_ = true;
    b->Awake();
    // Everything is checked again because Awake may have disabled, deactivated or destroyed the
    // behaviour, or already brought it live.
    if (b->IsAlive() && b->enabled_ && !b->live_ && !b->destroyed_ && go->activeInHierarchy()) {
        b->live_ = true;
        b->OnEnable();
        if (!b->started_) pendingStarts_.push_back(b);
    }
}

// Brings a subtree to life, parents before children, with Awake and OnEnable paired for each
// component. Behaviours that were awake before get only OnEnable, and an inactive child returns at
// the first line, together with all below it.
void World::Activate(GameObject* root) {
    if (!root->activeInHierarchy() || root->destroying_) return;
    // Components may add components or children while we walk: index loops throughout.
    for (size_t i = 0; i < root->components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(root->components_[i].get());
        if (!b || b->destroyed_) continue;
        if (!b->awoken_) {
            b->awoken_ = true;
            b->Awake();
        }
        if (b->enabled_ && !b->live_ && root->activeInHierarchy() && !b->destroyed_) {
            b->live_ = true;
            b->OnEnable();
            if (!b->started_) pendingStarts_.push_back(b);
        }
        // A callback may have switched the object off. Deactivate has then dealt with the rest,
        // and going on would enable components of an inactive object.
        if (!root->activeInHierarchy()) return;
    }
    auto& kids = root->transform_->children_;
    for (size_t i = 0; i < kids.size(); ++i) Activate(kids[i]->gameObject());
}

// Takes live behaviours down, the object's own before those of its children. Children with their
// own flag off are skipped, since nothing below them was live.
void World::Deactivate(GameObject* root) {
    for (size_t i = 0; i < root->components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(root->components_[i].get());
        if (!b || !b->live_) continue;
        // Cleared before OnDisable, so a coroutine started inside that handler is refused by
        // StartCoroutine instead of outliving the stop on the next line.
        b->live_ = false;
        StopAllCoroutines(b);
        b->OnDisable();
    }
    auto& kids = root->transform_->children_;
    for (size_t i = 0; i < kids.size(); ++i)
        if (kids[i]->gameObject()->activeSelf_) Deactivate(kids[i]->gameObject());
}

void World::SetActiveInternal(GameObject* object, bool value) {
    bool parentActive =
        !object->transform_->parent_ || object->transform_->parent_->gameObject()->activeInHierarchy();
    object->activeSelf_ = value;
    // Below an inactive parent only the flag changes. The callbacks follow when the parent is
    // activated, because Activate then walks down to this object.
    if (!parentActive || building_ > 0) return;
    if (value)
        Activate(object);
    else
        Deactivate(object);
}

void World::SetEnabledInternal(Behaviour* b, bool value) {
    GameObject* go = b->gameObject();
    // A behaviour that has not had Awake must not get OnEnable first; its stored flag is enough,
    // as Activate looks at it after calling Awake.
    if (!go || building_ > 0 || !b->awoken_ || b->destroyed_) return;
    if (value && !b->live_ && go->activeInHierarchy()) {
        b->live_ = true;
        b->OnEnable();
        if (!b->started_) pendingStarts_.push_back(b);
    } else if (!value && b->live_) {
        b->live_ = false;
        StopAllCoroutines(b);
        b->OnDisable();
    }
}

void World::OnReparented(GameObject* object, bool wasActive) {
    if (building_ > 0) return;
    bool now = object->activeInHierarchy();
    if (now && !wasActive) Activate(object);
    if (!now && wasActive) Deactivate(object);
}

// An entry may have been nulled by destruction, queued twice or switched off since. One that is
// not live is dropped here with started_ still false, so it is queued again when it next becomes
// live.
void World::RunStarts() {
    // Objects created inside Start are started in the same pass.
    for (size_t i = 0; i < pendingStarts_.size(); ++i) {
        Behaviour* b = pendingStarts_[i];
        if (!b || !b->IsAlive()) continue;
        if (b->started_ || !b->live_) continue;
        b->started_ = true;
        b->Start();
    }
    pendingStarts_.clear();
}

void World::ForEachLiveBehaviour(const std::function<void(Behaviour*)>& fn) {
    size_t n = behaviours_.size();  // behaviours added during the pass wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->live_ && b->started_) fn(b);
    }
}

// Runs one frame in a fixed order: time, start hooks, Start calls, fixed steps, Update,
// coroutines, LateUpdate, deferred destruction, end hooks. With timeScale 0 the game time stands
// still and no fixed step is added, but Update and LateUpdate still run, and unscaledTime goes on.
void World::Frame(float dt) {
    Time::unscaledDeltaTime = dt;
    Time::deltaTime = dt * Time::timeScale;
    Time::time += Time::deltaTime;
    Time::unscaledTime += dt;
    ++Time::frameCount;

    RunHooks(startHooks_);
    RunStarts();

    fixedAccumulator_ += Time::deltaTime;
    float frameDelta = Time::deltaTime;
    // Spends the accumulated game time in whole steps and keeps the remainder. With steps of 0.02,
    // a frame of 0.05 runs two and leaves 0.01; the next frame of 0.05 makes 0.06 and runs three.
    // The small tolerance keeps rounding from losing a step that is due.
    while (fixedAccumulator_ + 1e-9 >= Time::fixedDeltaTime) {
        fixedAccumulator_ -= Time::fixedDeltaTime;
        // Code called in a fixed step reads the step length from deltaTime; the frame's own value
        // is put back after the loop.
        Time::deltaTime = Time::fixedDeltaTime;
        size_t n = behaviours_.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = behaviours_[i];
            if (b && b->live_ && b->started_) b->FixedUpdate();
        }
        RunHooks(fixedHooks_);
        RunStarts();
    }
    Time::deltaTime = frameDelta;

    RunStarts();
    {
        size_t n = behaviours_.size();
        for (size_t i = 0; i < n; ++i) {
            // Read from the list by index each time: an Update may add behaviours and reallocate
            // it, or destroy some and leave null slots.
            Behaviour* b = behaviours_[i];
            if (b && b->live_ && b->started_) b->Update();
        }
    }
    StepCoroutines();
    RunHooks(preLateHooks_);
    {
        size_t n = behaviours_.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = behaviours_[i];
            if (b && b->live_ && b->started_) b->LateUpdate();
        }
    }
    ProcessDeferredDestroys();
    RunHooks(endHooks_);
    // Closing the gaps waits until the passes are over, so no index shifts under a running loop.
    CompactBehaviours();
}

void World::RunHooks(const std::vector<std::pair<int, Hook>>& hooks) {
    // Copy: a hook may add or remove hooks.
    auto copy = hooks;
    for (auto& [id, fn] : copy) fn();
}

int World::AddFixedStepHook(Hook hook) {
    // Ids come from one counter shared by all four lists, so RemoveHook can search them all by id
    // alone.
    fixedHooks_.emplace_back(nextHookId_, std::move(hook));
    return nextHookId_++;
}
int World::AddFrameStartHook(Hook hook) {
    startHooks_.emplace_back(nextHookId_, std::move(hook));
    return nextHookId_++;
}
int World::AddPreLateUpdateHook(Hook hook) {
    preLateHooks_.emplace_back(nextHookId_, std::move(hook));
    return nextHookId_++;
}
int World::AddFrameEndHook(Hook hook) {
    endHooks_.emplace_back(nextHookId_, std::move(hook));
    return nextHookId_++;
}
void World::RemoveHook(int id) {
    for (auto* list : {&fixedHooks_, &startHooks_, &preLateHooks_, &endHooks_})
        list->erase(std::remove_if(list->begin(), list->end(), [id](auto& p) { return p.first == id; }),
                    list->end());
}

// ---- Destruction -----------------------------------------------------------------------

void World::Destroy(GameObject* object, float delay) {
    if (!object) return;
    // The liveness token lets the entry be skipped if the object is gone by then. The delay counts
    // in game time: called at 2.0 with delay 1.5 it falls due at 3.5, and a slower timeScale
    // stretches the wait.
    pendingDestroys_.push_back({object->liveness(), object, nullptr, Time::time + delay});
}

void World::Destroy(Component* component, float delay) {
    if (!component) return;
    // Every game object relies on its transform for the hierarchy, so it can go only together with
    // the object.
    if (dynamic_cast<Transform*>(component)) throw std::logic_error("a Transform cannot be destroyed alone");
    pendingDestroys_.push_back({component->liveness(), nullptr, component, Time::time + delay});
}

void World::DestroyImmediate(GameObject* object) {
    if (object && object->IsAlive()) DestroyNow(object);
}

void World::DestroyImmediate(Component* component) {
    if (component && component->IsAlive()) DestroyComponentNow(component);
}

void World::ProcessDeferredDestroys() {
    // Destruction may schedule more destruction: loop until nothing due is left.
    for (int guard = 0; guard < 64; ++guard) {
        std::vector<PendingDestroy> due;
        std::vector<PendingDestroy> later;
        for (auto& p : pendingDestroys_) (Time::time + kTimeTolerance >= p.due ? due : later).push_back(p);
        if (due.empty()) break;
        // Replaced before anything is destroyed, so that requests made by OnDestroy handlers land
        // in the new list and are seen by the next round.
        pendingDestroys_ = std::move(later);
        for (auto& p : due) {
            auto l = p.liveness.lock();
            // An earlier entry may have taken this one with it, for instance when a parent and its
            // child are both due.
            if (!l || !l->alive) continue;
            if (p.object)
                DestroyNow(p.object);
            else
                DestroyComponentNow(p.component);
        }
    }
}

namespace {
// Lists parents before their children; DestroyNow relies on this order when it frees the list
// backwards.
void CollectSubtree(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (Transform* c : o->transform()->children()) CollectSubtree(c->gameObject(), out);
}
}  // namespace

// Destroys an object and all below it in stages: callbacks first, while the whole subtree still
// exists, then the links from outside, then the memory.
void World::DestroyNow(GameObject* object) {
    if (object->destroying_) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    // Marked before any callback runs: a nested destroy of the same object returns at once, the
    // lookups no longer find it, and Activate leaves it alone.
    for (GameObject* o : subtree) o->destroying_ = true;
    // Sends OnDisable through the active part of the subtree before the first OnDestroy.
    if (object->activeInHierarchy()) Deactivate(object);
    for (GameObject* o : subtree) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(o->components_[i].get());
            if (!b) continue;
            // Catches a behaviour that a handler has enabled again since the Deactivate above.
            if (b->live_) {
                b->live_ = false;
                b->OnDisable();
            }
            StopAllCoroutines(b);
            // OnDestroy is the counterpart of Awake: a behaviour that never woke does not get it,
            // and destroyed_ keeps it from coming twice.
            if (b->awoken_ && !b->destroyed_) {
                b->destroyed_ = true;
                b->OnDestroy();
            }
        }
    }
    // Detach the subtree root from its parent or scene.
    Transform* t = object->transform_;
    if (t->parent_) {
        auto& s = t->parent_->children_;
        s.erase(std::remove(s.begin(), s.end(), t), s.end());
        t->parent_ = nullptr;
    } else if (object->scene_) {
        auto& r = object->scene_->roots_;
        r.erase(std::remove(r.begin(), r.end(), object), r.end());
    }
    for (GameObject* o : subtree) {
        for (auto& c : o->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->updateIndex_ < behaviours_.size()) {
                // The slot is nulled, not erased, as a pass over the list may be running;
                // CompactBehaviours closes the gap later.
                behaviours_[b->updateIndex_] = nullptr;
                behavioursDirty_ = true;
            }
        for (auto& p : pendingStarts_)
            if (p && p->gameObject() == o) p = nullptr;
    }
    // Free children first; swap-remove from the object list.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* o = *it;
        size_t idx = o->worldIndex_;
        std::unique_ptr<GameObject> owned = std::move(objects_[idx]);
        // The last object fills the hole: removing B from [A, B, C, D] gives [A, D, C], with D's
        // index set to 1. The order of objects_ is therefore not the order of creation once
        // something was destroyed.
        if (idx != objects_.size() - 1) {
            objects_[idx] = std::move(objects_.back());
            objects_[idx]->worldIndex_ = idx;
        }
        objects_.pop_back();
        // Freed only after the list is consistent again.
        owned.reset();
    }
}

// Same stages as DestroyNow for a single component: callbacks, then the update and start lists,
// and last the erase that frees it. The pointer is dead after this call.
void World::DestroyComponentNow(Component* component) {
    GameObject* go = component->gameObject();
    if (auto* b = dynamic_cast<Behaviour*>(component)) {
        if (b->live_) {
            b->live_ = false;
            b->OnDisable();
        }
        StopAllCoroutines(b);
        if (b->awoken_ && !b->destroyed_) {
            b->destroyed_ = true;
            b->OnDestroy();
        }
        if (b->updateIndex_ < behaviours_.size()) {
            behaviours_[b->updateIndex_] = nullptr;
            behavioursDirty_ = true;
        }
        for (auto& p : pendingStarts_)
            if (p == b) p = nullptr;
    }
    auto& list = go->components_;
    auto it = std::find_if(list.begin(), list.end(), [component](auto& c) { return c.get() == component; });
    if (it != list.end()) list.erase(it);
}

// Shifts the entries down in order, so behaviours keep updating in the order they were added: [A,
// null, C] becomes [A, C] and C's updateIndex_ changes from 2 to 1. The index must follow, as
// destruction uses it to find the slot.
void World::CompactBehaviours() {
    if (!behavioursDirty_) return;
    size_t w = 0;
    for (size_t r = 0; r < behaviours_.size(); ++r) {
        if (!behaviours_[r]) continue;
        behaviours_[r]->updateIndex_ = w;
        behaviours_[w++] = behaviours_[r];
    }
    behaviours_.resize(w);
    behavioursDirty_ = false;
}

// ---- Coroutines ------------------------------------------------------------------------

int World::StartCoroutine(Behaviour* owner, Coroutine coroutine) {
    if (!coroutine.Valid()) return 0;
    if (!owner->live_) {
        Log::Warning("Coroutine couldn't be started because '" + owner->gameObject()->name + "' is inactive");
        return 0;
    }
    auto rc = std::make_unique<RunningCoroutine>(
        RunningCoroutine{owner, owner->liveness(), std::move(coroutine), nextCoroutineId_++});
    int id = rc->id;
    // The raw pointer stays good even if the first step starts more coroutines and the vector
    // grows, because each entry is allocated on its own.
    RunningCoroutine* raw = rc.get();
    coroutines_.push_back(std::move(rc));
    bool running = false;
    try {
        running = raw->coroutine.Step();
    } catch (const std::exception& e) {
        Log::Error(std::string("coroutine failed: ") + e.what());
    }
    if (!running) raw->stopped = true;
    return running ? id : 0;
}

// Only marks the entry: a coroutine may stop itself, and its frame must not be freed while it is
// running. StepCoroutines removes it later.
void World::StopCoroutine(Behaviour* owner, int id) {
    for (auto& c : coroutines_)
        if (c->owner == owner && c->id == id) c->stopped = true;
}

void World::StopAllCoroutines(Behaviour* owner) {
    for (auto& c : coroutines_)
        if (c->owner == owner) c->stopped = true;
}

size_t World::RunningCoroutines() const {
    size_t n = 0;
    for (auto& c : coroutines_)
        if (!c->stopped) ++n;
    return n;
}

void World::StepCoroutines() {
    size_t n = coroutines_.size();  // sequences started during the pass ran to their first wait already
    for (size_t i = 0; i < n; ++i) {
        RunningCoroutine* c = coroutines_[i].get();
        if (c->stopped) continue;
        auto l = c->ownerLiveness.lock();
        // The token is checked first, since the owner pointer may be read only while the owner is
        // alive.
        if (!l || !l->alive || !c->owner->live_) {
            c->stopped = true;
            continue;
        }
        try {
            if (!c->coroutine.Step()) c->stopped = true;
        } catch (const std::exception& e) {
            // An exception ends this coroutine alone; it is logged and the others go on.
            c->stopped = true;
            Log::Error(std::string("coroutine failed: ") + e.what());
        }
    }
    // Frames are destroyed only here, never while one of them runs.
    coroutines_.erase(
        std::remove_if(coroutines_.begin(), coroutines_.end(), [](auto& c) { return c->stopped; }),
        coroutines_.end());
}

// ---- Contacts --------------------------------------------------------------------------

void World::SendTriggerEnter(GameObject* target, Collider& other) {
    // Handlers may add components, so the size is read anew on each turn. Only live_ is asked for,
    // which means a handler can be called before the behaviour's Start.
    for (size_t i = 0; i < target->components_.size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(target->components_[i].get()); b && b->live_)
            b->OnTriggerEnter(other);
}
void World::SendTriggerExit(GameObject* target, Collider& other) {
    for (size_t i = 0; i < target->components_.size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(target->components_[i].get()); b && b->live_)
            b->OnTriggerExit(other);
}
void World::SendApplicationPause(bool paused) {
    size_t n = behaviours_.size();  // a behaviour added by a handler hears of the next change
    for (size_t i = 0; i < n; ++i)
        if (Behaviour* b = behaviours_[i]; b && b->live_) b->OnApplicationPause(paused);
}
void World::SendCollisionEnter(GameObject* target, const Collision& collision) {
    for (size_t i = 0; i < target->components_.size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(target->components_[i].get()); b && b->live_)
            b->OnCollisionEnter(collision);
}
void World::SendCollisionExit(GameObject* target, const Collision& collision) {
    for (size_t i = 0; i < target->components_.size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(target->components_[i].get()); b && b->live_)
            b->OnCollisionExit(collision);
}

// ---- Lookups ---------------------------------------------------------------------------

namespace {
// Without a slash the object's own name decides, wherever it sits in the hierarchy. With one, the
// whole path has to match, and a leading slash is dropped before the comparison.
bool MatchesPath(const GameObject* o, const std::string& nameOrPath) {
    if (nameOrPath.find('/') == std::string::npos) return o->name == nameOrPath;
    std::string p = nameOrPath[0] == '/' ? nameOrPath.substr(1) : nameOrPath;
    return ObjectPath(o) == p;
}
}  // namespace

// Checks objects one by one and returns the first active match, so the cost grows with the number
// of objects; a result needed every frame is better kept.
GameObject* World::Find(const std::string& nameOrPath) const {
    for (auto& o : objects_)
        if (o->activeInHierarchy() && !o->destroying_ && MatchesPath(o.get(), nameOrPath)) return o.get();
    return nullptr;
}

GameObject* World::FindIncludingInactive(const std::string& nameOrPath) const {
    for (auto& o : objects_)
        if (!o->destroying_ && MatchesPath(o.get(), nameOrPath)) return o.get();
    return nullptr;
}

GameObject* World::FindWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (o->activeInHierarchy() && !o->destroying_ && o->tag == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o->activeInHierarchy() && !o->destroying_ && o->tag == tag) out.push_back(o.get());
    return out;
}

// ---- Scenes ----------------------------------------------------------------------------

Scene* World::CreateScene(const std::string& name) {
    auto s = std::make_unique<Scene>();
    s->name = name;
    s->handle_ = nextSceneHandle_++;
    s->isLoaded = true;
    Scene* raw = s.get();
    scenes_.push_back(std::move(s));
    // The first ordinary scene becomes the active one by itself. The persistent scene never does,
    // or new objects would land in it and survive scene changes.
    if (!activeScene_ && name != "DontDestroyOnLoad") activeScene_ = raw;
    return raw;
}

Scene* World::GetSceneByName(const std::string& name) const {
    for (auto& s : scenes_)
        if (s->name == name) return s.get();
    return nullptr;
}

Scene* World::PersistentScene() {
    if (Scene* s = GetSceneByName("DontDestroyOnLoad")) return s;
    return CreateScene("DontDestroyOnLoad");
}

// Changes only the root lists, with the object added last in the new scene; no lifecycle callback
// is sent.
void World::MoveToScene(GameObject* root, Scene* scene) {
    if (root->transform_->parent_) throw std::logic_error("only root objects move between scenes");
    if (root->scene_ == scene) return;
    if (root->scene_) {
        auto& r = root->scene_->roots_;
        r.erase(std::remove(r.begin(), r.end(), root), r.end());
    }
    root->scene_ = scene;
    scene->roots_.push_back(root);
}

void World::DontDestroyOnLoad(GameObject* object) {
    // The scene belongs to the root, so calling this on a child keeps its entire hierarchy.
    GameObject* root = object;
    while (root->transform_->parent_) root = root->transform_->parent_->gameObject();
    MoveToScene(root, PersistentScene());
}

void World::RemoveScene(Scene* scene) {
    // A copy, because DestroyNow removes each root from the scene's own list during the loop.
    auto roots = scene->roots_;
    for (GameObject* o : roots)
        if (o->IsAlive()) DestroyNow(o);
    // Cleared before the scene is freed. The oldest remaining ordinary scene then takes over; if
    // there is none, it stays null and CreateObject makes a new scene when needed.
    if (activeScene_ == scene) activeScene_ = nullptr;
    scenes_.erase(
        std::remove_if(scenes_.begin(), scenes_.end(), [scene](auto& s) { return s.get() == scene; }),
        scenes_.end());
    if (!activeScene_)
        for (auto& s : scenes_)
            if (s->name != "DontDestroyOnLoad") {
                activeScene_ = s.get();
                break;
            }
}

}  // namespace engine
