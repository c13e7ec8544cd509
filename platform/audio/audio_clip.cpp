// Clip samples: conversion to 16 bits, and streamed and deferred clips read from their file on
// demand.
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <mutex>
#include <stdexcept>

#include "platform/audio/audio_error.h"

namespace engine {

// Keeps a clip's 16-bit samples either in `pcm_`, when they are handed in, or behind `stream_`,
// when they lie in a file. pcm() is the one way to both: for a file-backed clip it reads the whole
// sample block on the first call and keeps it. Copies of a clip share one Stream, so that read
// serves them all. samples(), Peak() and Rms() go through pcm() and therefore load even a clip
// that is meant to be streamed.
struct AudioClip::Stream {
    std::string path;
    size_t dataOffset = 0;
    bool playsFromFile = true;  // false: a deferred clip, played from memory once read
    std::once_flag loaded;
    // Set only after `pcm` is filled, so memoryBytes() can tell whether to look at `pcm` without
    // starting a read or touching it half way through one.
    std::atomic<bool> read{false};
    std::vector<int16_t> pcm;
};

AudioClip::AudioClip(std::string name, int channels, const std::vector<float>& samples, int sampleRate)
    : name_(std::move(name)), channels_(channels), sampleRate_(sampleRate) {
    // Has to come before the modulo below, which would divide by zero for 0 channels.
    Check();
    if (samples.size() % static_cast<size_t>(channels_) != 0)
        throw std::invalid_argument("clip '" + name_ + "': sample count is not a whole number of frames");
    pcm_.resize(samples.size());
    // 1.0 becomes 32767 and -1.0 becomes -32767; a value of 3.0 is clamped to 32767 instead of
    // overflowing 16 bits.
    for (size_t i = 0; i < samples.size(); ++i)
        pcm_[i] = static_cast<int16_t>(std::lrint(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    frames_ = pcm_.size() / static_cast<size_t>(channels_);
}

void AudioClip::Check() const {
    if (channels_ != 1 && channels_ != 2)
        throw std::invalid_argument("clip '" + name_ + "': channels must be 1 or 2");
    if (sampleRate_ <= 0) throw std::invalid_argument("clip '" + name_ + "': sample rate must be positive");
}

AudioClip AudioClip::FromInt16(std::string name, int channels, std::vector<int16_t> samples, int sampleRate) {
    AudioClip clip;
    clip.name_ = std::move(name);
    clip.channels_ = channels;
    clip.sampleRate_ = sampleRate;
    clip.Check();
    if (samples.size() % static_cast<size_t>(channels) != 0)
        throw std::invalid_argument("clip '" + clip.name_ +
                                    "': sample count is not a whole number of frames");
    clip.pcm_ = std::move(samples);
    clip.frames_ = clip.pcm_.size() / static_cast<size_t>(channels);
    return clip;
}

AudioClip AudioClip::FromFile(std::string name, int channels, size_t frames, int sampleRate, std::string path,
                              size_t dataOffset, bool playsFromFile) {
    AudioClip clip;
    clip.name_ = std::move(name);
    clip.channels_ = channels;
    clip.sampleRate_ = sampleRate;
    clip.Check();
    // The count is the caller's and the file is not opened here, so a wrong path or length shows
    // up only when pcm() reads.
    clip.frames_ = frames;
    clip.stream_ = std::make_shared<Stream>();
    clip.stream_->path = std::move(path);
    clip.stream_->dataOffset = dataOffset;
    clip.stream_->playsFromFile = playsFromFile;
    return clip;
}

AudioClip AudioClip::Streamed(std::string name, int channels, size_t frames, int sampleRate, std::string path,
                              size_t dataOffset) {
    return FromFile(std::move(name), channels, frames, sampleRate, std::move(path), dataOffset, true);
}

AudioClip AudioClip::Deferred(std::string name, int channels, size_t frames, int sampleRate, std::string path,
                              size_t dataOffset) {
    return FromFile(std::move(name), channels, frames, sampleRate, std::move(path), dataOffset, false);
}

bool AudioClip::streamed() const {
    return stream_ && stream_->playsFromFile;
}

const std::string& AudioClip::streamPath() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    return streamed() ? stream_->path : none;
}

size_t AudioClip::streamOffset() const {
    return streamed() ? stream_->dataOffset : 0;
}

const std::vector<int16_t>& AudioClip::pcm() const {
    if (!stream_) return pcm_;
    Stream& s = *stream_;
    // Threads that ask at the same time wait for a single read. If it throws, the flag stays unset
    // and the next call tries again.
    std::call_once(s.loaded, [&] {
        std::ifstream in(s.path, std::ios::binary);
        std::vector<int16_t> samples(frames_ * static_cast<size_t>(channels_));
        in.seekg(static_cast<std::streamoff>(s.dataOffset));
        in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
        // This one check covers a file that did not open, a failed seek and a file that ends too
        // early, since a short read also sets the fail state.
        if (!in) throw AudioError("sound '" + name_ + "': cannot read its samples from " + s.path);
        s.pcm = std::move(samples);
        s.read = true;
    });
    return s.pcm;
}

std::vector<float> AudioClip::samples() const {
    const auto& p = pcm();
    std::vector<float> out(p.size());
    for (size_t i = 0; i < p.size(); ++i) out[i] = static_cast<float>(p[i]) / 32768.0f;
    return out;
}

float AudioClip::Peak() const {
    int peak = 0;
    // Widened to int because 32768 does not fit in 16 bits; a sample of -32768 gives a peak of
    // exactly 1.0.
    for (int16_t s : pcm()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return static_cast<float>(peak) / 32768.0f;
}

float AudioClip::Rms() const {
    const auto& p = pcm();
    // An empty clip would otherwise divide zero by zero.
    if (p.empty()) return 0;
    double sum = 0;
    for (int16_t s : p) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(p.size())) / 32768.0);
}

size_t AudioClip::memoryBytes() const {
    return (pcm_.size() + (stream_ && stream_->read ? stream_->pcm.size() : 0)) * sizeof(int16_t);
}

}  // namespace engine
