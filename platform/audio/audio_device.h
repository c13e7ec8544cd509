// Where sound goes: the engine's sources start and stop voices on the current audio device.
// Every device keeps a voice tracker, the record of what plays with the game clock; the silent
// device is nothing more, a backend (the game's mixer on SDL's audio) also listens to it and makes
// the voices heard.
#pragma once

#include <string>

#include "platform/audio/voice_tracker.h"

namespace engine {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual std::string Name() const = 0;
    virtual VoiceTracker& voices() = 0;
    const VoiceTracker& voices() const { return const_cast<AudioDevice*>(this)->voices(); }

    // Starts a voice; returns its id (ids are never reused, 0 means nothing started).
    int Play(const PlayRequest& request) { return voices().Play(request); }
    // Unknown or finished voices are ignored by all of these.
    void Stop(int voice) { voices().Stop(voice); }
    void SetVolume(int voice, float volume) { voices().SetVolume(voice, volume); }
    void SetPitch(int voice, float pitch) { voices().SetPitch(voice, pitch); }
    void SetMuted(int voice, bool muted) { voices().SetMuted(voice, muted); }
    void SetLoop(int voice, bool loop) { voices().SetLoop(voice, loop); }
    bool IsPlaying(int voice) const { return voices().IsPlaying(voice); }
    // Seconds into the clip.
    double Position(int voice) const { return voices().Position(voice); }
    void StopAll() { voices().StopAll(); }
    // Moves every voice on by `seconds` of playback (once per frame).
    void Advance(double seconds) { voices().Advance(seconds); }
};

}  // namespace engine
