#include "engine/random/Random.h"

#include <algorithm>
#include <random>

namespace Engine {
namespace {

std::mt19937& Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

}  // namespace

void Random::InitState(uint32_t seed) { Generator().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));  // 1 .. 2^32 - 1
    // Draws at or above the last whole multiple of span would favour the low values: redraw.
    const uint64_t limit = (uint64_t(1) << 32) / span * span;
    uint64_t draw;
    do draw = Generator()();
    while (draw >= limit);
    return int(int64_t(minInclusive) + int64_t(draw % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
    float t = value();
    float r = minInclusive + (maxInclusive - minInclusive) * t;
    // Rounding may step just past a bound.
    return std::clamp(r, std::min(minInclusive, maxInclusive), std::max(minInclusive, maxInclusive));
}

float Random::value() { return float(double(Generator()()) / 4294967295.0); }

}  // namespace Engine
