// The animator: plays named states (clips with a speed) with cross-fades, rewinds to the default
// pose, and delivers the clips' events to the operations of its object's components.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animation_playback.h"
#include "platform/animation/animator_controller.h"
#include "platform/object.h"

namespace engine {

class Animator : public Behaviour {
public:
    std::string controller;             // a controller under content/animations/controllers/; may be empty
    std::vector<AnimatorState> states;  // more states; they replace the controller's of the same name
    std::string defaultState;           // replaces the controller's default state when set
    float speed = 1;                    // multiplies every state's speed; below 0 counts as 0
    bool useUnscaledTime = false;       // keep playing while the game's time scale is 0

    Animator() : playback_(this) {}

    // Starts a state at a normalized time (0 = its start). False, with a warning in the log,
    // for an unknown state or a clip that cannot be read. While the animator is disabled the
    // state waits, and plays once it is enabled.
    bool Play(const std::string& state, float normalizedTime = 0);
    // Starts a state, blending every property it animates from its current value over
    // `duration` seconds; 0 switches at once.
    bool CrossFade(const std::string& state, float duration);
    // Puts every property the states animate back to its value before the first animation and
    // enters the default state, if any, from its start.
    void Rebind();

    bool HasState(const std::string& state);
    bool IsPlaying() const { return isActiveAndEnabled() && playback_.IsPlaying(); }
    bool IsInTransition() const { return playback_.IsFading(); }
    const std::string& currentState() const { return playback_.state(); }
    // Seconds into the state divided by its clip's length; above 1 once a clip has ended or looped.
    float normalizedTime() const { return playback_.NormalizedTime(); }

    // A listener gets every event of the clips played here, before the components' operations.
    int AddEventListener(AnimationPlayback::Listener listener) {
        return playback_.AddListener(std::move(listener));
    }
    void RemoveEventListener(int id) { playback_.RemoveListener(id); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct ResolvedState {
        float speed = 1;
        std::shared_ptr<const AnimationClip> clip;  // null when it could not be read
    };
    void Refresh();
    const ResolvedState* Find(const std::string& state);
    void Step();

    AnimationPlayback playback_;
    // The table as built from `controller` and `states`; rebuilt when they change.
    std::map<std::string, ResolvedState> table_;
    std::string builtController_;
    std::vector<AnimatorState> builtStates_;
    std::string builtDefault_;
    std::string effectiveDefault_;
    bool built_ = false;
};

}  // namespace engine
