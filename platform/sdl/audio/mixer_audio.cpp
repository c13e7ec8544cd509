// Voices onto SDL2_mixer channels and the music stream.
#include "platform/sdl/audio/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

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
}  // namespace

MixerAudioDevice::MixerAudioDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw std::runtime_error(std::string("no audio subsystem: ") + SDL_GetError());
    // No format changes allowed: SDL converts for the card, the clips stay as rendered.
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        std::string why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw std::runtime_error("no audio output: " + why);
    }
    Mix_AllocateChannels(kFirstChannels);
    voices_.SetListener(this);
}

MixerAudioDevice::~MixerAudioDevice() {
    voices_.SetListener(nullptr);
    Mix_HaltChannel(-1);
    StopStream();
    for (auto& [key, sound] : sounds_) Mix_FreeChunk(sound->chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

MixerAudioDevice::Sound* MixerAudioDevice::SoundFor(const AudioClipPtr& clip, float pitch) {
    // Pitch is baked into the samples, to the hundredth.
    int rate = std::max(1, static_cast<int>(std::lround(pitch * 100)));
    SoundKey key{clip.get(), rate};
    if (auto it = sounds_.find(key); it != sounds_.end()) {
        recentlyUsed_.splice(recentlyUsed_.begin(), recentlyUsed_, it->second->lru);
        return it->second.get();
    }
    const std::vector<int16_t>* samples = nullptr;
    try {
        samples = &clip->pcm();  // an effect's samples are read from its file when first played
    } catch (const AudioError& e) {
        Log::Warning(std::string("Sound: ") + e.what());
        return nullptr;
    }
    auto sound = std::make_unique<Sound>();
    Sound& s = *sound;
    s.clip = clip;
    const std::vector<int16_t>& in = *samples;
    const size_t channels = static_cast<size_t>(clip->channels()), frames = clip->frames();
    if (frames == 0) return nullptr;
    if (rate == 100 && channels == 2 && clip->frequency() == kRate) {
        // Already the output's format: played from the clip's own samples.
        s.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(in.data())),
                                    static_cast<Uint32>(in.size() * sizeof(int16_t)));
    } else {
        const double step = rate / 100.0 * clip->frequency() / kRate;
        const size_t outFrames = static_cast<size_t>(std::ceil(static_cast<double>(frames) / step));
        s.pcm.resize(outFrames * 2);
        auto at = [&](size_t frame, size_t c) {
            return static_cast<float>(in[std::min(frame, frames - 1) * channels + std::min(c, channels - 1)]);
        };
        for (size_t i = 0; i < outFrames; ++i) {
            double pos = static_cast<double>(i) * step;
            size_t f = static_cast<size_t>(pos);
            float t = static_cast<float>(pos - static_cast<double>(f));
            for (size_t c = 0; c < 2; ++c) {
                float v = at(f, c) + (at(f + 1, c) - at(f, c)) * t;
                s.pcm[i * 2 + c] = static_cast<int16_t>(std::lrint(std::clamp(v, -32768.0f, 32767.0f)));
            }
        }
        s.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(s.pcm.data()),
                                    static_cast<Uint32>(s.pcm.size() * sizeof(int16_t)));
        bakedBytes_ += s.pcm.size() * sizeof(int16_t);
    }
    if (!s.chunk) return nullptr;
    recentlyUsed_.push_front(key);
    s.lru = recentlyUsed_.begin();
    Sound* out = sound.get();
    sounds_[key] = std::move(sound);
    return out;
}

// Frees the least recently used sounds that no channel plays until the rest fit.
void MixerAudioDevice::Trim() {
    for (auto it = recentlyUsed_.end();
         (bakedBytes_ > kBakedBytesLimit || sounds_.size() > kSoundsLimit) && it != recentlyUsed_.begin();) {
        --it;
        auto found = sounds_.find(*it);
        Sound& s = *found->second;
        if (s.playing > 0) continue;
        Mix_FreeChunk(s.chunk);
        bakedBytes_ -= s.pcm.size() * sizeof(int16_t);
        it = recentlyUsed_.erase(it);
        sounds_.erase(found);
    }
}

