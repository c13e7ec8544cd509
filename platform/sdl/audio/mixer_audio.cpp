#include "platform/sdl/audio/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/audio/audio.h"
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
}

MixerAudioDevice::~MixerAudioDevice() {
    Mix_HaltChannel(-1);
    for (auto& [key, sound] : sounds_) Mix_FreeChunk(sound->chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

MixerAudioDevice::Sound& MixerAudioDevice::SoundFor(const AudioClipPtr& clip, float pitch) {
    // Pitch is baked into the samples, to the hundredth.
    int rate = std::max(1, static_cast<int>(std::lround(pitch * 100)));
    auto& slot = sounds_[{clip.get(), rate}];
    if (slot) return *slot;
    slot = std::make_unique<Sound>();
    Sound& s = *slot;
    s.clip = clip;
    const std::vector<float>& in = clip->samples();
    const size_t channels = static_cast<size_t>(clip->channels()), frames = clip->frames();
    const double step = rate / 100.0 * clip->frequency() / kRate;
    const size_t outFrames =
        frames > 0 ? static_cast<size_t>(std::ceil(static_cast<double>(frames) / step)) : 0;
    s.pcm.resize(outFrames * 2);
    auto at = [&](size_t frame, size_t c) {
        return in[std::min(frame, frames - 1) * channels + std::min(c, channels - 1)];
    };
    for (size_t i = 0; i < outFrames; ++i) {
        double pos = static_cast<double>(i) * step;
        size_t f = static_cast<size_t>(pos);
        float t = static_cast<float>(pos - static_cast<double>(f));
        for (size_t c = 0; c < 2; ++c) {
            float v = at(f, c) + (at(f + 1, c) - at(f, c)) * t;
            s.pcm[i * 2 + c] = static_cast<int16_t>(std::lrint(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
        }
    }
    s.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(s.pcm.data()),
                                static_cast<Uint32>(s.pcm.size() * sizeof(int16_t)));
    return s;
}

void MixerAudioDevice::OnStart(const VoiceRecord& record, const AudioClipPtr& clip) {
    Sound& sound = SoundFor(clip, record.pitch);
    if (!sound.chunk || sound.pcm.empty()) return;
    int loops = record.loop ? -1 : 0;
    int channel = Mix_PlayChannel(-1, sound.chunk, loops);
    if (channel < 0) {
        int have = Mix_AllocateChannels(-1);
        if (have < kMaxChannels) {
            Mix_AllocateChannels(std::min(kMaxChannels, have * 2));
            channel = Mix_PlayChannel(-1, sound.chunk, loops);
        }
    }
    if (channel < 0) return;  // every channel is busy: tracked, but not heard
    if (auto old = voiceOnChannel_.find(channel); old != voiceOnChannel_.end())
        channelOfVoice_.erase(old->second);
    voiceOnChannel_[channel] = record.voice;
    channelOfVoice_[record.voice] = channel;
    ApplyVolume(channel, record);
}

void MixerAudioDevice::OnEnd(const VoiceRecord& record) {
    int channel = ChannelOf(record.voice);
    if (channel < 0) return;
    channelOfVoice_.erase(record.voice);
    voiceOnChannel_.erase(channel);
    Mix_HaltChannel(channel);
}

void MixerAudioDevice::OnChange(const VoiceRecord& record) {
    // Volume and mute change at once; a new pitch or loop is heard from the voice's next start.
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
