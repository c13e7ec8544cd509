// The default audio device: plays nothing, but its voice tracker follows every voice with the
// game clock, so that tests and the automation console can see what played.
#pragma once

#include "platform/audio/audio_device.h"

namespace engine {

class SilentAudioDevice final : public AudioDevice {
public:
    std::string Name() const override { return "silent"; }
    VoiceTracker& voices() override { return voices_; }

private:
    VoiceTracker voices_;
};

}  // namespace engine
