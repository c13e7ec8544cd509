/*
 * Plays a component's clip as one main voice, `voice_`, plus any number of overlapping one-shots,
 * `oneShots_`. Both are only ids on the current audio device, with 0 meaning no voice, so they may
 * refer to voices that have ended until Prune drops them. Play and PlayOneShot fill a request from
 * the public fields. Update then runs Apply, which compares those fields with `applied_` and sends
 * the device only what changed.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/audio/clip_field.h"
#include "platform/reflection.h"

namespace engine {

AudioSource::~AudioSource() {
    // Sources destroyed without callbacks (a world reset) must not leave voices behind.
    AudioDevice& device = Audio::Device();
    if (voice_) device.Stop(voice_);
    for (int v : oneShots_) device.Stop(v);
}

// `level` is passed in rather than taken from `volume`, since a one-shot has its own scale.
PlayRequest AudioSource::Request(const AudioClipPtr& what, bool looping, float level, bool oneShot) const {
    PlayRequest r;
    r.clip = what;
    r.loop = looping;
    r.volume = level;
    r.pitch = pitch;
    r.muted = mute;
    r.oneShot = oneShot;
    r.bus = bus;
    // The record's source is left empty when the component has no game object.
    r.source = gameObject() ? gameObject()->name : "";
    return r;
}

void AudioSource::Play() {
    Audio::EnsureFrameHook();
    AudioDevice& device = Audio::Device();
    if (voice_) device.Stop(voice_);
    voice_ = 0;
    // Tested after the old voice is stopped, so Play without a clip silences the source. One-shots
    // go on either way.
    if (!clip) return;
    voice_ = device.Play(Request(clip, loop, volume, false));
    applied_ = {volume, pitch, mute, loop};
}

void AudioSource::Stop() {
    AudioDevice& device = Audio::Device();
    if (voice_) device.Stop(voice_);
    voice_ = 0;
    for (int v : oneShots_) device.Stop(v);
    oneShots_.clear();
}

void AudioSource::PlayOneShot(const AudioClipPtr& shot, float volumeScale) {
    if (!shot) return;
    Audio::EnsureFrameHook();
    // Pruning here too keeps the list from growing when many shots are fired between updates.
    Prune();
    // The level is fixed at the start: volume 0.5 with scale 0.5 plays at 0.25, and a negative
    // scale counts as 0.
    int id = Audio::Device().Play(Request(shot, false, volume * std::max(0.0f, volumeScale), true));
    // An id of 0 means that nothing started, so there is nothing to keep.
    if (id) oneShots_.push_back(id);
}

bool AudioSource::isPlaying() const {
    return voice_ && Audio::Device().IsPlaying(voice_);
}

float AudioSource::time() const {
    return isPlaying() ? static_cast<float>(Audio::Device().Position(voice_)) : 0.0f;
}

void AudioSource::Prune() {
    AudioDevice& device = Audio::Device();
    oneShots_.erase(
        std::remove_if(oneShots_.begin(), oneShots_.end(), [&](int v) { return !device.IsPlaying(v); }),
        oneShots_.end());
    if (voice_ && !device.IsPlaying(voice_)) voice_ = 0;
}

void AudioSource::Apply() {
    // Goes first so that changes are sent only to voices that still play.
    Prune();
    AudioDevice& device = Audio::Device();
    if (mute != applied_.mute) {
        if (voice_) device.SetMuted(voice_, mute);
        for (int v : oneShots_) device.SetMuted(v, mute);
    }
    if (pitch != applied_.pitch) {
        if (voice_) device.SetPitch(voice_, pitch);
        for (int v : oneShots_) device.SetPitch(v, pitch);
    }
    // Volume and loop reach the main voice only: one-shots keep the level they started with and
    // are never looped.
    if (volume != applied_.volume && voice_) device.SetVolume(voice_, volume);
    if (loop != applied_.loop && voice_) device.SetLoop(voice_, loop);
    applied_ = {volume, pitch, mute, loop};
}

void AudioSource::OnEnable() {
    // Tied to enabling, and OnDisable stops everything, so a source that is switched off and on
    // again starts its clip anew.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Update() {
    Apply();
}

RW_COMPONENT(AudioSource) {
    r.Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("mute", &AudioSource::mute)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("bus", &AudioSource::bus)
        .Property<bool>(
            "isPlaying", [](const AudioSource& s) { return s.isPlaying(); }, nullptr)
        .Property<float>(
            "time", [](const AudioSource& s) { return s.time(); }, nullptr)
        .Operation("Play", &AudioSource::Play)
        .Operation("Stop", &AudioSource::Stop)
        .Operation("PlayOneShot", 1, [](AudioSource& s, const std::vector<json>& args) -> json {
            // Only the clip is taken from the arguments, so the shot plays with the default volume
            // scale.
            AudioClipPtr shot;
            Codec<AudioClipPtr>::From(shot, args.at(0));
            s.PlayOneShot(shot);
            return nullptr;
        });
}

}  // namespace engine
