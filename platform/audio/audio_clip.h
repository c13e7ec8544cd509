// A sound clip: a name and its sample frames at 44.1 kHz, mono or stereo, kept as floats.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;

    AudioClip() = default;
    // `samples` are interleaved frames of `channels` (1 or 2) values in [-1, 1].
    AudioClip(std::string name, int channels, std::vector<float> samples, int sampleRate = kSampleRate);
    // The same from 16-bit integer samples.
    static AudioClip FromInt16(std::string name, int channels, const std::vector<int16_t>& samples,
                               int sampleRate = kSampleRate);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return sampleRate_; }
    size_t frames() const { return channels_ > 0 ? samples_.size() / static_cast<size_t>(channels_) : 0; }
    // Seconds.
    double length() const { return sampleRate_ > 0 ? static_cast<double>(frames()) / sampleRate_ : 0; }
    const std::vector<float>& samples() const { return samples_; }
    // The samples as 16-bit integers, interleaved like samples().
    std::vector<int16_t> ToInt16() const;
    // The largest absolute sample value.
    float Peak() const;
    // Root mean square over all samples.
    float Rms() const;

private:
    std::string name_;
    int channels_ = 1;
    int sampleRate_ = kSampleRate;
    std::vector<float> samples_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
