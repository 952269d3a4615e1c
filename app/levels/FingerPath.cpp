#include "app/levels/FingerPath.h"

#include <algorithm>
#include <cmath>

namespace LevelTool {

namespace {

// Samples are kept to the precision a replay file writes (0.001 world units), so the stroke the
// model judged is the stroke the game is fed.
Engine::Vector2 AsWritten(double x, double y) {
    return {float(std::round(x * 1000.0) / 1000.0), float(std::round(y * 1000.0) / 1000.0)};
}

}  // namespace

void FingerPath::Start(Engine::Vector2 p) {
    m_corners.assign(1, p);
    m_samples.assign(1, AsWritten(p.x, p.y));
    m_untilNext = m_phase > 0.0 ? m_phase : m_step;
}

void FingerPath::Advance(Engine::Vector2 to) {
    const Engine::Vector2 from = m_corners.back();
    const double dx = double(to.x) - from.x, dy = double(to.y) - from.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length < 1e-9) return;
    double at = 0.0;
    while (length - at >= m_untilNext) {
        at += m_untilNext;
        const double f = at / length;
        m_samples.push_back(AsWritten(from.x + dx * f, from.y + dy * f));
        m_untilNext = m_step;
    }
    m_untilNext -= length - at;
    m_corners.push_back(to);
}

void FingerPath::LineTo(Engine::Vector2 p) {
    if (m_corners.empty()) {
        Start(p);
        return;
    }
    Advance(p);
}

void FingerPath::Follow(const LevelGeometry& geometry, int segment, double from, double to) {
    const double length = geometry.Length(segment) * std::fabs(to - from);
    // A straight segment is its own chord; on a curve the chords stay within a few thousandths of
    // a unit of it.
    const int parts = geometry.IsCurved(segment) ? std::max(1, int(std::ceil(length / 0.05))) : 1;
    for (int k = 0; k <= parts; ++k) LineTo(geometry.PointAt(segment, from + (to - from) * double(k) / parts));
}

void FingerPath::Finish() {
    if (m_corners.empty()) return;
    const Engine::Vector2 end = AsWritten(m_corners.back().x, m_corners.back().y);
    if (!(m_samples.back() == end)) m_samples.push_back(end);
}

std::vector<Engine::Vector2> FingerPath::Resample(const std::vector<Engine::Vector2>& corners, double step,
                                                  double phase) {
    FingerPath path(step, phase);
    if (corners.empty()) return {};
    path.Start(corners.front());
    for (size_t i = 1; i < corners.size(); ++i) path.LineTo(corners[i]);
    path.Finish();
    return path.samples();
}

}  // namespace LevelTool
