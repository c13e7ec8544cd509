// Where sound goes: the engine's sources start and stop voices on the current audio device.
// The silent device only keeps track of them; a backend (SDL2_mixer) also makes them heard.
#pragma once

#include <string>

#include "platform/audio/audio_clip.h"

namespace engine {

// Effects and music go out on separate channels.
enum class AudioBus { Effects = 0, Music = 1 };

struct PlayRequest {
    AudioClipPtr clip;
    bool loop = false;
    float volume = 1;  // 0 .. 1
    float pitch = 1;   // playback rate; a clip at pitch 2 lasts half as long
    bool muted = false;
    bool oneShot = false;
    AudioBus bus = AudioBus::Effects;
    std::string source;  // the name of the object that plays it, for the record
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual std::string Name() const = 0;

    // Starts a voice; returns its id (ids are never reused, 0 means nothing started).
    virtual int Play(const PlayRequest& request) = 0;
    // Unknown or finished voices are ignored by all of these.
    virtual void Stop(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual void SetPitch(int voice, float pitch) = 0;
    virtual void SetMuted(int voice, bool muted) = 0;
    virtual void SetLoop(int voice, bool loop) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    // Seconds into the clip.
    virtual double Position(int voice) const = 0;
    virtual void StopAll() = 0;
    // Moves every voice on by `seconds` of playback (once per frame).
    virtual void Advance(double seconds) = 0;
};

}  // namespace engine
