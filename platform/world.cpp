// The world: creating objects, the lifecycle calls (Awake, OnEnable, Start, the update passes,
// OnDisable), failure handling of callbacks, the live lists, the hooks and the frame itself.
#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/world.h"
#include "platform/reflection.h"
#include "platform/world_internal.h"

namespace engine {

// ---- The world -------------------------------------------------------------------------

namespace {
// Takes behaviours through waking, enabling, starting, updating and disabling, and runs the frame
// that drives them. Adding a component, activating an object or moving it under an active parent
// leads to Wake and then EnableNow, which marks the behaviour live and queues its Start; RunStarts
// delivers that later, and RunPass calls only behaviours both live and started. Callbacks may add,
// disable or destroy things at any point, so the walks go by index and check the state again after
// each call. Destroyed behaviours leave null entries in the lists until CompactBehaviours closes
// the gaps at the end of a frame.
std::string WorldReadableType(const std::type_info* type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type->name();
    std::free(name);
    if (out.rfind("engine::", 0) == 0) out = out.substr(8);
    return out;
}

std::unique_ptr<World>& WorldCurrentSlot() {
    static std::unique_ptr<World> w;
    return w;
}
}  // namespace

World::World() = default;

World::~World() {
    DestroyEverything();
}

void World::DestroyEverything() {
    // Coroutine frames may hold objects; end them before the objects go. No callbacks run.
    for (auto& c : coroutines_)
        if (c->owner) c->owner->coroutines_ = nullptr;
    coroutines_.clear();
    runningCoroutines_ = 0;
    freeing_ = true;
    objects_.clear();
    deadComponents_.clear();
    deadObjects_.clear();
    freeing_ = false;
}

World& World::Current() {
    auto& w = WorldCurrentSlot();
    if (!w) w.reset(new World());
    return *w;
}

void World::Reset() {
    auto& w = WorldCurrentSlot();
    if (w) w->DestroyEverything();  // while it is still the current world
    // The slot already holds the new world when the old one's destructor runs, which is why the
    // old objects had to be destroyed beforehand.
    w.reset(new World());
    Time::Reset();
}

// Hands out 0, 1, 2 and so on. The counter is static, so it carries on across World::Reset.
int NextLiveListId() {
    static int next = 0;
    return next++;
}

GameObject* World::CreateObject(const std::string& name, Scene* scene) {
    std::unique_ptr<GameObject> o(new GameObject());
    GameObject* raw = o.get();
    raw->name = name;
    // Taken before the push, so it is the object's own position in objects_.
    raw->worldIndex_ = objects_.size();
    objects_.push_back(std::move(o));
    Scene* target = scene ? scene : activeScene_;
    // With neither a given nor an active scene, the first object brings an "Untitled" scene into
    // being, which then becomes the active one.
    if (!target) target = activeScene_ = CreateScene("Untitled");
    raw->scene_ = target;
    target->AddRoot(raw);
    return raw;
}

// ---- Callbacks -------------------------------------------------------------------------

void World::Fail(Behaviour* b, const char* callback, const char* what) {
    std::string who = WorldReadableType(&typeid(*b));
    // A registered name takes precedence over the demangled C++ one.
    if (const TypeInfo* t = Registry::Instance().TypeOf(b)) who = t->name;
    GameObject* go = b->gameObject();
    std::string path = go ? ObjectPath(go) : std::string();
    Log::Error(who + " on '" + path + "' failed in " + callback + ": " + what + "; it is switched off");
    if (b->IsAlive() && b->enabled_) b->set_enabled(false);
}

void World::SetLive(Behaviour* b, bool live) {
    b->live_ = live;
    // A negative liveList_ means the type keeps no live list, so the flag alone changes.
    if (b->liveList_ < 0) return;
    size_t id = static_cast<size_t>(b->liveList_);
    if (liveLists_.size() <= id) liveLists_.resize(id + 1);
    auto& list = liveLists_[id];
    if (live) {
        b->liveIndex_ = list.size();
        list.push_back(b);
    } else if (b->liveIndex_ < list.size() && list[b->liveIndex_] == b) {
        // Removal moves the last entry into the gap, which is quick but loses the order. Taking A
        // from [A, B, C] gives [C, B], and C's liveIndex_ becomes 0.
        list[b->liveIndex_] = list.back();
        list[b->liveIndex_]->liveIndex_ = b->liveIndex_;
        list.pop_back();
        b->liveIndex_ = SIZE_MAX;
    }
}

void World::Wake(Behaviour* b) {
    // Set before the call, so an Activate from inside Awake does not wake the behaviour twice, and
    // an Awake that fails is not tried again.
    b->awoken_ = true;
    b->awakening_ = true;
    Call(b, "Awake", [b] { b->Awake(); });
    b->awakening_ = false;
}

void World::EnableNow(Behaviour* b) {
    SetLive(b, true);
    // A behaviour switched off and on before its Start ran is queued twice; RunStarts skips the
    // second entry because started_ is set by then.
    if (!b->started_) pendingStarts_.emplace_back(b);
    Call(b, "OnEnable", [b] { b->OnEnable(); });
}

void World::DisableNow(Behaviour* b) {
    // Cleared before OnDisable runs, so switching the behaviour off again from inside that
    // callback does not bring a second OnDisable.
    SetLive(b, false);
    StopAllCoroutines(b);
    Call(b, "OnDisable", [b] { b->OnDisable(); });
}

void World::OnComponentAdded(Component* component) {
    auto* b = dynamic_cast<Behaviour*>(component);
    if (!b) return;
    b->updateIndex_ = behaviours_.size();
    behaviours_.push_back(b);
    const TypeInfo* type = Registry::Instance().TypeOf(b);
    // A type the registry does not know is assumed to need the frame passes.
    if (!type || type->runsFramePasses) {
        b->framedIndex_ = framed_.size();
        framed_.push_back(b);
    }
    // During a build the behaviour is only listed; Activate delivers Awake and OnEnable
    // afterwards.
    if (building_ > 0) return;
    GameObject* go = component->gameObject();
    if (!go->activeInHierarchy() || go->destroying_) return;
    CallScope scope(*this);
    Wake(b);
    // Awake may have disabled or destroyed the behaviour or deactivated its object, so everything
    // is checked afresh before enabling.
    if (b->IsAlive() && b->enabled_ && !b->live_ && !b->destroyed_ && go->activeInHierarchy()) EnableNow(b);
    if (!b->live_) StopAllCoroutines(b);  // sequences begun in Awake need a live owner
}

void World::Activate(GameObject* root) {
    if (!root->IsAlive() || !root->activeInHierarchy() || root->destroying_) return;
    CallScope scope(*this);
    // Components may add components or children, or destroy anything, while we walk.
    for (size_t i = 0; i < root->components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(root->components_[i].get());
        if (!b || b->destroyed_ || !b->IsAlive()) continue;
        // An object activated for the second time skips Awake and gets OnEnable alone.
        if (!b->awoken_) Wake(b);
        if (!root->IsAlive() || root->destroying_) return;
        if (b->IsAlive() && b->enabled_ && !b->live_ && root->activeInHierarchy() && !b->destroyed_)
            EnableNow(b);
        if (b->IsAlive() && !b->live_) StopAllCoroutines(b);
        // A callback that deactivates or destroys the object ends the walk here, and its remaining
        // components and children are not visited.
        if (!root->IsAlive() || root->destroying_ || !root->activeInHierarchy()) return;
    }
    // A child that a callback takes away or destroys leaves the next one in its place.
    auto& kids = root->transform_->children_;
    // Parents come before children. If A's callback takes A out of [A, B], B moves to index 0 and
    // i stays there, so B is not missed.
    for (size_t i = 0; i < kids.size();) {
        if (!root->IsAlive() || !root->activeInHierarchy()) return;
        Transform* kid = kids[i];
        Activate(kid->gameObject());
        if (i < kids.size() && kids[i] == kid) ++i;
    }
}

void World::Deactivate(GameObject* root) {
    CallScope scope(*this);
    for (size_t i = 0; i < root->components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(root->components_[i].get());
        // Going by live_ means OnDisable reaches only behaviours that are enabled at present, even
        // if a callback disabled some during the walk.
        if (!b || !b->live_) continue;
        DisableNow(b);
    }
    auto& kids = root->transform_->children_;
    for (size_t i = 0; i < kids.size();) {
        Transform* kid = kids[i];
        // A child that is itself inactive had its subtree disabled earlier, so it is passed over.
        if (kid->gameObject()->activeSelf_) Deactivate(kid->gameObject());
        if (i < kids.size() && kids[i] == kid) ++i;
    }
}

void World::SetActiveInternal(GameObject* object, bool value) {
    bool parentActive =
        !object->transform_->parent_ || object->transform_->parent_->gameObject()->activeInHierarchy();
    // Stored before Activate, which returns at once unless the object counts as active in the
    // hierarchy. Under an inactive parent the flag is all that changes, and it takes effect when
    // the parent is activated.
    object->activeSelf_ = value;
    if (!parentActive || building_ > 0 || !object->IsAlive()) return;
    if (value)
        Activate(object);
    else
        Deactivate(object);
}

void World::SetEnabledInternal(Behaviour* b, bool value) {
    GameObject* go = b->gameObject();
    // A behaviour not yet awake needs nothing here: Activate reads enabled_ after waking it.
    if (!go || building_ > 0 || !b->awoken_ || b->destroyed_ || !b->IsAlive()) return;
    CallScope scope(*this);
    if (value && !b->live_ && go->activeInHierarchy() && !go->destroying_) {
        EnableNow(b);
    } else if (!value && b->live_) {
        DisableNow(b);
    }
}

void World::OnReparented(GameObject* object, bool wasActive) {
    if (building_ > 0 || !object->IsAlive()) return;
    // Callbacks follow only from a change: a move between two active parents, or two inactive
    // ones, sends none.
    bool now = object->activeInHierarchy();
    if (now && !wasActive) Activate(object);
    if (!now && wasActive) Deactivate(object);
}

// ---- The frame -------------------------------------------------------------------------

void World::RunStarts() {
    // Objects created inside Start are started in the same pass.
    while (!pendingStarts_.empty()) {
        // The swap leaves pendingStarts_ free to collect behaviours enabled by a Start while this
        // batch is walked, and the outer loop then takes those too.
        startsRunning_.swap(pendingStarts_);
        for (auto& ref : startsRunning_) {
            Behaviour* b = ref.Get();
            // One disabled before its turn drops out of the queue; EnableNow queues it again.
            if (!b || b->started_ || !b->live_) continue;
            b->started_ = true;
            Call(b, "Start", [b] { b->Start(); });
        }
        startsRunning_.clear();
    }
}

void World::RunPass(void (Behaviour::*callback)(), const char* name) {
    size_t n = framed_.size();  // behaviours added during the pass wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = framed_[i];
        // A behaviour enabled earlier in the same pass has not been started, so it is passed over
        // until RunStarts has reached it.
        if (b && b->live_ && b->started_) Call(b, name, [b, callback] { (b->*callback)(); });
    }
}