void MixerAudioDevice::StartStream(const VoiceRecord& record, const AudioClipPtr& clip) {
    StopStream();  // one music stream at a time: the newest is heard
    music_ = Mix_LoadMUS(clip->streamPath().c_str());
    if (!music_) {
        Log::Warning("Sound: cannot stream " + clip->streamPath() + ": " + Mix_GetError());
        return;
    }
    if (Mix_PlayMusic(music_, record.loop ? -1 : 1) != 0) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
        return;
    }
    musicVoice_ = record.voice;
    Mix_VolumeMusic(record.muted ? 0 : static_cast<int>(std::lround(record.volume * MIX_MAX_VOLUME)));
}

void MixerAudioDevice::StopStream() {
    if (!music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
    musicVoice_ = 0;
}

void MixerAudioDevice::OnStart(const VoiceRecord& record, const AudioClipPtr& clip) {
    if (clip->streamed()) {
        StartStream(record, clip);
        return;
    }
    Sound* sound = SoundFor(clip, record.pitch);
    if (!sound) return;
    int loops = record.loop ? -1 : 0;
    int channel = Mix_PlayChannel(-1, sound->chunk, loops);
    if (channel < 0) {
        int have = Mix_AllocateChannels(-1);
        if (have < kMaxChannels) {
            Mix_AllocateChannels(std::min(kMaxChannels, have * 2));
            channel = Mix_PlayChannel(-1, sound->chunk, loops);
        }
    }
    if (channel >= 0) {
        ReleaseChannel(channel);  // a channel that played out on its own before its voice ended
        voiceOnChannel_[channel] = record.voice;
        channelOfVoice_[record.voice] = channel;
        soundOnChannel_[channel] = sound;
        ++sound->playing;
        ApplyVolume(channel, record);
    }
    // Every channel busy: tracked, but not heard.
    Trim();
}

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
    int channel = ChannelOf(record.voice);
    if (channel < 0) return;
    ReleaseChannel(channel);
    Mix_HaltChannel(channel);
}

void MixerAudioDevice::OnChange(const VoiceRecord& record) {
    // Volume and mute change at once; a new pitch or loop is heard from the voice's next start.
    if (record.voice == musicVoice_) {
        Mix_VolumeMusic(record.muted ? 0 : static_cast<int>(std::lround(record.volume * MIX_MAX_VOLUME)));
        return;
    }
    int channel = ChannelOf(record.voice);
    if (channel >= 0) ApplyVolume(channel, record);
}

void MixerAudioDevice::ApplyVolume(int channel, const VoiceRecord& record) {
    Mix_Volume(channel, record.muted ? 0 : static_cast<int>(std::lround(record.volume * MIX_MAX_VOLUME)));
}

int MixerAudioDevice::ChannelOf(int voice) const {
    auto it = channelOfVoice_.find(voice);
    return it == channelOfVoice_.end() ? -1 : it->second;
}

int MixerAudioDevice::ChannelVolume(int voice) const {
    int channel = ChannelOf(voice);
    return channel < 0 ? -1 : Mix_Volume(channel, -1);
}

int MixerAudioDevice::ChannelsPlaying() const {
    return Mix_Playing(-1);
}

bool InstallMixerAudio() {
    try {
        Audio::SetDevice(std::make_unique<MixerAudioDevice>());
    } catch (const std::exception& e) {
        Log::Warning(std::string("Sound: ") + e.what() + "; the game plays silently");
        return false;
    }
    Log::Write("Sound: SDL2_mixer on " +
               std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?"));
    return true;
}

void RemoveMixerAudio() {
    if (dynamic_cast<MixerAudioDevice*>(&Audio::Device())) Audio::SetDevice(nullptr);
}

}  // namespace engine::sdl
