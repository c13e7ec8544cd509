// Voices onto the game's own mixer channels and the music stream, heard through SDL's output.
#include "platform/sdl/audio/mixer_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/audio/audio.h"
#include "platform/audio/audio_error.h"
#include "platform/log.h"

namespace engine::sdl {
namespace {
constexpr int kRate = AudioClip::kSampleRate;
constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 256;

// Holds SDL's audio thread off the mixer while the game changes it.
class MixerLock {
public:
    explicit MixerLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
    ~MixerLock() { SDL_UnlockAudioDevice(device_); }
    MixerLock(const MixerLock&) = delete;
    MixerLock& operator=(const MixerLock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

// Scales the voice's volume to mixer steps, so 0.5 becomes 64 of 128. Muting leaves the record's
// volume alone, so unmuting brings the old level back. Values out of range are clamped later, by
// VoiceMix.
int MixerVolume(const VoiceRecord& record) {
    return record.muted ? 0 : static_cast<int>(std::lround(record.volume * VoiceMix::kVolumeMax));
}
}  // namespace

MixerAudioDevice::MixerAudioDevice() : mix_(kFirstChannels, kMaxChannels) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw std::runtime_error(std::string("no audio subsystem: ") + SDL_GetError());
    // No format changes allowed: SDL converts for the card, the clips stay as rendered.
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    // Counted in frames, not bytes: at 44.1 kHz, 1024 frames are about 23 ms of sound for each
    // callback.
    want.samples = 1024;
    want.callback = &MixerAudioDevice::Fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    output_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (output_ == 0) {
        // The reason is copied before the shutdown call, which may change SDL's error text. The
        // destructor does not run when a constructor throws, so the subsystem has to be closed
        // here.
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw std::runtime_error("no audio output: " + why);
    }
    voices_.SetListener(this);
    // SDL opens a device paused. The callback starts only now, with the mixer built and the
    // listener set.
    SDL_PauseAudioDevice(output_, 0);
}

MixerAudioDevice::~MixerAudioDevice() {
    // The order matters: first no more voice events arrive, then the audio thread stops, and only
    // after that are the mixer and the samples it reads destroyed.
    voices_.SetListener(nullptr);
    SDL_CloseAudioDevice(output_);  // the audio thread has stopped when this returns
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioDevice::Fill(void* device, uint8_t* stream, int bytes) {
    auto* self = static_cast<MixerAudioDevice*>(device);
    // A stereo frame is four bytes, so a request for 4096 bytes is 1024 frames.
    self->mix_.Mix(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(bytes) / (2 * sizeof(int16_t)));
}

// Finds the clip's samples at this pitch or prepares them on first use. The pointer stays valid
// until Trim drops the sound. Null means there is nothing to play, and OnStart then leaves the
// voice unheard.
MixerAudioDevice::Sound* MixerAudioDevice::SoundFor(const AudioClipPtr& clip, float pitch) {
    // Pitch is baked into the samples, to the hundredth.
    int rate = std::max(1, static_cast<int>(std::lround(pitch * 100)));
    // Pitches that round to the same hundredth share a sound: 1.004 and 1 both give 100. The sound
    // holds its clip, so the address in the key cannot be reused by another clip while the entry
    // exists.
    SoundKey key{clip.get(), rate};
    if (auto it = sounds_.find(key); it != sounds_.end()) {
        // Splicing moves the list node without invalidating iterators, so the stored `lru` stays
        // good.
        recentlyUsed_.splice(recentlyUsed_.begin(), recentlyUsed_, it->second->lru);
        return it->second.get();
    }
    const std::vector<int16_t>* samples = nullptr;
    try {
        samples = &clip->pcm();  // an effect's samples are read from its file when first played
    } catch (const AudioError& e) {
        // Nothing is kept after a failure, so the next start of the clip tries to read it again.
        Log::Warning(std::string("Sound: ") + e.what());
        return nullptr;
    }
    auto sound = std::make_unique<Sound>();
    Sound& s = *sound;
    s.clip = clip;
    const std::vector<int16_t>& in = *samples;
    const size_t channels = static_cast<size_t>(clip->channels()), frames = clip->frames();
    // This also keeps `frames - 1` below from wrapping around.
    if (frames == 0) return nullptr;
    if (rate == 100 && channels == 2 && clip->frequency() == kRate) {
        // Already the output's format: played from the clip's own samples.
        s.frames = in.data();
        // `pcm` stays empty here, so this sound adds nothing to the baked bytes; it still counts
        // towards the limit on sounds.
        s.frameCount = in.size() / 2;
    } else {
        // Clip frames per output frame. Pitch 2 at the output's rate gives a step of 2, so 1000
        // frames become 500; the same pitch on a clip at half that rate gives a step of 1.
        const double step = rate / 100.0 * clip->frequency() / kRate;
        const size_t outFrames = static_cast<size_t>(std::ceil(static_cast<double>(frames) / step));
        s.pcm.resize(outFrames * 2);
        // Both indices are clamped: a mono clip feeds its one channel to both sides, and the frame
        // after the last repeats the last.
        auto at = [&](size_t frame, size_t c) {
            return static_cast<float>(in[std::min(frame, frames - 1) * channels + std::min(c, channels - 1)]);
        };
        for (size_t i = 0; i < outFrames; ++i) {
            double pos = static_cast<double>(i) * step;
            size_t f = static_cast<size_t>(pos);
            float t = static_cast<float>(pos - static_cast<double>(f));
            for (size_t c = 0; c < 2; ++c) {
                // Linear interpolation: a quarter of the way from 100 to 200 gives 125.
                float v = at(f, c) + (at(f + 1, c) - at(f, c)) * t;
                s.pcm[i * 2 + c] = static_cast<int16_t>(std::lrint(std::clamp(v, -32768.0f, 32767.0f)));
            }
        }
        s.frames = s.pcm.data();
        s.frameCount = outFrames;
        bakedBytes_ += s.pcm.size() * sizeof(int16_t);
    }
    if (s.frameCount == 0) return nullptr;
    // The key goes into both the list and the map. Trim uses its map lookup unchecked, so the two
    // must always hold the same keys.
    recentlyUsed_.push_front(key);
    s.lru = recentlyUsed_.begin();
    Sound* out = sound.get();
    sounds_[key] = std::move(sound);
    return out;
}

// Frees the least recently used sounds that no channel plays until the rest fit.
void MixerAudioDevice::Trim() {
    // Walks from the least recently used end towards the front. Erasing returns the following
    // entry, so the next step back lands on the one before it. If the remaining sounds are all
    // playing, the limits stay exceeded.
    for (auto it = recentlyUsed_.end();
         (bakedBytes_ > kBakedBytesLimit || sounds_.size() > kSoundsLimit) && it != recentlyUsed_.begin();) {
        --it;
        auto found = sounds_.find(*it);
        Sound& s = *found->second;
        // The mixer reads these samples from the audio thread, so freeing them now would leave a
        // channel with a dangling pointer.
        if (s.playing > 0) continue;
        bakedBytes_ -= s.pcm.size() * sizeof(int16_t);
        it = recentlyUsed_.erase(it);
        sounds_.erase(found);
    }
}

void MixerAudioDevice::StartStream(const VoiceRecord& record, const AudioClipPtr& clip) {
    // The old music stops before the new file is opened, so a failed open leaves no music playing.
    StopStream();  // one music stream at a time: the newest is heard
    std::unique_ptr<MusicStream> music;
    try {
        music = std::make_unique<MusicStream>(clip->streamPath(), clip->streamOffset(), clip->channels(),
                                              clip->frames(), clip->frequency(), record.loop);
    } catch (const AudioError& e) {
        Log::Warning("Sound: cannot stream " + clip->streamPath() + ": " + e.what());
        return;
    }
    // The file was opened before taking the lock, so slow disk access does not hold up the audio
    // callback.
    MixerLock lock(output_);
    mix_.PlayMusic(std::move(music), MixerVolume(record));
    musicVoice_ = record.voice;
}

void MixerAudioDevice::StopStream() {
    // A stream that has run out still counts as held until its voice ends or another stream
    // replaces it.
    if (!musicVoice_) return;
    {
        MixerLock lock(output_);
        mix_.StopMusic();
    }
    musicVoice_ = 0;
}

void MixerAudioDevice::OnStart(const VoiceRecord& record, const AudioClipPtr& clip) {
    if (clip->streamed()) {
        StartStream(record, clip);
        return;
    }
    Sound* sound = SoundFor(clip, record.pitch);
    if (!sound) return;
    int channel = -1;
    {
        // Only the mixer is shared with the audio thread. The maps below belong to the game's
        // side, so the lock can end before they are updated.
        MixerLock lock(output_);
        channel = mix_.Play(sound->frames, sound->frameCount, record.loop, MixerVolume(record));
    }
    if (channel >= 0) {
        // Without this, the earlier voice would still map to the channel, and its OnEnd would halt
        // the new sound.
        ReleaseChannel(channel);  // a channel that played out on its own before its voice ended
        voiceOnChannel_[channel] = record.voice;
        channelOfVoice_[record.voice] = channel;
        soundOnChannel_[channel] = sound;
        // Counted before Trim runs, so the sound just started cannot be the one freed.
        ++sound->playing;
    }
    // Every channel busy: tracked, but not heard.
    Trim();
}

// Forgets who holds a channel; a channel nobody holds is fine. The channel must already be silent,
// because once the count reaches 0 Trim may free the samples.
void MixerAudioDevice::ReleaseChannel(int channel) {
    if (auto v = voiceOnChannel_.find(channel); v != voiceOnChannel_.end()) {
        channelOfVoice_.erase(v->second);
        voiceOnChannel_.erase(v);
    }
    if (auto s = soundOnChannel_.find(channel); s != soundOnChannel_.end()) {
        --s->second->playing;
        soundOnChannel_.erase(s);
    }
}

void MixerAudioDevice::OnEnd(const VoiceRecord& record) {
    if (record.voice == musicVoice_) {
        StopStream();
        return;
    }
    // A voice has no channel when all were busy at its start, its clip could not be read, or its
    // channel has since passed to another voice.
    int channel = ChannelOf(record.voice);
    if (channel < 0) return;
    {
        MixerLock lock(output_);
        mix_.Halt(channel);
    }
    ReleaseChannel(channel);
}

void MixerAudioDevice::OnChange(const VoiceRecord& record) {
    // Volume and mute change at once; a new pitch or loop is heard from the voice's next start.
    MixerLock lock(output_);
    // Music is checked first because its voice has no entry among the channels.
    if (record.voice == musicVoice_) {
        mix_.SetMusicVolume(MixerVolume(record));
        return;
    }
    int channel = ChannelOf(record.voice);
    if (channel >= 0) mix_.SetVolume(channel, MixerVolume(record));
}

int MixerAudioDevice::ChannelOf(int voice) const {
    auto it = channelOfVoice_.find(voice);
    return it == channelOfVoice_.end() ? -1 : it->second;
}

int MixerAudioDevice::ChannelVolume(int voice) const {
    int channel = ChannelOf(voice);
    if (channel < 0) return -1;
    MixerLock lock(output_);
    return mix_.Volume(channel);
}

// Counts what the mixer is sounding. A channel that played out is not counted, even while its
// voice still holds it in the maps.
int MixerAudioDevice::ChannelsPlaying() const {
    MixerLock lock(output_);
    return mix_.Playing();
}

void LogMixerAudioOutput() {
    // SDL returns null when no audio driver is initialised.
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Write(std::string("Sound: mixed by the game, out through SDL's ") + (driver ? driver : "?") + " driver");
}

bool InstallMixerAudio() {
    try {
        // If the constructor throws, SetDevice is not reached and the current device stays.
        Audio::SetDevice(std::make_unique<MixerAudioDevice>());
    } catch (const std::exception& e) {
        Log::Warning(std::string("Sound: ") + e.what() + "; the game plays silently");
        return false;
    }
    LogMixerAudioOutput();
    return true;
}

void RemoveMixerAudio() {
    // Acts only when the current device is this kind, so another device is left alone.
    if (dynamic_cast<MixerAudioDevice*>(&Audio::Device())) Audio::SetDevice(nullptr);
}

}  // namespace engine::sdl