void World::Frame(float dt) {
    CallScope scope(*this);  // what is destroyed during the frame is freed when it ends
    Time::unscaledDeltaTime = dt;
    // A time scale of 0 gives a delta of 0: no time is added for fixed steps, while Update and
    // LateUpdate still run.
    Time::deltaTime = dt * Time::timeScale;
    Time::time += Time::deltaTime;
    Time::unscaledTime += dt;
    ++Time::frameCount;

    RunHooks(FramePhase::Start);
    RunStarts();

    fixedAccumulator_ += Time::deltaTime;
    float frameDelta = Time::deltaTime;
    // Whole steps are taken and the rest is kept for later frames. With steps of 0.02, an empty
    // accumulator and a frame of 0.05, two steps run and 0.01 remains. The small margin keeps
    // rounding from putting off a step that is due.
    while (fixedAccumulator_ + 1e-9 >= Time::fixedDeltaTime) {
        fixedAccumulator_ -= Time::fixedDeltaTime;
        // Callbacks and hooks in a fixed step read the step's length as deltaTime; the frame's own
        // value is put back after the loop.
        Time::deltaTime = Time::fixedDeltaTime;
        RunPass(&Behaviour::FixedUpdate, "FixedUpdate");
        RunHooks(FramePhase::FixedStep);
        RunStarts();
    }
    Time::deltaTime = frameDelta;

    RunStarts();
    RunPass(&Behaviour::Update, "Update");
    StepCoroutines();
    RunHooks(FramePhase::BeforeLateUpdate);
    RunPass(&Behaviour::LateUpdate, "LateUpdate");
    ProcessDeferredDestroys();
    RunHooks(FramePhase::End);
    // Comes last, since moving entries during a pass would upset its indices.
    CompactBehaviours();
}

