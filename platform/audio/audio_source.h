// A sound player on an object: its own clip (looping or not) and any number of one-shots on top.
#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/object.h"

namespace engine {

class AudioSource : public Behaviour {
public:
    AudioClipPtr clip;
    bool loop = false;
    float volume = 1;  // 0 .. 1
    float pitch = 1;
    bool mute = false;
    bool playOnAwake = true;  // plays `clip` whenever the source becomes enabled
    AudioBus bus = AudioBus::Effects;

    ~AudioSource() override;

    // Plays `clip` from its start (a clip already playing starts over).
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    // Plays `shot` once at volume × `volumeScale`, over whatever else this source plays.
    void PlayOneShot(const AudioClipPtr& shot, float volumeScale = 1);
    // Whether `clip` is playing (one-shots do not count).
    bool isPlaying() const;
    // Seconds into `clip`; 0 when it is not playing.
    float time() const;
    // Passes changed volume, pitch, mute and loop to the playing voices (also done every frame).
    void Apply();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    PlayRequest Request(const AudioClipPtr& what, bool looping, float level, bool oneShot) const;
    void Prune();
    int voice_ = 0;
    std::vector<int> oneShots_;
    struct Applied {
        float volume = 1, pitch = 1;
        bool mute = false, loop = false;
    } applied_;
};

}  // namespace engine
