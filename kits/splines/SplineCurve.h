#pragma once
#include <span>
#include <vector>

#include "kits/splines/SplineEnums.h"
#include "kits/splines/SplineSample.h"
#include "kits/splines/Vec3d.h"

namespace Splines {

// The curve of a spline in world space, rebuilt from its control points and then read only.
// SplineComputer owns one; it has no engine dependencies so that the arithmetic can be tested
// and measured on its own.
//
// Parameterisation. Internally the curve is a chain of cubic segments, segment i running from
// point i to point i + 1 over the parameter u in [i, i + 1]. Callers never see u: every public
// position along the curve is a percent, the fraction of the curve's arc length from its start.
// An arc-length table (kLengthSteps entries per segment, lengths by 5-point Gauss-Legendre
// quadrature, cubic Hermite interpolation in between, inverted exactly by Newton's method) maps
// one to the other. Percent 0 is the first point and percent 1 the last, exactly; the length
// between two percents is their difference times the total length; and the percent of a
// position agrees with the true arc-length fraction to better than 1e-6 for any curve a level
// draws (the tests measure it against a dense polyline).
class SplineCurve {
public:
    static constexpr int kLengthSteps = 64;
    static constexpr int kMaxSampleRate = 100;
    static constexpr int kMaxSubdivisions = 64;

    // `normals` has one entry per point (or is empty for the default). Two points or more make a
    // curve; a single point is a curve of length 0 that every query answers with that point.
    void Build(std::span<const Vec3d> points, std::span<const Vec3d> normals, SplineType type, int sampleRate);

    int segmentCount() const { return int(m_segments.size()); }
    double length() const { return m_length; }

    double PercentToParam(double percent) const;
    double ParamToPercent(double u) const;
    // The percent at which control point `index` lies.
    double PointPercent(int index) const;

    Vec3d PositionAtParam(double u) const;
    void Evaluate(double percent, SplineSample& out) const;
    Vec3d EvaluatePosition(double percent) const;

    // Samples for drawing: `sampleRate` per segment, evenly spaced in the segment's parameter
    // (so denser where points are closer), from percent 0 to 1 inclusive. A linear spline needs
    // only its points; its corner samples face along the average of the two directions.
    const std::vector<SplineSample>& samples() const { return m_samples; }

    // Projection. The cache splits every segment into `subdivisions` chords (a linear segment is
    // its own single chord) and keeps, for each, a bound on how far the curve strays from it.
    // A query finds the nearest chord, refines on the true curve inside it (Newton's method on
    // the distance, safeguarded by bisection), then refines every other chord whose bound says it
    // could still hold a closer point. Result: the global closest point over [from, to] up to
    // double rounding, with no allocation. Building the cache for a new count allocates.
    void PrepareProjection(int subdivisions);
    int projectionSubdivisions() const { return m_chordsPerSegment; }
    void ProjectCached(const Vec3d& point, double from, double to, SplineSample& out) const;

    // The cache-free method: split [from, to] into `resolution` parts per segment, take the
    // nearest evaluated position, then `iterations` times split the two parts around it into
    // 2 * resolution parts and take the nearest again. Every position is a full Evaluate by
    // percent. Its error is up to half the last spacing; it exists for comparison.
    void ProjectCalculated(const Vec3d& point, double from, double to, int resolution, int iterations,
                           SplineSample& out) const;
    // The best method that keeps nothing: `samplesPerSegment` positions per segment evaluated in
    // the curve's own parameter (no arc-length lookup per sample), the nearest taken, then the
    // same safeguarded Newton refinement the cache uses, over the sample spacing on both sides
    // of it, and one conversion to percent at the end. Exact (to double rounding) whenever the
    // scan is fine enough to land in the basin of the closest point; unlike the cache it has no
    // bound that proves the answer global.
    void ProjectScan(const Vec3d& point, double from, double to, int samplesPerSegment, SplineSample& out) const;

private:
    struct Segment {
        Vec3d a, b, c, d;  // C(t) = a + b t + c t^2 + d t^3, t in [0, 1]
        Vec3d n0, n1;      // normals at the two ends
        Vec3d chord;       // direction used where the derivative vanishes
    };
    // One step of the arc-length table: lengths from the start at both ends, and the length
    // derivatives (per step) at both ends, for cubic Hermite interpolation.
    struct LengthStep {
        double s0, s1, d0, d1;
    };
    struct Chord {
        Vec3d origin, dir;
        double invLenSq;
        double deviation;  // no point of the curve over this chord is farther than this from it
    };

    static Vec3d Pos(const Segment& s, double t) { return s.a + (s.b + (s.c + s.d * t) * t) * t; }
    static Vec3d Deriv(const Segment& s, double t) { return s.b + (s.c * 2.0 + s.d * (3.0 * t)) * t; }
    static Vec3d Deriv2(const Segment& s, double t) { return s.c * 2.0 + s.d * (6.0 * t); }

    void SplitParam(double u, int& seg, double& t) const;
    void SampleAtParam(double u, double percent, SplineSample& out) const;
    double SegmentSpeedIntegral(const Segment& s, double t0, double t1) const;
    void BuildSamples(SplineType type, int sampleRate);
    // Closest point of chord `c`'s stretch of the curve clipped to [uFrom, uTo]; returns the
    // squared distance and sets `uOut`.
    double RefineChord(int c, const Vec3d& p, double uFrom, double uTo, double& uOut) const;
    double MinimiseOnSegment(const Segment& s, const Vec3d& p, double lo, double hi, double start,
                             double& tOut) const;

    std::vector<Segment> m_segments;
    std::vector<LengthStep> m_steps;
    std::vector<SplineSample> m_samples;
    std::vector<Chord> m_chords;
    Vec3d m_single;  // the curve of a spline with fewer than two points
    Vec3d m_singleNormal{0, 0, -1};
    double m_length = 0;
    int m_chordsPerSegment = 0;
    bool m_linear = false;
};

}  // namespace Splines
