// The one global random source. `--seed` makes a run reproducible; the game stores no seed.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static void InitState(uint64_t seed);
    // Uniform integer in [minInclusive, maxInclusive].
    static int RangeInclusive(int minInclusive, int maxInclusive);
    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform real in [min, max], both ends included.
    static float Range(float min, float max);
    // Uniform real in [0, 1].
    static float Value();
    // A chance roll: an integer from 1 to 100 that succeeds when it is at most `percent`.
    static bool Chance(int percent) { return RangeInclusive(1, 100) <= percent; }
    static std::mt19937_64& Engine();
};

}  // namespace engine
