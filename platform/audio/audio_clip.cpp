#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), channels_(channels), sampleRate_(sampleRate), samples_(std::move(samples)) {
    if (channels_ != 1 && channels_ != 2)
        throw std::invalid_argument("clip '" + name_ + "': channels must be 1 or 2");
    if (sampleRate_ <= 0) throw std::invalid_argument("clip '" + name_ + "': sample rate must be positive");
    if (samples_.size() % static_cast<size_t>(channels_) != 0)
        throw std::invalid_argument("clip '" + name_ + "': sample count is not a whole number of frames");
}

AudioClip AudioClip::FromInt16(std::string name, int channels, const std::vector<int16_t>& samples,
                               int sampleRate) {
    std::vector<float> f(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) f[i] = static_cast<float>(samples[i]) / 32768.0f;
    return AudioClip(std::move(name), channels, std::move(f), sampleRate);
}

std::vector<int16_t> AudioClip::ToInt16() const {
    std::vector<int16_t> out(samples_.size());
    for (size_t i = 0; i < samples_.size(); ++i) {
        float s = std::clamp(samples_[i], -1.0f, 1.0f);
        out[i] = static_cast<int16_t>(std::lrint(s * 32767.0f));
    }
    return out;
}

float AudioClip::Peak() const {
    float peak = 0;
    for (float s : samples_) peak = std::max(peak, std::fabs(s));
    return peak;
}

float AudioClip::Rms() const {
    if (samples_.empty()) return 0;
    double sum = 0;
    for (float s : samples_) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples_.size())));
}

}  // namespace engine
