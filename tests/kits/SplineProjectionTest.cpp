#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "kits/splines/SplineComputer.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/EngineTest.h"

using Engine::Vector3;
using Splines::EvaluateMode;
using Splines::SplineComputer;
using Splines::SplineCurve;
using Splines::SplinePoint;
using Splines::SplineSample;
using Splines::SplineType;
using Splines::Vec3d;

namespace {

// The bounds the toolkit promises for a projection (see SplineComputer).
constexpr double kPercentBound = 1e-5;
constexpr double kDistanceBound = 1e-5;

struct CurveCase {
    std::string name;
    SplineType type;
    std::vector<Vector3> points;
    // Points well beyond the start and the end: they must project to percent 0 and 1 exactly.
    Vector3 beyondStart, beyondEnd;
    // Points of interest besides the grid (inside arcs, between legs, on the curve's side).
    std::vector<Vector3> special;
};

std::vector<CurveCase> Cases() {
    return {
        {"straight", SplineType::CatmullRom, {{-2, 0}, {2, 0}}, {-3, 0.5f}, {2.7f, -0.4f}, {{0.3f, 1.5f}}},
        {"straight corner", SplineType::Linear, {{0, 0}, {2, 0}, {2, 2}}, {-1, -0.2f}, {2.1f, 3}, {{1.5f, 0.5f}, {3, -1}}},
        {"gentle curve", SplineType::CatmullRom, {{-2, 0}, {0, 0.5f}, {2, 0}}, {-3, -0.6f}, {3, -0.6f}, {{0, -1}, {0, 2}}},
        // Three points on a unit circle: a half-turn; (0, 0.3) lies inside it, off its centre.
        {"tight arc", SplineType::CatmullRom, {{-1, 0}, {0, 1}, {1, 0}}, {-1.05f, -1}, {1.05f, -1},
         {{0, 0.3f}, {0.2f, 0.6f}}},
        {"arc of five points", SplineType::CatmullRom,
         {{-0.8f, 0}, {-0.5657f, 0.5657f}, {0, 0.8f}, {0.5657f, 0.5657f}, {0.8f, 0}}, {-0.85f, -1}, {0.85f, -1},
         {{0.1f, 0.3f}, {-0.3f, 0.2f}}},
        {"s-curve", SplineType::CatmullRom, {{-2, -1}, {-1, 1}, {1, -1}, {2, 1}}, {-2.6f, -2.2f}, {2.6f, 2.2f},
         {{0, 0}, {-1, 0.2f}, {1, -0.2f}}},
        // Two legs one unit apart joined by a tight turn: the finger may be near either.
        {"hairpin", SplineType::CatmullRom, {{-0.5f, -2}, {-0.5f, 1}, {0, 1.4f}, {0.5f, 1}, {0.5f, -2}},
         {-0.5f, -3}, {0.55f, -3}, {{-0.2f, 0}, {0.3f, -1}, {0, 1.0f}}},
    };
}

// Brute force: the curve evaluated at 20,000 evenly spaced percents, then golden-section search
// on the distance around the nearest one, all in double precision.
class Reference {
public:
    explicit Reference(const SplineCurve& curve) : m_curve(curve) {
        for (int i = 0; i <= kDense; ++i) m_pos.push_back(curve.EvaluatePosition(double(i) / kDense));
    }

    struct Answer {
        double percent, distance;
        bool unique;  // no other part of the curve comes within 1e-3 of the closest distance
    };