void World::CompactBehaviours() {
    if (!behavioursDirty_) return;
    size_t w = 0;
    for (size_t r = 0; r < behaviours_.size(); ++r) {
        if (!behaviours_[r]) continue;
        // The stored index follows the entry: [A, null, B] becomes [A, B], and B's index goes from
        // 2 to 1.
        behaviours_[r]->updateIndex_ = w;
        behaviours_[w++] = behaviours_[r];
    }
    behaviours_.resize(w);
    w = 0;
    for (size_t r = 0; r < framed_.size(); ++r) {
        if (!framed_[r]) continue;
        framed_[r]->framedIndex_ = w;
        framed_[w++] = framed_[r];
    }
    framed_.resize(w);
    behavioursDirty_ = false;
}

// ---- Hooks -----------------------------------------------------------------------------

void World::RunHooks(FramePhase phase) {
    // Hooks added while the list runs wait for the next run; removed ones are skipped.
    auto& hooks = phases_[static_cast<int>(phase)];
    // A counter and not a flag, because a hook may set off another run; only the outermost run
    // erases removed entries.
    ++hooksRunning_;
    size_t n = hooks.size();
    for (size_t i = 0; i < n && i < hooks.size(); ++i) {
        if (hooks[i].id == 0) continue;
        Hook* run = hooks[i].run.get();  // stays where it is while the list grows
        try {
            (*run)();
        } catch (const std::exception& e) {
            Log::Error(std::string("an engine frame hook failed: ") + e.what());
        }
    }
    if (--hooksRunning_ == 0)
        for (auto& list : phases_) std::erase_if(list, [](const HookEntry& h) { return h.id == 0; });
}

