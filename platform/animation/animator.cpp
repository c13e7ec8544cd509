// The animator component.
#include "platform/animation/animator.h"

#include "platform/animation/animation_library.h"
#include "platform/animation/animation_runner.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/reflection.h"

namespace engine {

// Maps state names to clips and drives one AnimationPlayback with them. Refresh rebuilds the table
// when the public fields differ from the copies taken at the last build; Play, CrossFade, HasState
// and Rebind go through it, so a changed field takes effect at the next of these calls. OnEnable
// registers Step with the runner, which advances the playback each frame; OnDisable only takes it
// out, leaving clip and time for the next enabling.
void Animator::Refresh() {
    if (built_ && controller == builtController_ && states == builtStates_ && defaultState == builtDefault_)
        return;
    // Set before loading, so a missing file is logged once per change of the fields, not at every
    // call.
    built_ = true;
    builtController_ = controller;
    builtStates_ = states;
    builtDefault_ = defaultState;
    table_.clear();
    std::vector<AnimatorState> all;
    std::string fallbackDefault;
    if (!controller.empty()) {
        try {
            auto c = AnimationLibrary::Controller(controller);
            all = c->states;
            fallbackDefault = c->defaultState;
        } catch (const AnimationError& e) {
            Log::Error(e.what());
        }
    }
    all.insert(all.end(), states.begin(), states.end());
    for (auto& s : all) {
        ResolvedState r;
        r.speed = s.speed;
        try {
            // A state without a clip name uses its own: "Walk" with an empty clip loads "Walk".
            // When loading fails, the state stays in the table with a null clip, so HasState finds
            // it while Play returns false.
            r.clip = AnimationLibrary::Clip(s.clip.empty() ? s.name : s.clip);
        } catch (const AnimationError& e) {
            Log::Error(e.what());
        }
        table_[s.name] = r;  // a later state of the same name replaces the earlier one
    }
    effectiveDefault_ = defaultState.empty() ? fallbackDefault : defaultState;
    // On the first build, binding all states here and not each at its first Play captures default
    // values before playing has changed them.
    if (gameObject())
        for (auto& [name, r] : table_)
            if (r.clip) playback_.Bind(*r.clip);
}

// The pointer holds until the next rebuild clears table_. An unreadable clip gives null without a
// warning, since Refresh has already logged it.
const Animator::ResolvedState* Animator::Find(const std::string& state) {
    Refresh();
    auto it = table_.find(state);
    if (it == table_.end()) {
        Log::Warning("animator on '" + gameObject()->Path() + "' has no state '" + state + "'");
        return nullptr;
    }
    return it->second.clip ? &it->second : nullptr;
}

bool Animator::HasState(const std::string& state) {
    Refresh();
    return table_.count(state) != 0;
}

bool Animator::Play(const std::string& state, float normalizedTime) {
    const ResolvedState* s = Find(state);
    if (!s) return false;
    // A normalized time of 0.25 in a 4 s clip starts at 1 s; a negative one starts at 0.
    float start = normalizedTime > 0 ? normalizedTime * s->clip->length : 0;
    playback_.Play(s->clip, state, s->speed, start, isActiveAndEnabled());
    return true;
}

bool Animator::CrossFade(const std::string& state, float duration) {
    const ResolvedState* s = Find(state);
    if (!s) return false;
    playback_.CrossFade(s->clip, state, s->speed, duration, isActiveAndEnabled());
    return true;
}

void Animator::Rebind() {
    Refresh();
    for (auto& [name, r] : table_)
        if (r.clip) playback_.Bind(*r.clip);
    playback_.RestoreDefaults();
    if (!effectiveDefault_.empty()) Play(effectiveDefault_);
}

void Animator::Awake() {
    Refresh();
}

void Animator::OnEnable() {
    AnimationRunner::Add(this, [this] { Step(); });
    Refresh();
    // A clip started while disabled, or left from before, goes on; the default state is entered
    // only without one.
    if (!playback_.clip() && !effectiveDefault_.empty()) Play(effectiveDefault_);
}

void Animator::OnDisable() {
    AnimationRunner::Remove(this);
}

void Animator::Step() {
    float dt = useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
    // The animator's speed also scales fades: at speed 2 a fade of 0.2 s takes 0.1 s.
    playback_.Advance(dt * (speed > 0 ? speed : 0));
}

}  // namespace engine

using engine::Animator;
using engine::AnimatorState;
using engine::json;

RW_STRUCT(AnimatorState) {
    r.Field("name", &AnimatorState::name)
        .Field("clip", &AnimatorState::clip)
        .Field("speed", &AnimatorState::speed);
}

RW_COMPONENT(Animator) {
    r.Base<engine::Behaviour>()
        .Field("controller", &Animator::controller)
        .Field("states", &Animator::states)
        .Field("defaultState", &Animator::defaultState)
        .Field("speed", &Animator::speed)
        .Field("useUnscaledTime", &Animator::useUnscaledTime)
        .Property<std::string>(
            "currentState", [](const Animator& a) { return a.currentState(); }, nullptr)
        .Property<float>(
            "normalizedTime", [](const Animator& a) { return a.normalizedTime(); }, nullptr)
        .Property<bool>(
            "isPlaying", [](const Animator& a) { return a.IsPlaying(); }, nullptr)
        .Operation(
            "Play", 1,
            [](Animator& a, const std::vector<json>& args) -> json {
                // The registered arity of 1 is what Dispatch compares, so an animation event whose
                // argument is a state name can call this.
                if (args.empty() || args.size() > 2 || !args[0].is_string())
                    throw engine::ReflectionError("Play takes a state name and an optional normalized time");
                float t = args.size() == 2 && args[1].is_number() ? args[1].get<float>() : 0;
                return a.Play(args[0].get<std::string>(), t);
            })
        .Operation("CrossFade", &Animator::CrossFade)
        .Operation("Rebind", &Animator::Rebind)
        .Operation("HasState", &Animator::HasState);
}