    Answer Closest(const Vec3d& p) const {
        size_t best = 0;
        double bestD = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < m_pos.size(); ++i) {
            double d = (m_pos[i] - p).Magnitude();
            if (d < bestD) {
                bestD = d;
                best = i;
            }
        }
        auto dist = [&](double x) { return (m_curve.EvaluatePosition(x) - p).Magnitude(); };
        double lo = std::max(0.0, (double(best) - 1) / kDense), hi = std::min(1.0, (double(best) + 1) / kDense);
        const double g = (std::sqrt(5.0) - 1) / 2;
        double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo), f1 = dist(x1), f2 = dist(x2);
        for (int it = 0; it < 120 && hi - lo > 1e-15; ++it) {
            if (f1 < f2) {
                hi = x2, x2 = x1, f2 = f1, x1 = hi - g * (hi - lo), f1 = dist(x1);
            } else {
                lo = x1, x1 = x2, f1 = f2, x2 = lo + g * (hi - lo), f2 = dist(x2);
            }
        }
        Answer a{0.5 * (lo + hi), 0, true};
        for (double end : {0.0, 1.0})  // the search may stop a hair inside an end that is the answer
            if (dist(end) <= dist(a.percent)) a.percent = end;
        a.distance = dist(a.percent);
        for (size_t i = 0; i < m_pos.size(); ++i)
            if (std::fabs(double(i) / kDense - a.percent) > 0.02 && (m_pos[i] - p).Magnitude() < a.distance + 1e-3)
                a.unique = false;
        return a;
    }

private:
    static constexpr int kDense = 20000;
    const SplineCurve& m_curve;
    std::vector<Vec3d> m_pos;
};

class SplineProjectionTest : public Testing::EngineTest {
protected:
    SplineComputer* Make(const CurveCase& c) {
        auto* go = Engine::GameObject::Create(c.name);
        auto* s = go->AddComponent<SplineComputer>();
        s->SetType(c.type);
        std::vector<SplinePoint> pts;
        for (const Vector3& p : c.points) pts.emplace_back(p);
        s->SetPoints(pts);
        s->RebuildImmediate();
        return s;
    }

    static std::vector<Vector3> Queries(const CurveCase& c) {
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (const Vector3& p : c.points) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        std::vector<Vector3> q = c.special;
        const int n = 13;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                q.push_back({minX - 0.8f + (maxX - minX + 1.6f) * i / (n - 1),
                             minY - 0.8f + (maxY - minY + 1.6f) * j / (n - 1), 0});
        // On the curve itself, and slightly off the drawing plane.
        for (int k = 0; k <= 8; ++k) q.push_back(Vector3(c.points.front()) * (1 - k / 8.0f) + c.points.back() * (k / 8.0f) + Vector3{0, 0, 0.3f});
        return q;
    }
};

struct Errors {
    double percent = 0, distance = 0;
    int checkedPercents = 0, queries = 0;
};

Errors Measure(SplineComputer& s, const Reference& ref, const std::vector<Vector3>& queries, EvaluateMode mode) {
    Errors e;
    SplineSample r;
    for (const Vector3& q : queries) {
        Vec3d p(q);
        s.Project(q, r, 0.0, 1.0, mode, 4);
        Reference::Answer a = ref.Closest(p);
        double d = (s.curve().EvaluatePosition(r.percent) - p).Magnitude();
        e.distance = std::max(e.distance, std::fabs(d - a.distance));
        ++e.queries;
        if (a.unique) {
            e.percent = std::max(e.percent, std::fabs(r.percent - a.percent));
            ++e.checkedPercents;
        }
        // The reported position is the curve at the reported percent.
        EXPECT_LT((Vec3d(r.position) - s.curve().EvaluatePosition(r.percent)).Magnitude(), 1e-5);
    }
    return e;
}

TEST_F(SplineProjectionTest, CachedProjectionMatchesBruteForceOnEveryCurve) {
    double worstPercent = 0, worstDistance = 0, coarsePercent = 0, coarseDistance = 0;
    for (const CurveCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        SplineComputer* s = Make(c);
        Reference ref(s->curve());
        std::vector<Vector3> queries = Queries(c);
        Errors cached = Measure(*s, ref, queries, EvaluateMode::Cached);
        Errors coarse = Measure(*s, ref, queries, EvaluateMode::Calculate);
        EXPECT_LE(cached.percent, kPercentBound);
        EXPECT_LE(cached.distance, kDistanceBound);
        // Most queries have a single closest point, so the percent bound is really exercised.
        EXPECT_GT(cached.checkedPercents, cached.queries * 3 / 4);
        // The cache-free method is the coarse one.
        EXPECT_LE(cached.percent, coarse.percent);
        EXPECT_LE(cached.distance, coarse.distance);
        worstPercent = std::max(worstPercent, cached.percent);
        worstDistance = std::max(worstDistance, cached.distance);
        coarsePercent = std::max(coarsePercent, coarse.percent);
        coarseDistance = std::max(coarseDistance, coarse.distance);
    }
    std::printf("[ measured ] cached: percent error %.3g, distance error %.3g; calculate(4, 2 iterations): %.3g, %.3g\n",
                worstPercent, worstDistance, coarsePercent, coarseDistance);
}

