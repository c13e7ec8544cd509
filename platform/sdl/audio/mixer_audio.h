// The sound card through SDL's audio output, mixed by the game itself. Like the silent device,
// the mixer device keeps a voice tracker (the console and tests read what plays the same way);
// it listens to it and mixes every voice on a channel of its own mixer, and streams long clips
// (music) from their files. SDL calls the mixer from its audio thread; every change from the
// game is made under the audio device's lock.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/sdl/audio/voice_mix.h"

namespace engine::sdl {

// Opens the default audio output and makes it the engine's audio device. Returns false, and
// leaves the silent device in place, when there is no audio output (the reason is logged).
bool InstallMixerAudio();
// Puts the silent device back and closes the audio output (nothing happens when it is not open).
void RemoveMixerAudio();
// Logs which of SDL's outputs the sound goes to.
void LogMixerAudioOutput();

class MixerAudioDevice final : public AudioDevice, private VoiceTracker::Listener {
public:
    // Clips at a pitch of their own are baked into samples; the baked copies are kept, least
    // recently used first out, up to this many bytes (the ones playing stay).
    static constexpr size_t kBakedBytesLimit = 24u << 20;
    // At most this many sounds are kept, baked or not (each keeps its clip alive).
    static constexpr size_t kSoundsLimit = 256;

    // Opens the output; throws std::runtime_error with SDL's reason when there is none.
    MixerAudioDevice();
    ~MixerAudioDevice() override;
    MixerAudioDevice(const MixerAudioDevice&) = delete;
    MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

    std::string Name() const override { return "sdl2"; }
    VoiceTracker& voices() override { return voices_; }
    // Channels sounding now.
    int ChannelsPlaying() const;
    // The channel of a voice, -1 when it has none.
    int ChannelOf(int voice) const;
    // The level the channel of a voice was given (0 .. 128), -1 when it has none.
    int ChannelVolume(int voice) const;
    // The voice the music stream plays, 0 when none.
    int StreamedVoice() const { return musicVoice_; }
    // Baked sounds kept, and their bytes.
    size_t BakedCount() const { return sounds_.size(); }
    size_t BakedBytes() const { return bakedBytes_; }

private:
    // A clip in the output's format (16-bit stereo at 44.1 kHz), at one playback rate.
    struct Sound {
        AudioClipPtr clip;  // keeps the key's clip alive
        std::vector<int16_t> pcm;  // the baked copy; empty when the clip's own samples play
        const int16_t* frames = nullptr;  // interleaved stereo
        size_t frameCount = 0;
        int playing = 0;  // channels sounding it
        std::list<std::pair<const AudioClip*, int>>::iterator lru;
    };
    using SoundKey = std::pair<const AudioClip*, int>;

    void OnStart(const VoiceRecord& record, const AudioClipPtr& clip) override;
    void OnEnd(const VoiceRecord& record) override;
    void OnChange(const VoiceRecord& record) override;

    Sound* SoundFor(const AudioClipPtr& clip, float pitch);
    void Trim();
    void StartStream(const VoiceRecord& record, const AudioClipPtr& clip);
    void StopStream();
    void ApplyVolume(int channel, const VoiceRecord& record);
    void ReleaseChannel(int channel);
    // SDL's audio thread asks for the next samples.
    static void Fill(void* device, uint8_t* stream, int bytes);

    uint32_t output_ = 0;  // SDL's audio device id
    VoiceMix mix_;
    VoiceTracker voices_;
    std::map<SoundKey, std::unique_ptr<Sound>> sounds_;
    std::list<SoundKey> recentlyUsed_;  // most recent first
    size_t bakedBytes_ = 0;
    std::map<int, int> channelOfVoice_;
    std::map<int, int> voiceOnChannel_;  // a channel's voice, as long as that voice holds it
    std::map<int, Sound*> soundOnChannel_;
    int musicVoice_ = 0;
};

}  // namespace engine::sdl
