// The current audio device and the per-frame step that moves its voices on with the clock.
// Headless runs keep the silent device; the windowed build puts its backend in at start:
//   engine::sdl::InstallMixerAudio()  (platform/sdl/audio/mixer_audio.h)
#pragma once

#include <memory>

#include "platform/audio/audio_device.h"
#include "platform/audio/silent_audio_device.h"

namespace engine {

class Audio {
public:
    static AudioDevice& Device();
    // Replaces the device; null puts a fresh silent device back. The old device's voices are
    // stopped, or with `keepVoices` go on, with their record, on the new one.
    static void SetDevice(std::unique_ptr<AudioDevice> device, bool keepVoices = false);
    // What the current device plays (every device keeps this record).
    static VoiceTracker& Voices() { return Device().voices(); }
    // Makes sure the current world advances the device once per frame by the frame's unscaled
    // time, before any Update. Sources call it; it is cheap after the first call in a world.
    static void EnsureFrameHook();
};

}  // namespace engine
