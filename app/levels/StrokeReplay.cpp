/*
 * Turns a stroke's samples into timed touch events and prints each as one JSON line.
 */
#include "app/levels/StrokeReplay.h"

#include <cmath>
#include <cstdio>

namespace LevelTool {

std::vector<StrokeReplay::Event> StrokeReplay::Events(const SolvedStroke& stroke, double startTime) {
    std::vector<Event> out;
    // Also keeps `back()` below from being called on an empty list.
    if (stroke.samples.empty()) return out;
    // Whole frames from the first frame, so every line falls on a frame of its own.
    const long long first = std::llround(startTime * kFrameRate);
    // A start of 0.5 is frame 30, so sample 1 is frame 31: 31 / 60 = 0.51666..., cut to 0.5166.
    // Rounding to 0.5167 would fall after the frame's time.
    auto timeOf = [&](size_t i) { return std::floor(double(first + (long long)i) / kFrameRate * 1e4) / 1e4; };
    for (size_t i = 0; i < stroke.samples.size(); ++i) out.push_back({timeOf(i), i == 0 ? "down" : "move", stroke.samples[i]});
    // The lift repeats the last position, one frame later.
    out.push_back({timeOf(stroke.samples.size()), "up", stroke.samples.back()});
    return out;
}

std::string StrokeReplay::JsonLine(const Event& e) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "{\"t\": %.4f, \"type\": \"%s\", \"x\": %.3f, \"y\": %.3f}", e.t, e.type,
                  double(e.position.x), double(e.position.y));
    return buf;
}

std::string StrokeReplay::Json(const SolvedStroke& stroke, double startTime) {
    std::string out;
    for (const Event& e : Events(stroke, startTime)) out += JsonLine(e) + "\n";
    return out;
}

}  // namespace LevelTool
