// The legacy animation player: a default clip and a list of further clips, played by name.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animation_playback.h"
#include "platform/object.h"

namespace engine {

class Animation : public Behaviour {
public:
    std::string clip;                // the default clip, played by Play()
    std::vector<std::string> clips;  // the other clips it can play
    bool playAutomatically = true;   // play the default clip when enabled

    Animation() : playback_(this) {}

    // Plays the default clip. False when there is none or it cannot be read.
    bool Play();
    // Plays a clip of this player from its start; a clip already playing goes on without
    // rewinding. False, with a warning, for a clip it does not list.
    bool Play(const std::string& name);
    // Starts a clip from its start, blending from the current pose over `fadeLength` seconds.
    bool CrossFade(const std::string& name, float fadeLength = 0.3f);
    // Restarts the current clip from its start.
    void Rewind();
    // Stops playing; the pose stays as it is.
    void Stop();

    bool isPlaying() const { return isActiveAndEnabled() && playback_.IsPlaying(); }
    bool IsPlaying(const std::string& name) const { return isPlaying() && playback_.state() == name; }
    const std::string& currentClip() const { return playback_.state(); }

    int AddEventListener(AnimationPlayback::Listener listener) {
        return playback_.AddListener(std::move(listener));
    }
    void RemoveEventListener(int id) { playback_.RemoveListener(id); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<const AnimationClip> Load(const std::string& name);
    void Step();

    AnimationPlayback playback_;
};

}  // namespace engine
