#pragma once
#include <cstdint>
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
    //
    // A curve that lies in a plane z = const (every curve a level draws) also gets a grid over
    // its bounds and a margin of kGridMargin times its extent around them. Each cell lists the
    // stretches of the curve that can hold the closest point of some point of the cell (a chord
    // is left out only when its bound proves another chord closer for the whole cell), and for
    // each whether the squared distance is convex along it for every point of the cell, whether
    // its minimum is inside it, and a first-order start for Newton's method. A query of the whole
    // curve from a point over the grid (at any height: the plane's offset adds the same to every
    // distance) reads its cell, solves the convex stretches by safeguarded Newton from that start
    // (two or three steps) and the others like the chord method below, skipping any stretch whose
    // chords cannot beat the best so far.
    //
    // Every other query (a range [from, to] short of the whole curve, a point beyond the grid, a
    // curve not in such a plane or of more than kMaxGridChords chords) finds the nearest chord, refines on the true curve inside it
    // (Newton's method on the distance, safeguarded by bisection), then refines every other chord
    // whose bound says it could still hold a closer point.
    //
    // Result either way: the global closest point over [from, to] up to double rounding, with no
    // allocation. Building the cache (and grid) for a new count allocates.
    static constexpr double kGridMargin = 0.75;
    static constexpr int kGridCells = 40;  // cells along the grid's longer side (so at most 40 x 40)
    static constexpr int kMaxGridChords = 256;  // a longer spline gets no grid
    void PrepareProjection(int subdivisions);
    int projectionSubdivisions() const { return m_chordsPerSegment; }
    void ProjectCached(const Vec3d& point, double from, double to, SplineSample& out) const;
    // The grid's size, for tests and benchmarks: cells (0 when the curve has none) and the
    // stretches listed over all cells.
    int projectionGridCells() const { return m_grid.nx * m_grid.ny; }
    size_t projectionGridEntries() const { return m_grid.entries.size(); }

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
    // One stretch of a grid cell's list: chords firstChord..lastChord of a segment.
    struct GridEntry {
        int32_t segment;
        uint8_t firstChord, lastChord;
        // Whether the squared distance is convex along the stretch for every point of the cell,
        // and what is known of its slope at the two ends (SplineProjectionGrid.cpp).
        uint8_t flags;
        // The closest parameter to the cell's centre and its first and (halved) second
        // derivatives by the point's x and y: with (dx, dy) the point's offset from the centre,
        // start + grad . (dx, dy) + (dx, dy) H (dx, dy) is within the cube of the offset of
        // the answer.
        float start, gradX, gradY, hessXX, hessXY, hessYY;
        // A bound on the error constant of the root finder on the stretch for points of the cell:
        // a step of size h leaves an error below errorBound * h^4.
        float errorBound;
    };
    struct ProjectionGrid {
        double originX = 0, originY = 0, cellX = 0, cellY = 0, invX = 0, invY = 0, z = 0;
        int nx = 0, ny = 0;
        std::vector<uint32_t> cellStart;  // nx * ny + 1: cell i lists entries [cellStart[i], cellStart[i + 1])
        std::vector<GridEntry> entries;
        std::vector<double> chordT;  // chord k of a segment starts at t = chordT[k] and ends at chordT[k + 1]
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
    void BuildGrid();
    // The grid's answer for a query of the whole curve: false when `p` is not over the grid.
    bool ProjectOnGrid(const Vec3d& p, double& uOut) const;

    std::vector<Segment> m_segments;
    std::vector<LengthStep> m_steps;
    std::vector<SplineSample> m_samples;
    std::vector<Chord> m_chords;
    ProjectionGrid m_grid;
    Vec3d m_single;  // the curve of a spline with fewer than two points
    Vec3d m_singleNormal{0, 0, -1};
    double m_length = 0;
    int m_chordsPerSegment = 0;
    bool m_linear = false;
};

}  // namespace Splines