TEST_F(SplineProjectionTest, TheParameterScanAgreesWithTheCacheOnEveryCurve) {
    // The cache-free baseline of the benchmarks: at 16 samples a segment it lands in the basin
    // of the closest point on every test curve, and Newton's method then agrees with the cache.
    for (const CurveCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        SplineComputer* s = Make(c);
        for (const Vector3& q : Queries(c)) {
            SplineSample cached, scanned;
            s->Project(q, cached);
            s->curve().ProjectScan(Vec3d(q), 0.0, 1.0, 16, scanned);
            const double dc = (s->curve().EvaluatePosition(cached.percent) - Vec3d(q)).Magnitude();
            const double ds = (s->curve().EvaluatePosition(scanned.percent) - Vec3d(q)).Magnitude();
            EXPECT_NEAR(ds, dc, kDistanceBound) << "at (" << q.x << ", " << q.y << ")";
        }
    }
}

TEST_F(SplineProjectionTest, PointsBeyondAnEndProjectExactlyOntoThatEnd) {
    for (const CurveCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        SplineComputer* s = Make(c);
        SplineSample r;
        s->Project(c.beyondStart, r);
        EXPECT_EQ(r.percent, 0.0);
        EXPECT_EQ(r.position, c.points.front());
        s->Project(c.beyondEnd, r);
        EXPECT_EQ(r.percent, 1.0);
        EXPECT_EQ(r.position, c.points.back());
    }
}

TEST_F(SplineProjectionTest, ARangeLimitsTheAnswerToIt) {
    CurveCase c = Cases()[0];  // straight, x from -2 to 2
    SplineComputer* s = Make(c);
    SplineSample r;
    s->Project({-5, 1, 0}, r, 0.25, 0.75);
    EXPECT_EQ(r.percent, 0.25);
    s->Project({5, 1, 0}, r, 0.25, 0.75);
    EXPECT_EQ(r.percent, 0.75);
    s->Project({0.4f, 1, 0}, r, 0.25, 0.75);
    EXPECT_NEAR(r.percent, 0.6, 1e-7);
    EXPECT_NEAR(r.position.x, 0.4f, 1e-6);
}

TEST_F(SplineProjectionTest, DegenerateSplinesAnswerWithoutFailing) {
    auto* s = Engine::GameObject::Create("one point")->AddComponent<SplineComputer>();
    SplineSample r;
    s->Project({1, 1, 0}, r);  // no points at all: the object's position
    EXPECT_EQ(r.percent, 0.0);
    EXPECT_EQ(r.position, Vector3(0, 0, 0));
    s->SetPoints(std::vector<SplinePoint>{SplinePoint({2, 3, 0})});
    s->Project({1, 1, 0}, r);
    EXPECT_EQ(r.position, Vector3(2, 3, 0));
    s->SetPoints(std::vector<SplinePoint>{SplinePoint({2, 3, 0}), SplinePoint({2, 3, 0})});
    s->Project({1, 1, 0}, r);
    EXPECT_EQ(r.position, Vector3(2, 3, 0));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    s->SetPoints(std::vector<SplinePoint>{SplinePoint({0, 0, 0}), SplinePoint({4, 0, 0})});
    s->Project({nan, 0, 0}, r);
    EXPECT_GE(r.percent, 0.0);
    EXPECT_LE(r.percent, 1.0);
}

TEST_F(SplineProjectionTest, CachedProjectionAllocatesNothing) {
    SplineComputer* s = Make(Cases()[5]);  // s-curve
    SplineSample r;
    s->Project({0, 0, 0}, r);  // the cache exists from the rebuild; this only warms up
    Testing::AllocCounter counter;
    double sum = 0;
    for (int i = 0; i < 200; ++i) {
        s->Project({-2.5f + i * 0.025f, std::sin(i * 0.1f), 0}, r);
        sum += r.percent;
    }
    EXPECT_EQ(counter.Allocations(), 0u);
    EXPECT_GT(sum, 0.0);
}

}  // namespace

