// Shared set-up for the audio tests: a fresh world and silent device, an empty clip library,
// clips made in code, and recipes written into the test's own content folder.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_library.h"
#include "tests/platform/core_fixture.h"

namespace audiotest {

constexpr float kFrame = 1.0f / 60.0f;

// A sine clip of that length, added to the library under `name`.
inline engine::AudioClipPtr MakeClip(const std::string& name, double seconds, float freq = 440) {
    size_t frames = static_cast<size_t>(std::llround(seconds * engine::AudioClip::kSampleRate));
    std::vector<float> samples(frames);
    for (size_t i = 0; i < frames; ++i)
        samples[i] = 0.5f * static_cast<float>(
                                std::sin(2 * 3.141592653589793 * freq * i / engine::AudioClip::kSampleRate));
    engine::AudioLibrary::Add(engine::AudioClip(name, 1, std::move(samples)));
    return engine::AudioLibrary::Clip(name);
}

// Measurements on the first channel of a clip between two times (seconds).
struct Span {
    const engine::AudioClip& clip;
    double from = 0, to = 1e9;
    size_t Begin() const { return std::min(clip.frames(), static_cast<size_t>(from * clip.frequency())); }
    size_t End() const { return std::min(clip.frames(), static_cast<size_t>(to * clip.frequency())); }
    float At(size_t frame) const { return clip.Sample(frame * static_cast<size_t>(clip.channels())); }

    double Rms() const {
        double sum = 0;
        size_t b = Begin(), e = End();
        for (size_t i = b; i < e; ++i) sum += static_cast<double>(At(i)) * At(i);
        return e > b ? std::sqrt(sum / static_cast<double>(e - b)) : 0;
    }
    // Sign changes per second; about twice the frequency of a pure tone.
    double CrossingRate() const {
        size_t b = Begin(), e = End(), n = 0;
        for (size_t i = b + 1; i < e; ++i) n += (At(i - 1) < 0) != (At(i) < 0);
        return e > b ? n * static_cast<double>(clip.frequency()) / static_cast<double>(e - b) : 0;
    }
    // Mean power at one frequency (Goertzel over a Hann window, so that strong tones nearby do
    // not leak into it), comparable between frequencies of one span.
    double PowerAt(double hz) const {
        double w = 2 * 3.141592653589793 * hz / clip.frequency(), c = 2 * std::cos(w), s1 = 0, s2 = 0;
        size_t b = Begin(), e = End();
        if (e <= b + 1) return 0;
        double n = static_cast<double>(e - b), weights = 0;
        for (size_t i = b; i < e; ++i) {
            double hann = 0.5 - 0.5 * std::cos(2 * 3.141592653589793 * static_cast<double>(i - b) / (n - 1));
            weights += hann;
            double s0 = hann * At(i) + c * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        return (s1 * s1 + s2 * s2 - c * s1 * s2) / (weights * weights);
    }
    // The share of the span's power below `hz`, from a 64-band Goertzel scan up to 11 kHz.
    double ShareBelow(double hz) const {
        double below = 0, all = 0;
        for (int k = 1; k <= 64; ++k) {
            double f = 11000.0 * std::pow(k / 64.0, 2.0);  // denser at the low end
            double weight = 11000.0 * (std::pow(k / 64.0, 2.0) - std::pow((k - 1) / 64.0, 2.0));
            double p = PowerAt(f) * weight;
            all += p;
            if (f < hz) below += p;
        }
        return all > 0 ? below / all : 0;
    }
};

class AudioTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        engine::Audio::SetDevice(nullptr);
        engine::AudioLibrary::Clear();
    }
    void TearDown() override {
        CoreTest::TearDown();
        engine::Audio::SetDevice(nullptr);
        engine::AudioLibrary::Clear();
    }
    static engine::VoiceTracker& Device() { return engine::Audio::Voices(); }
    // Runs frames of 1/60 s covering `seconds` of game time.
    static void Run(double seconds) {
        coretest::RunFrames(static_cast<int>(std::lround(seconds * 60)), kFrame);
    }
    void WriteRecipe(const std::string& name, const std::string& text) const {
        WriteFile("sounds/" + name + ".json", text);
    }
};

}  // namespace audiotest
