#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace Engine::Sdl {

// A distribution of frame times in milliseconds, kept as a histogram of 0.1 ms bins up to
// kMaxMs (longer times share the last bin; the worst is kept exactly), so recording a frame
// costs nothing and a whole session fits in a fixed size.
class FrameTimes {
public:
    static constexpr double kBinMs = 0.1;
    static constexpr int kBins = 1000;  // 0 .. 100 ms
    void Add(double ms);
    void Clear() { *this = FrameTimes(); }
    int64_t count() const { return m_count; }
    // The time below which `fraction` of the frames lie (the upper edge of its bin).
    double Percentile(double fraction) const;
    double median() const { return Percentile(0.5); }
    double worst() const { return m_worst; }
    // Frames longer than `ms`.
    int64_t Over(double ms) const;
    // "median 1.2 ms, p99 3.4 ms, worst 8.0 ms, 0 over 16.7 ms"
    std::string Summary(double overMs) const;

private:
    std::array<int64_t, kBins> m_bins{};
    int64_t m_count = 0;
    double m_worst = 0;
};

}  // namespace Engine::Sdl
