// The playing of clips on one object, shared by the Animator and the legacy Animation: clip time,
// the pose, cross-fades from the current pose, events and the default pose.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/animation/animation_binding.h"
#include "platform/animation/animation_clip.h"
#include "platform/object.h"

namespace engine {

class AnimationPlayback {
public:
    using Listener = std::function<void(const AnimationEvent&)>;

    // `owner` is the behaviour this playback belongs to; it animates the owner's object.
    explicit AnimationPlayback(Behaviour* owner) : owner_(owner) {}
    AnimationPlayback(const AnimationPlayback&) = delete;
    AnimationPlayback& operator=(const AnimationPlayback&) = delete;

    // Links the clip's curves to their targets and captures the default pose of new ones.
    void Bind(const AnimationClip& clip);
    // Starts `clip` at `startTime` seconds; its pose is applied at once when `applyNow`.
    void Play(std::shared_ptr<const AnimationClip> clip, const std::string& state, float speed,
              float startTime, bool applyNow);
    // Starts `clip` from the start, blending from the current pose over `duration` seconds.
    void CrossFade(std::shared_ptr<const AnimationClip> clip, const std::string& state, float speed,
                   float duration, bool applyNow);
    void Stop();
    // Puts every bound property back to its default value and stops.
    void RestoreDefaults();
    // Moves the clip on by `dt` seconds, applies the pose and fires the events passed. Does
    // nothing in the frame in which the clip was started, so clip time follows game time.
    void Advance(float dt);

    const AnimationClip* clip() const { return clip_.get(); }
    const std::string& state() const { return state_; }
    bool IsPlaying() const { return clip_ && (fading_ || clip_->loop || !finished_); }
    bool IsFading() const { return fading_; }
    double time() const { return time_; }
    float NormalizedTime() const;

    int AddListener(Listener listener);
    void RemoveListener(int id);

private:
    AnimationBinding* BindingFor(const AnimationCurve& curve);
    void Start(std::shared_ptr<const AnimationClip> clip, const std::string& state, float speed,
               float startTime);
    float SampleTime() const;
    void ApplyPose();
    // Fires the events between two clip times; false when a receiver replaced or stopped the clip.
    bool FireEvents(double from, double to, bool includeFrom);
    bool Dispatch(const AnimationEvent& event);

    Behaviour* owner_;
    std::map<std::string, std::unique_ptr<AnimationBinding>> bindings_;
    std::vector<AnimationBinding*> curveBindings_;  // per curve of the current clip

    std::shared_ptr<const AnimationClip> clip_;
    std::string state_;
    float speed_ = 1;
    double time_ = 0;
    bool fresh_ = false;  // events at the start time are still due
    bool finished_ = false;
    int64_t startFrame_ = 0;
    uint64_t playId_ = 0;

    bool fading_ = false;
    float fadeDuration_ = 0, fadeElapsed_ = 0;
    std::map<AnimationBinding*, AnimValue> fadeFrom_;

    std::vector<std::pair<int, Listener>> listeners_;
    int nextListener_ = 1;
    std::set<std::string> unreceived_;  // events already reported as having no receiver
};

}  // namespace engine