namespace {

// Curves for the closest-point checks below, built straight on SplineCurve (no scene needed):
// each stresses a way a fast projection could settle on a point that is not the closest one.
struct ShapeCase {
    const char* name;
    SplineType type;
    std::vector<Vec3d> points;
};

std::vector<ShapeCase> Shapes() {
    // Too long for a grid (the chord method answers): a wave of 70 points.
    std::vector<Vec3d> wave;
    for (int i = 0; i < 70; ++i) wave.push_back({0.3 * i, std::sin(0.9 * i), 0});
    return {
        {"long wave", SplineType::CatmullRom, wave},
        {"single segment", SplineType::CatmullRom, {{-2, 0, 0}, {2, 1, 0}}},
        {"linear zigzag", SplineType::Linear, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {3, -1, 0}}},
        // Doubles back on itself: a near cusp at the tip, legs 0.02 apart.
        {"near cusp", SplineType::CatmullRom, {{0, 0, 0}, {2, 0, 0}, {0, 0.02, 0}}},
        // Two legs 0.05 apart joined by a tight turn.
        {"self-approaching", SplineType::CatmullRom, {{0, 0, 0}, {3, 0, 0}, {3.05, 0.025, 0}, {3, 0.05, 0}, {0, 0.05, 0}}},
        {"figure crossing itself", SplineType::CatmullRom, {{-1, -1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, 1, 0}}},
        // A repeated point makes a segment of length zero.
        {"zero-length segment", SplineType::CatmullRom, {{0, 0, 0}, {1, 1, 0}, {1, 1, 0}, {2, 0, 0}, {3, 0.5, 0}}},
        {"zero-length linear segment", SplineType::Linear, {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
        {"half circle of many points", SplineType::CatmullRom,
         {{1, 0, 0}, {0.7071, 0.7071, 0}, {0, 1, 0}, {-0.7071, 0.7071, 0}, {-1, 0, 0}}},
        // Flat, but in a plane away from z = 0 and far from the origin.
        {"plane z = 3 far away", SplineType::CatmullRom, {{1000, 500, 3}, {1002, 501, 3}, {1004, 499, 3}}},
        // Not flat: answered without the grid.
        {"space curve", SplineType::CatmullRom, {{0, 0, 0}, {1, 1, 1}, {2, 0, 2}, {3, 1, 1}}},
    };
}

// The closest point of the curve over [from, to] by brute force: 2,000 evenly spaced percents,
// then golden-section search on the distance around the nearest, in double precision.
double BruteForceDistance(const SplineCurve& c, const Vec3d& p, double from, double to) {
    const int n = 2000;
    auto dist = [&](double x) { return (c.EvaluatePosition(x) - p).Magnitude(); };
    int best = 0;
    double bestD = std::numeric_limits<double>::infinity();
    for (int i = 0; i <= n; ++i) {
        const double d = dist(from + (to - from) * i / n);
        if (d < bestD) bestD = d, best = i;
    }
    double lo = from + (to - from) * std::max(0, best - 1) / n, hi = from + (to - from) * std::min(n, best + 1) / n;
    const double g = (std::sqrt(5.0) - 1) / 2;
    for (int it = 0; it < 100 && hi - lo > 1e-16; ++it) {
        const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
        if (dist(x1) < dist(x2)) hi = x2; else lo = x1;
    }
    return std::min({bestD, dist(0.5 * (lo + hi)), dist(from), dist(to)});
}

TEST(SplineProjectionShapes, CachedProjectionFindsTheGlobalClosestPoint) {
    std::mt19937 rng(20261225);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int total = 0;
    for (const ShapeCase& sc : Shapes()) {
        SCOPED_TRACE(sc.name);
        SplineCurve c;
        c.Build(sc.points, {}, sc.type, 10);
        c.PrepareProjection(4);
        const bool flat = std::all_of(sc.points.begin(), sc.points.end(), [&](const Vec3d& v) { return v.z == sc.points[0].z; });
        EXPECT_EQ(c.projectionGridCells() > 0, flat && c.segmentCount() * 4 <= SplineCurve::kMaxGridChords);

        Vec3d lo = sc.points[0], hi = sc.points[0];
        for (const Vec3d& v : sc.points)
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)},
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
        const double extent = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
        std::vector<Vec3d> queries;
        // Anywhere around the curve, out to beyond the grid's margin.
        for (int i = 0; i < 100; ++i)
            queries.push_back({lo.x - 1.5 * extent + (hi.x - lo.x + 3 * extent) * unit(rng),
                               lo.y - 1.5 * extent + (hi.y - lo.y + 3 * extent) * unit(rng),
                               lo.z + (hi.z - lo.z) * unit(rng)});
        // Inside the curve's own bounds: inside its bends, near centres of curvature, where the
        // distance along the curve is nearly flat or has several minima.
        for (int i = 0; i < 100; ++i)
            queries.push_back({lo.x + (hi.x - lo.x) * unit(rng), lo.y + (hi.y - lo.y) * unit(rng), lo.z});
        // Close to the curve, where neighbouring stretches compete; and off its plane.
        for (int i = 0; i < 100; ++i) {
            const Vec3d on = c.EvaluatePosition(unit(rng));
            const double r = 0.1 * extent * unit(rng) * unit(rng);
            const double a = 6.283185307179586 * unit(rng);
            queries.push_back({on.x + r * std::cos(a), on.y + r * std::sin(a), on.z + (i % 5 == 0 ? 2.0 : 0.0)});
        }
        for (const Vec3d& q : queries) {
            // The whole curve, and windows that cut segments.
            double from = 0.0, to = 1.0;
            for (int w = 0; w < 2; ++w) {
                if (w == 1) {
                    from = unit(rng);
                    to = unit(rng);
                    if (from > to) std::swap(from, to);
                }
                SplineSample r;
                c.ProjectCached(q, from, to, r);
                ASSERT_GE(r.percent, from);
                ASSERT_LE(r.percent, to);
                const double got = (c.EvaluatePosition(r.percent) - q).Magnitude();
                const double best = BruteForceDistance(c, q, from, to);
                // Never a worse point than the brute force finds (a wrong basin is off by far more).
                EXPECT_LE(got, best + 1e-12 * (1 + extent)) << "query (" << q.x << ", " << q.y << ", " << q.z
                                                             << ") over [" << from << ", " << to << "]";
                ++total;
            }
        }
    }
    EXPECT_GT(total, 5000);  // the shapes times the queries times the two windows
}

