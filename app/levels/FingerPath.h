#pragma once
#include <vector>

#include "app/levels/LevelGeometry.h"

namespace LevelTool {

// The path a finger takes, built piece by piece (along a segment's curve, or straight to a
// point), and the positions at which the game would see it: one per frame at a steady speed,
// `step` world units apart (6 units/s at 60 Hz is 0.1). Sampling carries over from piece to
// piece, so the samples of a path built in pieces are those of the whole path.
class FingerPath {
public:
    static constexpr double kDefaultStep = 0.1;

    explicit FingerPath(double step = kDefaultStep, double phase = 0.0) : m_step(step), m_phase(phase) {}

    // The touch-down point; the first sample.
    void Start(Engine::Vector2 p);
    void LineTo(Engine::Vector2 p);
    // Along `segment` from percent `from` to percent `to` (either order).
    void Follow(const LevelGeometry& geometry, int segment, double from, double to);
    // Ends the path with a sample at its last corner unless one is already there.
    void Finish();

    const std::vector<Engine::Vector2>& corners() const { return m_corners; }
    const std::vector<Engine::Vector2>& samples() const { return m_samples; }
    bool empty() const { return m_corners.empty(); }
    Engine::Vector2 last() const { return m_corners.back(); }

    // The same path seen by a finger of another speed or starting its sampling later.
    static std::vector<Engine::Vector2> Resample(const std::vector<Engine::Vector2>& corners, double step,
                                                 double phase);

private:
    void Advance(Engine::Vector2 to);

    double m_step;
    double m_phase;
    double m_untilNext = 0.0;  // path length left before the next sample
    std::vector<Engine::Vector2> m_corners;
    std::vector<Engine::Vector2> m_samples;
};

}  // namespace LevelTool
