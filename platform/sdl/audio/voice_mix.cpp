// Summing the channels and the music, with volumes applied the way SDL_mixer did (sample times
// volume over 128) and the total clipped.
#include "platform/sdl/audio/voice_mix.h"

#include <algorithm>

namespace engine::sdl {

// There is at least one channel, since Play grows the list by doubling and could not grow from 0.
VoiceMix::VoiceMix(int channels, int maxChannels)
    : channels_(static_cast<size_t>(std::max(1, channels))), maxChannels_(std::max(maxChannels, channels)) {}

int VoiceMix::ClampVolume(int volume) {
    return std::clamp(volume, 0, kVolumeMax);
}

// Takes the first free channel and returns its index, or -1 when there is nothing to play or all
// channels are busy at the limit. The samples are not copied, so they must stay alive until the
// channel stops.
int VoiceMix::Play(const int16_t* samples, size_t frames, bool loop, int volume) {
    if (!samples || frames == 0) return -1;
    auto free = std::find_if(channels_.begin(), channels_.end(), [](const Channel& c) { return !c.playing; });
    if (free == channels_.end()) {
        const int have = Channels();
        if (have >= maxChannels_) return -1;
        // From 32 channels with a limit of 256, the list grows to 64, 128 and 256.
        channels_.resize(static_cast<size_t>(std::min(maxChannels_, have * 2)));
        // Resizing may move the channels, so the iterator is taken afresh. The first new channel
        // has the old count as its index.
        free = channels_.begin() + have;
    }
    *free = Channel{samples, frames, 0, loop, true, ClampVolume(volume)};
    return static_cast<int>(free - channels_.begin());
}

// A stopped channel keeps its volume, as a mixer channel does.
void VoiceMix::Stop(Channel& c) {
    c.playing = false;
    c.samples = nullptr;
    c.frames = c.position = 0;
}

// An index out of range, such as the -1 of a failed Play, is ignored.
void VoiceMix::Halt(int channel) {
    if (channel >= 0 && channel < Channels()) Stop(channels_[static_cast<size_t>(channel)]);
}

void VoiceMix::HaltAll() {
    for (Channel& c : channels_) Stop(c);
}

void VoiceMix::SetVolume(int channel, int volume) {
    if (channel >= 0 && channel < Channels()) channels_[static_cast<size_t>(channel)].volume = ClampVolume(volume);
}

int VoiceMix::Volume(int channel) const {
    return channel >= 0 && channel < Channels() ? channels_[static_cast<size_t>(channel)].volume : -1;
}

int VoiceMix::Playing() const {
    return static_cast<int>(std::count_if(channels_.begin(), channels_.end(), [](const Channel& c) { return c.playing; }));
}

void VoiceMix::PlayMusic(std::unique_ptr<MusicStream> music, int volume) {
    // Any earlier stream is destroyed here, which closes its file.
    music_ = std::move(music);
    musicVolume_ = ClampVolume(volume);
}

void VoiceMix::StopMusic() {
    music_.reset();
}

void VoiceMix::SetMusicVolume(int volume) {
    musicVolume_ = ClampVolume(volume);
}

// Sums in 32 bits and clips once at the end. Two samples of 30000 and one of -30000 give 30000,
// whereas clipping after each addition would give 2767.
void VoiceMix::Mix(int16_t* out, size_t frames) {
    sum_.assign(frames * 2, 0);
    for (Channel& c : channels_) {
        if (!c.playing) continue;
        for (size_t i = 0; i < frames; ++i) {
            // Checked before reading, so a loop that ended exactly with the last buffer rewinds
            // now. Play refuses empty sounds, so after rewinding there is always a frame to read.
            if (c.position >= c.frames) {
                if (!c.loop) break;
                c.position = 0;
            }
            const int16_t* frame = c.samples + c.position * 2;
            // Volume 64 halves a sample: 1000 * 64 / 128 = 500.
            sum_[i * 2] += frame[0] * c.volume / kVolumeMax;
            sum_[i * 2 + 1] += frame[1] * c.volume / kVolumeMax;
            ++c.position;
        }
        // A sound played once that has given its last frame frees its channel.
        if (!c.loop && c.position >= c.frames) Stop(c);
    }
    // Music that has ended is skipped but kept until StopMusic or the next PlayMusic, so it is not
    // destroyed during mixing.
    if (music_ && !music_->ended()) music_->MixInto(sum_.data(), frames, musicVolume_);
    for (size_t i = 0; i < frames * 2; ++i) out[i] = static_cast<int16_t>(std::clamp(sum_[i], -32768, 32767));
}

}  // namespace engine::sdl
