// The building blocks of synthesis: a table sine, band-limited oscillators, seeded noise and
// one- and two-pole filters. All of it is deterministic for a given seed.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/audio/synth/recipe.h"

namespace engine::synth {

constexpr double kPi = 3.14159265358979323846;

// A sine period in kSineTableSize steps, with the first value repeated at the end.
constexpr int kSineTableSize = 4096;
extern const float* const kSineTable;

// sin(2π·turns) for turns in [0, 1), from the table with linear interpolation.
inline float SinTurns(double turns) {
    double x = turns * kSineTableSize;
    int i = static_cast<int>(x);
    if (i < 0 || i >= kSineTableSize) {
        x -= std::floor(turns) * kSineTableSize;
        i = static_cast<int>(x);
        i = i < 0 ? 0 : (i >= kSineTableSize ? kSineTableSize - 1 : i);
    }
    float f = static_cast<float>(x - i);
    return kSineTable[i] + (kSineTable[i + 1] - kSineTable[i]) * f;
}

// An oscillator driven by a phase in turns; saw and square use PolyBLEP against aliasing.
class Oscillator {
public:
    Oscillator(Wave wave, float duty) : wave_(wave), duty_(duty) {}
    // Fills `out` with `n` samples, sample i advancing by inc[i] turns (frequency / sample rate).
    void Block(const double* inc, float* out, size_t n) {
        double p = phase_;
        switch (wave_) {
            case Wave::Sine:
                for (size_t i = 0; i < n; ++i) {
                    out[i] = SinTurns(p);
                    p = Wrap(p + inc[i]);
                }
                break;
            case Wave::Saw:
                for (size_t i = 0; i < n; ++i) {
                    out[i] = static_cast<float>(2.0 * p - 1.0 - Blep(p, inc[i]));
                    p = Wrap(p + inc[i]);
                }
                break;
            case Wave::Square:
                for (size_t i = 0; i < n; ++i) {
                    double v = (p < duty_ ? 1.0 : -1.0) + Blep(p, inc[i]);
                    double q = p - duty_;
                    v -= Blep(q < 0 ? q + 1.0 : q, inc[i]);
                    out[i] = static_cast<float>(v);
                    p = Wrap(p + inc[i]);
                }
                break;
            case Wave::Triangle:
                for (size_t i = 0; i < n; ++i) {
                    out[i] = static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
                    p = Wrap(p + inc[i]);
                }
                break;
            default:
                for (size_t i = 0; i < n; ++i) out[i] = 0;
        }
        phase_ = p;
    }

private:
    static double Wrap(double p) { return p >= 1.0 ? p - std::floor(p) : p; }
    static double Blep(double t, double dt) {
        if (dt <= 0) return 0;
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0;
        }
        if (t > 1.0 - dt) {
            t = (t - 1.0) / dt;
            return t * t + t + t + 1.0;
        }
        return 0;
    }
    Wave wave_;
    double duty_;
    double phase_ = 0;
};

// White noise from xorshift64*, and pink noise from it through Paul Kellet's filter.
class Noise {
public:
    explicit Noise(uint64_t seed) : state_(Mix(seed) | 1) {}
    float White() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        uint64_t r = state_ * 2685821657736338717ull;
        return static_cast<float>(static_cast<double>(r >> 11) * (2.0 / 9007199254740992.0) - 1.0);
    }
    float Pink() {
        float w = White();
        b_[0] = 0.99886f * b_[0] + w * 0.0555179f;
        b_[1] = 0.99332f * b_[1] + w * 0.0750759f;
        b_[2] = 0.96900f * b_[2] + w * 0.1538520f;
        b_[3] = 0.86650f * b_[3] + w * 0.3104856f;
        b_[4] = 0.55000f * b_[4] + w * 0.5329522f;
        b_[5] = -0.7616f * b_[5] - w * 0.0168980f;
        float out = b_[0] + b_[1] + b_[2] + b_[3] + b_[4] + b_[5] + b_[6] + w * 0.5362f;
        b_[6] = w * 0.115926f;
        return out * 0.11f;
    }
    // splitmix64: spreads nearby seeds apart.
    static uint64_t Mix(uint64_t x) {
        x += 0x9e3779b97f4a7c15ull;
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
        return x ^ (x >> 31);
    }

private:
    uint64_t state_;
    std::array<float, 7> b_{};
};

// One filter of a recipe: one pole (6 dB per octave) or two poles (a biquad, 12 dB per octave).
class FilterStage {
public:
    FilterStage(const Filter& filter, int sampleRate) : filter_(filter), rate_(sampleRate) {
        SetCutoff(filter.cutoff);
    }
    void SetCutoff(float cutoff);
    // Filters the block in place; the state lives in locals for the loop.
    void ProcessBlock(float* buf, size_t n) {
        if (filter_.poles == 1) {
            float a = a_, low = low_, band = band_;
            switch (filter_.type) {
                case FilterType::LowPass:
                    for (size_t i = 0; i < n; ++i) buf[i] = low += a * (buf[i] - low);
                    break;
                case FilterType::HighPass:
                    for (size_t i = 0; i < n; ++i) {
                        low += a * (buf[i] - low);
                        buf[i] -= low;
                    }
                    break;
                case FilterType::BandPass:
                    // A high pass into a low pass at the same corner meets at half level there;
                    // doubling brings the centre of the band back up to the input's level.
                    for (size_t i = 0; i < n; ++i) {
                        low += a * (buf[i] - low);
                        band += a * (buf[i] - low - band);
                        buf[i] = 2.0f * band;
                    }
                    break;
            }
            low_ = low, band_ = band;
            return;
        }
        float b0 = b0_, b1 = b1_, b2 = b2_, a1 = a1_, a2 = a2_, z1 = z1_, z2 = z2_;
        for (size_t i = 0; i < n; ++i) {
            float x = buf[i];
            float y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            buf[i] = y;
        }
        z1_ = z1, z2_ = z2;
    }
    const Filter& filter() const { return filter_; }

private:
    Filter filter_;
    int rate_;
    float a_ = 1, low_ = 0, band_ = 0;
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};

}  // namespace engine::synth
