// The game's own mixer: channels each playing a sound's 16-bit stereo frames from memory at a
// volume, once or looping, and one music stream, summed into the output's frames. It knows
// nothing of threads: the device that owns it calls it under the audio device's lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sdl/audio/music_stream.h"

namespace engine::sdl {

class VoiceMix {
public:
    static constexpr int kVolumeMax = 128;

    // Starts with `channels` channels and grows, doubling, up to `maxChannels` when all are busy.
    VoiceMix(int channels, int maxChannels);

    // Plays `frames` interleaved stereo frames (the caller keeps them until the channel has
    // stopped) on a free channel at `volume` (0 .. 128); returns the channel, -1 when every
    // channel is busy.
    int Play(const int16_t* samples, size_t frames, bool loop, int volume);
    // Unknown channels are ignored by these.
    void Halt(int channel);
    void HaltAll();
    void SetVolume(int channel, int volume);
    // A channel's volume, -1 for one that does not exist.
    int Volume(int channel) const;
    // Channels sounding now; one that reached the end of a sound played once has stopped.
    int Playing() const;
    int Channels() const { return static_cast<int>(channels_.size()); }

    // The music stream: a new one replaces the one playing.
    void PlayMusic(std::unique_ptr<MusicStream> music, int volume);
    void StopMusic();
    void SetMusicVolume(int volume);
    bool MusicPlaying() const { return music_ && !music_->ended(); }

    // Sums every channel and the music into `frames` interleaved stereo frames of `out`,
    // clipped to 16 bits, and moves them on.
    void Mix(int16_t* out, size_t frames);

private:
    struct Channel {
        const int16_t* samples = nullptr;
        size_t frames = 0;
        size_t position = 0;
        bool loop = false;
        bool playing = false;
        int volume = kVolumeMax;
    };
    static int ClampVolume(int volume);
    static void Stop(Channel& c);

    std::vector<Channel> channels_;
    int maxChannels_;
    std::unique_ptr<MusicStream> music_;
    int musicVolume_ = kVolumeMax;
    std::vector<int32_t> sum_;
};

}  // namespace engine::sdl