int World::AddHook(FramePhase phase, Hook hook) {
    phases_[static_cast<int>(phase)].push_back({nextHookId_, std::make_unique<Hook>(std::move(hook))});
    // Ids begin at 1, which leaves 0 free as the mark of a removed hook.
    return nextHookId_++;
}

void World::RemoveHook(int id) {
    for (auto& list : phases_) {
        if (hooksRunning_ > 0) {
            // Erasing now would shift the entries under the running loop and could free the very
            // hook that is executing, so the entry is only marked.
            for (auto& h : list)
                if (h.id == id) h.id = 0;
        } else {
            std::erase_if(list, [id](const HookEntry& h) { return h.id == id; });
        }
    }
}

// ---- Contacts and pauses ---------------------------------------------------------------

template <class Fn>
void World::SendToBehaviours(GameObject* target, const char* callback, Fn&& fn) {
    if (!target || !target->IsAlive()) return;
    CallScope scope(*this);  // keeps whatever a handler destroys readable until we are through
    auto& list = target->components_;
    // The size is read anew on each turn, so a component added by a handler gets the event as
    // well, and delivery stops once the target is dead.
    for (size_t i = 0; i < list.size() && target->IsAlive(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(list[i].get()); b && b->live_) Call(b, callback, [&] { fn(b); });
}

void World::SendTriggerEnter(GameObject* target, Collider& other) {
    SendToBehaviours(target, "OnTriggerEnter", [&](Behaviour* b) { b->OnTriggerEnter(other); });
}
void World::SendTriggerExit(GameObject* target, Collider& other) {
    SendToBehaviours(target, "OnTriggerExit", [&](Behaviour* b) { b->OnTriggerExit(other); });
}
void World::SendCollisionEnter(GameObject* target, const Collision& collision) {
    SendToBehaviours(target, "OnCollisionEnter", [&](Behaviour* b) { b->OnCollisionEnter(collision); });
}
void World::SendCollisionExit(GameObject* target, const Collision& collision) {
    SendToBehaviours(target, "OnCollisionExit", [&](Behaviour* b) { b->OnCollisionExit(collision); });
}
void World::SendApplicationPause(bool paused) {
    CallScope scope(*this);
    size_t n = behaviours_.size();  // a behaviour added by a handler hears of the next change
    // Indexing stays valid when a handler adds a behaviour and the vector moves its storage.
    for (size_t i = 0; i < n; ++i)
        if (Behaviour* b = behaviours_[i]; b && b->live_)
            Call(b, "OnApplicationPause", [b, paused] { b->OnApplicationPause(paused); });
}

}  // namespace engine