TEST(SplineProjectionShapes, APointOffTheCurvesPlaneProjectsLikeItsFootInThePlane) {
    // Touches reach the tracer at the camera's near plane, away from the curve's plane.
    SplineCurve c;
    const std::vector<Vec3d> pts{{-2, 0, 0}, {0, 1.5f, 0}, {2, 0, 0}, {3, 2, 0}};
    c.Build(pts, {}, SplineType::CatmullRom, 10);
    c.PrepareProjection(4);
    ASSERT_GT(c.projectionGridCells(), 0);
    for (int i = 0; i < 50; ++i) {
        const Vec3d q{-2.5 + 0.12 * i, std::sin(0.7 * i), 0};
        SplineSample inPlane, above;
        c.ProjectCached(q, 0, 1, inPlane);
        c.ProjectCached({q.x, q.y, -9.7}, 0, 1, above);
        EXPECT_EQ(inPlane.percent, above.percent);
    }
}

TEST(SplineProjectionShapes, TheGridStaysSmall) {
    // What a level's segment costs in memory: the cells and their lists.
    SplineCurve c;
    const std::vector<Vec3d> pts{{-2, 1.5, 0}, {0, 2.5, 0}, {2, 1.5, 0}};
    c.Build(pts, {}, SplineType::CatmullRom, 10);
    c.PrepareProjection(4);
    EXPECT_LE(c.projectionGridCells(), SplineCurve::kGridCells * SplineCurve::kGridCells);
    // Most cells have a single stretch to solve (the list ends where the rest are proven farther).
    EXPECT_LT(double(c.projectionGridEntries()), 2.0 * c.projectionGridCells());
}

}  // namespace
