/*
 * Draws random integers and floats from one shared generator, so a seed fixes the sequence for all
 * callers together and each draw shifts the next.
 */
#include "platform/random.h"

namespace engine {

std::mt19937_64& Random::Engine() {
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}

void Random::InitState(uint64_t seed) {
    Engine().seed(seed);
}

int Random::RangeInclusive(int a, int b) {
    if (b < a) return a;
    return std::uniform_int_distribution<int>(a, b)(Engine());
}

// Excludes b. The test also keeps b - 1 from overflowing.
int Random::Range(int a, int b) {
    return b <= a ? a : RangeInclusive(a, b - 1);
}

float Random::Range(float a, float b) {
    if (b <= a) return a;
    // Draw on a fine integer grid so that both ends can come up.
    constexpr uint32_t kSteps = 1u << 24;
    // Both 0 and kSteps can be drawn, and floats hold these integers exactly, so the fraction
    // reaches 0 and 1.
    uint32_t k = std::uniform_int_distribution<uint32_t>(0, kSteps)(Engine());
    return a + (b - a) * (static_cast<float>(k) / static_cast<float>(kSteps));
}

float Random::Value() {
    return Range(0.0f, 1.0f);
}

}  // namespace engine
