#include "engine/sdl/FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Engine::Sdl {

void FrameTimes::Add(double ms) {
    if (!(ms >= 0)) ms = 0;
    const int bin = std::min(kBins - 1, int(ms / kBinMs));
    ++m_bins[size_t(bin)];
    ++m_count;
    m_worst = std::max(m_worst, ms);
}

double FrameTimes::Percentile(double fraction) const {
    if (m_count == 0) return 0;
    const int64_t rank = std::max<int64_t>(1, int64_t(std::ceil(fraction * double(m_count))));
    int64_t seen = 0;
    for (int i = 0; i < kBins; ++i) {
        seen += m_bins[size_t(i)];
        if (seen >= rank) return std::min(m_worst, double(i + 1) * kBinMs);
    }
    return m_worst;
}

int64_t FrameTimes::Over(double ms) const {
    // Whole bins above the threshold, plus the frames of the threshold's own bin that are not
    // provably below it: the bin of 16.6..16.7 ms counts nothing over 16.7.
    int64_t n = 0;
    for (int i = 0; i < kBins; ++i)
        if (double(i) * kBinMs >= ms - 1e-9) n += m_bins[size_t(i)];
    return n;
}

std::string FrameTimes::Summary(double overMs) const {
    char line[160];
    std::snprintf(line, sizeof line, "median %.1f ms, p99 %.1f ms, worst %.1f ms, %lld over %.1f ms", median(),
                  Percentile(0.99), worst(), static_cast<long long>(Over(overMs)), overMs);
    return line;
}

}  // namespace Engine::Sdl
