#pragma once
#include <cstdint>

namespace Engine {

// The engine's uniform random numbers. A seed gives the same sequence on every machine and
// standard library: the generator is the standard 32-bit Mersenne Twister and the mapping to
// ranges is our own (the standard distributions differ between libraries). Seeded from the
// system at start-up. Main thread only.
class Random {
public:
    static void InitState(uint32_t seed);
    // Uniform in [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform in [minInclusive, maxInclusive]; the bounds may come in either order.
    static float Range(float minInclusive, float maxInclusive);
    // Uniform in [0, 1], both ends included.
    static float value();
};

}  // namespace Engine
