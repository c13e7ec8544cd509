// The engine's object model: game objects with a transform and components, behaviours with
// their lifecycle callbacks, weak references that read null after destruction, and the world
// that owns every object and runs the frame.
//
// Lifecycle, as the world calls it:
//   Awake      once, when the component exists on an active object (for scene and template
//              objects: after the whole scene or template was built and its references set)
//   OnEnable   right after Awake and whenever the behaviour becomes enabled and active again
//   Start      once, before the behaviour's first Update (run at the start of the next
//              FixedUpdate or Update pass; objects created inside Start are started in the same pass)
//   FixedUpdate per fixed step of 0.02 s of game time, before Update
//   Update     once per frame; then coroutines and timed calls resume; then
//   LateUpdate once per frame
//   OnDisable  when disabled or deactivated, and before OnDestroy
//   OnDestroy  once, when destroyed (deferred destruction happens at the end of the frame)
//   OnApplicationPause when the application goes to the background (true) and comes back (false)
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/coroutine.h"
#include "platform/math.h"

namespace engine {

class GameObject;
class Component;
class Transform;
class Behaviour;
class Scene;
class World;
struct Collision;
class Collider;

// Liveness token shared by an object and the weak references to it. References hold the token,
// never the object, so a reference to a destroyed object can still say what it pointed at.
struct Liveness {
    bool alive = true;
    std::string lastName;                  // the object's name, kept when it is destroyed
    const std::type_info* type = nullptr;  // the destroyed target's type, for the report
};

class Object {
public:
    Object();
    virtual ~Object() { liveness_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    const std::shared_ptr<Liveness>& liveness() const { return liveness_; }
    bool IsAlive() const { return liveness_->alive; }
    // Creation order across every object and component of the program.
    uint64_t creationSerial() const { return serial_; }

private:
    friend class World;
    // Destruction has begun: references read null from here on, though the memory lives until
    // the engine frees it at a safe point.
    void MarkDestroyed(const std::string& name);
    std::shared_ptr<Liveness> liveness_;
    uint64_t serial_;
};

// Reports a dereference of a reference whose target is gone (or never set) and stops the program.
[[noreturn]] void DeadReferenceFailure(const Liveness* liveness);

// A weak handle to an object or component; reads as null once the target is destroyed.
// Check it (`if (ref)`) before use: `->` and `*` on a dead reference stop the program with the
// target's last known name.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }
    void Reset(T* target = nullptr) {
        ptr_ = target;
        liveness_ = target ? static_cast<const Object*>(target)->liveness() : nullptr;
    }
    T* Get() const { return (ptr_ && liveness_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    T* Checked() const {
        if (T* p = Get()) return p;
        DeadReferenceFailure(liveness_.get());
    }
    T* ptr_ = nullptr;
    std::shared_ptr<Liveness> liveness_;
};

class Component : public Object {
public:
    ~Component() override = default;
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    // The registered type name ("Rigidbody", "PlayerData"), or the C++ name if unregistered.
    std::string TypeName() const;

    template <class T>
    T* GetComponent() const;

protected:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
};

class Transform final : public Component {
public:
    Vec3 localPosition{};
    Quat localRotation{};
    Vec3 localScale{1, 1, 1};

    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
    Transform* root();
    // A descendant by a path of names relative to this transform ("Body/Wheel").
    Transform* Find(const std::string& path) const;
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();  // "move to front" in the interface tree
    void SetAsFirstSibling();
    bool IsChildOf(const Transform* ancestor) const;

    Vec3 position() const;
    void set_position(Vec3 world);
    Quat rotation() const;
    void set_rotation(Quat world);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void set_eulerAngles(Vec3 degrees) { set_rotation(Quat::Euler(degrees)); }
    Vec3 localEulerAngles() const { return localRotation.EulerAngles(); }
    void set_localEulerAngles(Vec3 degrees) { localRotation = Quat::Euler(degrees); }
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }
    void set_forward(Vec3 direction) { set_rotation(Quat::LookRotation(direction)); }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return rotation().Inverse() * world; }
    void Translate(Vec3 delta, bool worldSpace = false);
    void Rotate(Vec3 eulerDegrees, bool worldSpace = false);
    void LookAt(Vec3 worldTarget, Vec3 up = Vec3::Up());

private:
    friend class GameObject;
    friend class World;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

struct ScheduledCoroutine;

class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void set_enabled(bool value);
    // Enabled and on an object that is active in the hierarchy, with OnEnable delivered.
    bool isActiveAndEnabled() const { return live_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // Starts a timed sequence owned by this behaviour; it runs to its first wait at once.
    // Works from Awake on. Returns an id for StopCoroutine (0 when the sequence ended at once).
    int StartCoroutine(Coroutine coroutine);
    void StopCoroutine(int id);
    void StopAllCoroutines();
    // Calls `action` once after `delay` seconds of game time (a timed call on the same scheduler).
    int Invoke(std::function<void()> action, float delay);

protected:
    // Keeps this behaviour in the world's list of live `T`s (World::Live<T>) while it is active
    // and enabled; for the few kinds the frame needs every time (cameras, canvases, renderers).
    template <class T>
    void TrackWhileLive();

private:
    friend class World;
    bool enabled_ = true;
    bool awoken_ = false;
    bool awakening_ = false;  // inside Awake: sequences may start already
    bool started_ = false;
    bool live_ = false;       // OnEnable delivered and not yet OnDisable
    bool destroyed_ = false;  // OnDestroy delivered
    size_t updateIndex_ = SIZE_MAX;
    int liveList_ = -1;
    size_t liveIndex_ = SIZE_MAX;
    ScheduledCoroutine* coroutines_ = nullptr;  // the sequences this behaviour owns
};

class GameObject final : public Object {
public:
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform* transform() const { return transform_; }
    Scene* scene() const;
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool value);
    bool CompareTag(const std::string& t) const { return tag == t; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    // Adds a component created elsewhere (by the reflection registry, for instance).
    Component* AttachComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    // A component by registered type name (base names match too).
    Component* GetComponentByName(const std::string& typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Path from the scene root, names joined with "/".
    std::string Path() const;

private:
    friend class World;
    friend class Transform;
    friend class Scene;
    GameObject();
    bool activeSelf_ = true;
    bool destroying_ = false;
    Scene* scene_ = nullptr;  // for root objects; children take their root's scene
    size_t worldIndex_ = 0;
    size_t rootIndex_ = SIZE_MAX;  // in scene_->roots_
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

// A loaded scene: a name and its root objects.
class Scene {
public:
    std::string name;
    std::string path;
    bool isLoaded = false;
    int buildIndex = -1;
    const std::vector<GameObject*>& roots() const {
        Compact();
        return roots_;
    }
    int handle() const { return handle_; }
    // Being removed: its objects are going, with those created in it meanwhile.
    bool isUnloading() const { return unloading_; }

private:
    friend class World;
    friend class GameObject;
    friend class Transform;
    void AddRoot(GameObject* object);
    void RemoveRoot(GameObject* object);
    void Compact() const;  // drops the gaps removed roots leave
    mutable std::vector<GameObject*> roots_;
    mutable bool gaps_ = false;
    int handle_ = 0;
    bool unloading_ = false;
};

// Owns every object and scene and runs the frame.
class World {
public:
    static World& Current();
    // Destroys every object and scene without callbacks and resets the clock (tests, start-up).
    static void Reset();
    ~World();

    // A new, empty, active root object in the active scene (or in `scene`). Objects created in a
    // scene while it unloads (from OnDisable or OnDestroy) are destroyed with it.
    GameObject* CreateObject(const std::string& name, Scene* scene = nullptr);

    // Runs one frame of `deltaSeconds` of unscaled time.
    void Frame(float deltaSeconds);

    void Destroy(GameObject* object, float delay = 0);
    void Destroy(Component* component, float delay = 0);
    // Destroys at once, callbacks included; from inside any callback as well. The memory of what
    // is destroyed inside engine callbacks is freed when the engine is back at a safe point.
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);

    // While building (a scene or template), added components get no callbacks; Activate later.
    void BeginBuild() { ++building_; }
    void EndBuild() { --building_; }
    bool Building() const { return building_ > 0; }
    // Delivers Awake and OnEnable to the subtree's components that are due them.
    void Activate(GameObject* root);

    // Lookups over every live object.
    GameObject* Find(const std::string& nameOrPath) const;  // active objects only, like the game engine
    GameObject* FindIncludingInactive(const std::string& nameOrPath) const;
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_) {
            if (!includeInactive && !o->activeInHierarchy()) continue;
            for (auto& c : o->components_)
                if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) out.push_back(t);
        }
        return out;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects_) {
            if (!includeInactive && !o->activeInHierarchy()) continue;
            if (auto* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // The active and enabled behaviours of a kind that tracks itself (Behaviour::TrackWhileLive),
    // in no particular order; sort by creationSerial() for creation order.
    template <class T>
    class LiveView {
    public:
        explicit LiveView(const std::vector<Behaviour*>* list) : list_(list) {}
        size_t size() const { return list_ ? list_->size() : 0; }
        bool empty() const { return size() == 0; }
        T* operator[](size_t i) const { return static_cast<T*>((*list_)[i]); }
        struct iterator {
            std::vector<Behaviour*>::const_iterator it;
            T* operator*() const { return static_cast<T*>(*it); }
            iterator& operator++() {
                ++it;
                return *this;
            }
            bool operator!=(const iterator& o) const { return it != o.it; }
        };
        iterator begin() const { return {list_ ? list_->begin() : Empty().begin()}; }
        iterator end() const { return {list_ ? list_->end() : Empty().end()}; }

    private:
        static const std::vector<Behaviour*>& Empty() {
            static const std::vector<Behaviour*> none;
            return none;
        }
        const std::vector<Behaviour*>* list_;
    };
    template <class T>
    LiveView<T> Live() const {
        size_t id = static_cast<size_t>(LiveListId<T>());
        return LiveView<T>(id < liveLists_.size() ? &liveLists_[id] : nullptr);
    }
    template <class T>
    static int LiveListId() {
        static const int id = NextLiveListId();
        return id;
    }

    // Scenes.
    Scene* CreateScene(const std::string& name);
    Scene* GetSceneByName(const std::string& name) const;
    Scene* ActiveScene() const { return activeScene_; }
    void SetActiveScene(Scene* scene) { activeScene_ = scene; }
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    Scene* PersistentScene();  // the scene of objects that survive scene changes
    void DontDestroyOnLoad(GameObject* object);
    // Destroys the scene's objects (with callbacks) and removes the scene.
    void RemoveScene(Scene* scene);
    void MoveToScene(GameObject* root, Scene* scene);

    // Hooks that engine modules (physics, input, scene manager) run inside the frame.
    using Hook = std::function<void()>;
    int AddFixedStepHook(Hook hook);      // after each FixedUpdate pass (physics)
    int AddFrameStartHook(Hook hook);     // before anything else in the frame (input)
    int AddPreLateUpdateHook(Hook hook);  // after Update and coroutines (scene loading)
    int AddFrameEndHook(Hook hook);       // after deferred destruction
    void RemoveHook(int id);

    // Coroutines.
    int StartCoroutine(Behaviour* owner, Coroutine coroutine);
    void StopCoroutine(Behaviour* owner, int id);
    void StopAllCoroutines(Behaviour* owner);
    size_t RunningCoroutines() const { return runningCoroutines_; }

    // Deliver contact events (used by physics).
    void SendTriggerEnter(GameObject* target, Collider& other);
    void SendTriggerExit(GameObject* target, Collider& other);
    void SendCollisionEnter(GameObject* target, const Collision& collision);
    void SendCollisionExit(GameObject* target, const Collision& collision);
    // Tells every enabled behaviour of the active objects, in every scene, about a pause change.
    void SendApplicationPause(bool paused);

private:
    World();
    friend class GameObject;
    friend class Transform;
    friend class Behaviour;
    class CallScope;
    static int NextLiveListId();

    void OnComponentAdded(Component* component);
    void SetActiveInternal(GameObject* object, bool value);
    void SetEnabledInternal(Behaviour* behaviour, bool value);
    void OnReparented(GameObject* object, bool wasActive);

    // Calls one of a behaviour's callbacks; a callback that throws is reported with the
    // object's path and its behaviour switched off.
    template <class Fn>
    void Call(Behaviour* behaviour, const char* callback, Fn&& fn);
    void Fail(Behaviour* behaviour, const char* callback, const char* what);
    void Wake(Behaviour* behaviour);
    void SetLive(Behaviour* behaviour, bool live);
    void EnableNow(Behaviour* behaviour);
    void DisableNow(Behaviour* behaviour);
    void RunStarts();
    void RunPass(void (Behaviour::*callback)(), const char* name);
    void Deactivate(GameObject* root);
    void DestroyNow(GameObject* object);
    void DestroyComponentNow(Component* component);
    void EndBehaviour(Behaviour* behaviour);
    void ProcessDeferredDestroys();
    void FreeDestroyed();
    void DestroyEverything();
    void StepCoroutines();
    void FinishCoroutine(ScheduledCoroutine* coroutine);
    bool Resume(ScheduledCoroutine* coroutine);  // false once it has ended
    void CompactBehaviours();
    struct HookEntry {
        int id = 0;  // 0 once removed while hooks run
        std::unique_ptr<Hook> run;
    };
    void RunHooks(std::vector<HookEntry>& hooks);
    int AddHook(std::vector<HookEntry>& hooks, Hook hook);
    template <class Fn>
    void SendToBehaviours(GameObject* target, const char* callback, Fn&& fn);

    struct PendingDestroy {
        std::shared_ptr<Liveness> liveness;
        GameObject* object = nullptr;
        Component* component = nullptr;
        double due = 0;
    };

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Behaviour*> behaviours_;  // creation order; null where destroyed
    bool behavioursDirty_ = false;
    std::vector<Ref<Behaviour>> pendingStarts_, startsRunning_;
    std::vector<PendingDestroy> pendingDestroys_, dueDestroys_;
    bool silentDestroy_ = false;
    // Destroyed objects and components, freed when no engine callback is running.
    std::vector<std::unique_ptr<GameObject>> deadObjects_, freeingObjects_;
    std::vector<std::unique_ptr<Component>> deadComponents_, freeingComponents_;
    int callDepth_ = 0;
    bool freeing_ = false;
    std::vector<std::unique_ptr<ScheduledCoroutine>> coroutines_;
    size_t runningCoroutines_ = 0;
    int nextCoroutineId_ = 1;
    std::vector<std::vector<Behaviour*>> liveLists_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    int nextSceneHandle_ = 1;
    int building_ = 0;
    double fixedAccumulator_ = 0;
    std::vector<HookEntry> fixedHooks_, startHooks_, preLateHooks_, endHooks_;
    int hooksRunning_ = 0;
    int nextHookId_ = 1;
};

template <class T>
void Behaviour::TrackWhileLive() {
    liveList_ = World::LiveListId<T>();
}

// Shorthands that act on the current world.
GameObject* CreateGameObject(const std::string& name);
inline void Destroy(GameObject* o, float delay = 0) {
    World::Current().Destroy(o, delay);
}
inline void Destroy(Component* c, float delay = 0) {
    World::Current().Destroy(c, delay);
}
inline void DontDestroyOnLoad(GameObject* o) {
    World::Current().DontDestroyOnLoad(o);
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (includeInactive || activeInHierarchy())
        if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
        if (auto* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_->children())
        for (auto* t : child->gameObject()->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace engine
