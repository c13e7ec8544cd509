/*
 * Fills the sine table that SinTurns interpolates and turns a filter's cutoff into the
 * coefficients that ProcessBlock runs with.
 */
#include "platform/audio/synth/dsp.h"

#include <algorithm>

namespace engine::synth {
namespace {
const float* MakeSineTable() {
    static float table[kSineTableSize + 1];
    // The inclusive bound fills entry 4096, which SinTurns reads as `i + 1` when `i` is 4095.
    for (int i = 0; i <= kSineTableSize; ++i)
        table[i] = static_cast<float>(std::sin(2.0 * kPi * i / kSineTableSize));
    return table;
}
}  // namespace

const float* const kSineTable = MakeSineTable();

// Replaces coefficients and leaves the running state alone, so the cutoff can move between blocks.
void FilterStage::SetCutoff(float cutoff) {
    // Keeps the corner below half the sample rate: at 44100 Hz the ceiling is 19845.
    double fc = std::clamp(static_cast<double>(cutoff), 10.0, 0.45 * rate_);
    if (filter_.poles == 1) {
        a_ = static_cast<float>(1.0 - std::exp(-2.0 * kPi * fc / rate_));
        return;
    }
    double w = 2.0 * kPi * fc / rate_;
    double cosw = std::cos(w), alpha = std::sin(w) / (2.0 * filter_.q);
    double a0 = 1.0 + alpha;
    double b0 = 0, b1 = 0, b2 = 0;
    switch (filter_.type) {
        case FilterType::LowPass:
            b0 = (1 - cosw) / 2, b1 = 1 - cosw, b2 = (1 - cosw) / 2;
            break;
        case FilterType::HighPass:
            b0 = (1 + cosw) / 2, b1 = -(1 + cosw), b2 = (1 + cosw) / 2;
            break;
        case FilterType::BandPass:
            b0 = alpha, b1 = 0, b2 = -alpha;
            break;
    }
    b0_ = static_cast<float>(b0 / a0);
    b1_ = static_cast<float>(b1 / a0);
    b2_ = static_cast<float>(b2 / a0);
    a1_ = static_cast<float>(-2.0 * cosw / a0);
    a2_ = static_cast<float>((1.0 - alpha) / a0);
}

}  // namespace engine::synth
