// The sound card through SDL2_mixer. The device is built on the silent device, so what plays is
// still tracked with the game clock (the console and tests read it the same way); every voice
// is also mixed on a mixer channel and heard.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/audio/silent_audio_device.h"

struct Mix_Chunk;

namespace engine::sdl {

// Opens the default audio output and makes it the engine's audio device. Returns false, and
// leaves the silent device in place, when there is no audio output (the reason is logged).
bool InstallMixerAudio();
// Puts the silent device back and closes the audio output (nothing happens when it is not open).
void RemoveMixerAudio();

class MixerAudioDevice : public SilentAudioDevice {
public:
    // Opens the output; throws std::runtime_error with SDL's reason when there is none.
    MixerAudioDevice();
    ~MixerAudioDevice() override;
    MixerAudioDevice(const MixerAudioDevice&) = delete;
    MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

    std::string Name() const override { return "sdl2_mixer"; }
    // Mixer channels sounding now.
    int ChannelsPlaying() const;
    // The mixer channel of a voice, -1 when it has none.
    int ChannelOf(int voice) const;
    // The level the channel of a voice was given (0 .. 128), -1 when it has none.
    int ChannelVolume(int voice) const;

protected:
    void OnStart(const VoiceRecord& record, const AudioClipPtr& clip) override;
    void OnEnd(const VoiceRecord& record) override;
    void OnChange(const VoiceRecord& record) override;

private:
    // A clip in the output's format (16-bit stereo at 44.1 kHz), at one playback rate.
    struct Sound {
        AudioClipPtr clip;  // keeps the key's clip alive
        std::vector<int16_t> pcm;
        Mix_Chunk* chunk = nullptr;
    };
    Sound& SoundFor(const AudioClipPtr& clip, float pitch);
    void ApplyVolume(int channel, const VoiceRecord& record);

    std::map<std::pair<const AudioClip*, int>, std::unique_ptr<Sound>> sounds_;
    std::map<int, int> channelOfVoice_;
    std::map<int, int> voiceOnChannel_;  // a channel's voice, as long as that voice holds it
};

}  // namespace engine::sdl
