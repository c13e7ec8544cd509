// Clip time, poses, cross-fades and events.
#include "platform/animation/animation_playback.h"

#include <cmath>

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/reflection.h"

namespace engine {

// Plays one clip at a time on the owner's object. Start links the clip to bindings, kept per
// target and value kind and shared between clips; Advance then moves the time, writes the pose and
// fires the events passed, in that order. Writes and event receivers can run code that changes the
// clip or destroys the owner, so Start and Stop change playId_, and Advance and FireEvents compare
// it afterwards. Bindings are not erased, so the raw pointers in curveBindings_ and fadeFrom_ stay
// valid.
AnimationBinding* AnimationPlayback::BindingFor(const AnimationCurve& curve) {
    std::string key = curve.target.Key() + "\n" + std::to_string(static_cast<int>(curve.kind));
    auto& slot = bindings_[key];
    if (!slot) slot = std::make_unique<AnimationBinding>(curve.target, curve.kind);
    return slot.get();
}

void AnimationPlayback::Bind(const AnimationClip& clip) {
    for (auto& curve : clip.curves) BindingFor(curve)->Resolve(owner_->gameObject(), clip.name);
}

void AnimationPlayback::Start(std::shared_ptr<const AnimationClip> clip, const std::string& state,
                              float speed, float startTime) {
    Bind(*clip);
    curveBindings_.clear();
    for (auto& curve : clip->curves) curveBindings_.push_back(BindingFor(curve));
    clip_ = std::move(clip);
    state_ = state;
    speed_ = speed < 0 ? 0 : speed;
    time_ = startTime < 0 ? 0 : startTime;
    fresh_ = true;
    finished_ = false;
    startFrame_ = Time::frameCount;
    ++playId_;
}

void AnimationPlayback::Play(std::shared_ptr<const AnimationClip> clip, const std::string& state, float speed,
                             float startTime, bool applyNow) {
    fading_ = false;
    fadeFrom_.clear();
    Start(std::move(clip), state, speed, startTime);
    if (applyNow) ApplyPose();
}

void AnimationPlayback::CrossFade(std::shared_ptr<const AnimationClip> clip, const std::string& state,
                                  float speed, float duration, bool applyNow) {
    // Written this way so that NaN also switches at once. A fade that goes ahead has a duration
    // above 0, by which ApplyPose can divide.
    if (!(duration > 0)) {
        Play(std::move(clip), state, speed, 0, applyNow);
        return;
    }
    Bind(*clip);
    fadeFrom_.clear();
    // The values are read before Start, so a fade begun during another continues from the
    // half-blended pose. A property that cannot be read gets no entry and takes the new clip's
    // value unblended.
    for (auto& curve : clip->curves) {
        AnimationBinding* b = BindingFor(curve);
        if (b->Resolve(owner_->gameObject(), clip->name))
            if (auto v = b->Read()) fadeFrom_[b] = *v;
    }
    Start(std::move(clip), state, speed, 0);
    fading_ = true;
    fadeDuration_ = duration;
    fadeElapsed_ = 0;
}

void AnimationPlayback::Stop() {
    clip_.reset();
    state_.clear();
    curveBindings_.clear();
    fading_ = false;
    fadeFrom_.clear();
    finished_ = false;
    time_ = 0;
    ++playId_;
}

void AnimationPlayback::RestoreDefaults() {
    Stop();
    GameObject* root = owner_->gameObject();
    // Transforms and fields first: restoring an active flag may switch this very object off.
    for (bool flags : {false, true})
        for (auto& [key, b] : bindings_) {
            if ((b->target().property == CurveTarget::Property::Active) != flags) continue;
            if (b->hasDefault && b->Resolve(root, "(default pose)")) b->Write(b->defaultValue);
        }
}

float AnimationPlayback::NormalizedTime() const {
    if (!clip_) return 0;
    if (clip_->length <= 0) return 1;
    // A looping clip of 2 s at time 3 gives 1.5, since Advance does not wrap time_.
    return static_cast<float>(time_ / clip_->length);
}

// Needs a clip. With a length of 2 and a time of 5, a looping clip is sampled at 1 and a
// non-looping one at 2.
float AnimationPlayback::SampleTime() const {
    double length = clip_->length;
    if (clip_->loop) return static_cast<float>(std::fmod(time_, length));
    return static_cast<float>(time_ < length ? time_ : length);
}

void AnimationPlayback::ApplyPose() {
    if (!clip_) return;
    GameObject* root = owner_->gameObject();
    float t = SampleTime();
    float weight = fading_ ? fadeElapsed_ / fadeDuration_ : 1;
    auto clip = clip_;  // writing an active flag may run code that plays another clip
    for (size_t i = 0; i < clip->curves.size() && i < curveBindings_.size(); ++i) {
        AnimationBinding* b = curveBindings_[i];
        if (!b->Resolve(root, clip->name)) continue;
        AnimValue v = clip->curves[i].Evaluate(t);
        auto from = fadeFrom_.find(b);
        if (fading_ && from != fadeFrom_.end())
            b->WriteBlend(from->second, v, weight);
        else
            b->Write(v);
        // After a change of clip, curveBindings_ no longer matches these curves.
        if (clip_ != clip) return;
    }
}

void AnimationPlayback::Advance(float dt) {
    if (!clip_ || Time::frameCount <= startFrame_) return;
    // A finished clip still advances while fading, or the blend would stop halfway.
    if (finished_ && !fading_) return;
    if (!(dt > 0)) dt = 0;
    uint64_t id = playId_;
    double from = time_;
    double to = time_ + static_cast<double>(dt) * speed_;
    bool ends = false;
    if (!clip_->loop && to >= clip_->length) {
        to = clip_->length;
        ends = true;
    }
    if (finished_) to = from;  // only the fade is left
    time_ = to;
    if (fading_) {
        // The fade runs on dt without the state's speed. Ending it before ApplyPose makes the last
        // step write the clip's own values instead of blending with a weight above 1.
        fadeElapsed_ += dt;
        if (fadeElapsed_ >= fadeDuration_) {
            fading_ = false;
            fadeFrom_.clear();
        }
    }
    // Read and cleared before any callback can run, so a clip started from one keeps its own
    // fresh_.
    bool includeFrom = fresh_;
    fresh_ = false;
    ApplyPose();
    if (playId_ != id) return;
    // After false this object may already be destroyed, so no member is touched.
    if (!finished_ && !FireEvents(from, to, includeFrom)) return;
    if (ends) finished_ = true;
}

bool AnimationPlayback::FireEvents(double from, double to, bool includeFrom) {
    if (clip_->events.empty()) return true;
    auto clip = clip_;  // keeps the events alive while receivers run
    uint64_t id = playId_;
    double length = clip->length;
    // The start is left out, so consecutive steps do not fire an event twice; includeFrom adds
    // events exactly at the start time.
    auto due = [&](double t) { return (includeFrom ? t >= from : t > from) && t <= to; };
    auto fire = [&](const AnimationEvent& e) {
        // playId_ and owner_ may be read only once Dispatch has confirmed that the owner is alive.
        if (!Dispatch(e)) return false;  // the owner is gone
        return playId_ == id && owner_->isActiveAndEnabled();
    };
    if (!clip->loop) {
        for (auto& e : clip->events)
            if (due(e.time) && !fire(e)) return false;
        return true;
    }
    // Times here are not wrapped: with length 2, from 1.5 and to 4.2, loops 0 to 2 are checked and
    // an event at 0.5 fires once, at 2.5.
    for (double loop = std::floor(from / length); loop * length <= to; loop += 1)
        for (auto& e : clip->events)
            if (due(loop * length + e.time) && !fire(e)) return false;
    return true;
}

bool AnimationPlayback::Dispatch(const AnimationEvent& event) {
    // A local handle, so ownerAlive can still be asked when the owner, and this object with it, is
    // gone.
    std::weak_ptr<Liveness> alive = owner_->liveness();
    auto ownerAlive = [&alive] {
        auto l = alive.lock();
        return l && l->alive;
    };
    std::vector<json> args;
    if (!event.argument.is_null()) args.push_back(event.argument);
    bool received = false;

    auto listeners = listeners_;  // a listener may add or remove listeners
    for (auto& [id, fn] : listeners) {
        fn(event);
        received = true;
        if (!ownerAlive()) return false;
    }

    GameObject* object = owner_->gameObject();
    std::vector<Ref<Component>> receivers;
    for (auto& c : object->components()) receivers.emplace_back(c.get());
    for (auto& r : receivers) {
        Component* c = r.Get();
        if (!c) continue;
        const TypeInfo* type = Registry::Instance().TypeOf(c);
        const OperationInfo* op = type ? type->FindOperation(event.function) : nullptr;
        // An event without an argument matches operations of arity 0, one with an argument those
        // of arity 1.
        if (!op || op->arity != args.size()) continue;
        // Set before the call, so a failing operation is logged as an error and not also reported
        // as having no receiver.
        received = true;
        try {
            CallOperation(c, event.function, args);
        } catch (const std::exception& e) {
            if (!ownerAlive()) return false;
            Log::Error("animation event '" + event.function + "' of clip '" + event.clip + "' on '" +
                       object->Path() + "' failed: " + e.what());
        }
        if (!ownerAlive()) return false;
    }
    if (!received && unreceived_.insert(event.clip + "/" + event.function).second)
        Log::Warning("animation event '" + event.function + "' of clip '" + event.clip + "' on '" +
                     object->Path() + "' has no receiver taking " + std::to_string(args.size()) +
                     " argument(s)");
    return true;
}

// Ids count up from 1 and are not reused, so a stale id removes nothing.
int AnimationPlayback::AddListener(Listener listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void AnimationPlayback::RemoveListener(int id) {
    std::erase_if(listeners_, [id](auto& p) { return p.first == id; });
}

}  // namespace engine
