// The world: owns every object and scene, runs the frame with its phases, destruction,
// sequences and contact delivery, and answers lookups. Its workings are private to the engine.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/coroutine.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/scene.h"

namespace engine {

struct Collision;
class Collider;
struct ScheduledCoroutine;

// The frame, in order, as World::Frame runs it. Engine services (input, physics, animation,
// scene loading, audio, ...) join one of the four hook phases through a FrameHook.
//   Start          hooks (input, events, services), then pending Start calls
//   per fixed step FixedUpdate, then FixedStep hooks (the physics step), then Start calls
//   Update, then coroutines and timed calls resume
//   BeforeLateUpdate hooks (animation, tweens, lasting calls)
//   LateUpdate, then deferred destruction
//   End            hooks (scene loading and unloading)
enum class FramePhase { Start = 0, FixedStep = 1, BeforeLateUpdate = 2, End = 3 };
inline constexpr int kFramePhaseCount = 4;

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

    // Hooks that engine services run in a phase of the frame, in the order they were added.
    // Prefer a FrameHook, which also installs itself again in a world made by Reset.
    using Hook = std::function<void()>;
    int AddHook(FramePhase phase, Hook hook);
    void RemoveHook(int id);
    // The same under the phases' older names.
    int AddFixedStepHook(Hook hook) { return AddHook(FramePhase::FixedStep, std::move(hook)); }
    int AddFrameStartHook(Hook hook) { return AddHook(FramePhase::Start, std::move(hook)); }
    int AddPreLateUpdateHook(Hook hook) { return AddHook(FramePhase::BeforeLateUpdate, std::move(hook)); }
    int AddFrameEndHook(Hook hook) { return AddHook(FramePhase::End, std::move(hook)); }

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
    static void MarkDoomed(GameObject* object, std::vector<GameObject*>& doomed);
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
    void RunHooks(FramePhase phase);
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
    // Those of them whose types have an Update, FixedUpdate or LateUpdate (most components of a
    // busy scene, its renderers and texts, have none); the same order.
    std::vector<Behaviour*> framed_;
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
    std::vector<HookEntry> phases_[kFramePhaseCount];  // the hooks of each phase, in order
    int hooksRunning_ = 0;
    int nextHookId_ = 1;
};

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

}  // namespace engine
