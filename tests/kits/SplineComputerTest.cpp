/*
 * Checks a spline component against geometry worked out separately: fine polylines, chord lengths
 * and simple straight lines. Most tests build a spline on a new object through one helper and then
 * query it by percent, which is a fraction of arc length and not of the curve's own parameter. The
 * queries are also checked against each other, for example travelling a distance and then
 * measuring it. The remaining tests cover local and world space, when a moved object's curve is
 * rebuilt, and how bad input is refused. Tight bounds apply to double results and looser ones to
 * float positions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "kits/splines/SplineComputer.h"
#include "tests/support/EngineTest.h"

using Engine::Vector3;
using Splines::Direction;
using Splines::Space;
using Splines::SplineComputer;
using Splines::SplinePoint;
using Splines::SplineType;
using Splines::UpdateMode;
using Splines::Vec3d;

namespace {

// A point written with two numbers lies in the plane z = 0, which is why some tests compare x and
// y alone.
std::vector<SplinePoint> Points(std::initializer_list<Vector3> ps) {
    std::vector<SplinePoint> out;
    for (const Vector3& p : ps) out.emplace_back(p);
    return out;
}

class SplineComputerTest : public Testing::EngineTest {
protected:
    // The object is placed before the points are set, because SetPoints takes world positions by
    // default and the points then belong to the object. With the order reversed, moving the object
    // would carry the curve along. The caller gets a plain pointer to a component that lives on
    // its game object and must not delete it.
    SplineComputer* Make(std::vector<SplinePoint> pts, SplineType type = SplineType::CatmullRom,
                         Vector3 at = {0, 0, 0}) {
        auto* go = Engine::GameObject::Create("spline");
        go->transform().localPosition = at;
        auto* s = go->AddComponent<SplineComputer>();
        s->SetType(type);
        s->SetPoints(pts);
        return s;
    }
};

// The curve's parameter grows by 1 per segment however long that segment is, while percent must
// follow length. In the corner case the segments are 3 and 1 long, so the middle point has
// parameter 1 of 2 but percent 0.75.
TEST_F(SplineComputerTest, PercentIsTheFractionOfArcLength) {
    struct Case {
        const char* name;
        SplineType type;
        std::vector<SplinePoint> points;
    };
    // The shapes differ in how unevenly the parameter moves along them. In "uneven spacing" the
    // first two points are about 0.11 apart and the next two about 3.05.
    std::vector<Case> cases = {
        {"gentle", SplineType::CatmullRom, Points({{-2, 0}, {0, 0.5f}, {2, 0}})},
        {"tight arc", SplineType::CatmullRom, Points({{-1, 0}, {0, 1}, {1, 0}})},
        {"s-curve", SplineType::CatmullRom, Points({{-2, -1}, {-1, 1}, {1, -1}, {2, 1}})},
        {"uneven spacing", SplineType::CatmullRom, Points({{0, 0}, {0.1f, 0.05f}, {3, 1}, {3.2f, 2}})},
        {"corner", SplineType::Linear, Points({{0, 0}, {3, 0}, {3, 1}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplineComputer* s = Make(c.points, c.type);
        const Splines::SplineCurve& curve = s->curve();
        // A polyline through 40,000 positions per segment (by the curve's own parameter) is the
        // arc length to well below the bound.
        const int perSeg = 40000, segs = curve.segmentCount(), n = perSeg * segs;
        // Entry i holds the length from the start to parameter i / 40,000, so there is one entry
        // more than there are steps. For the corner, entry 40,000 is 3 and the last is 4, which
        // gives 0.75.
        std::vector<double> cumulative(size_t(n) + 1, 0.0);
        Vec3d prev = curve.PositionAtParam(0);
        for (int i = 1; i <= n; ++i) {
            // The conversion to double matters: whole-number division would give the same position
            // for an entire segment.
            Vec3d p = curve.PositionAtParam(double(i) / perSeg);
            cumulative[size_t(i)] = cumulative[size_t(i) - 1] + (p - prev).Magnitude();
            prev = p;
        }
        const double total = cumulative.back();
        // The bound scales with the length, so short and long shapes are held to the same relative
        // accuracy.
        EXPECT_NEAR(s->CalculateLength(), total, 1e-6 * total);
        double worst = 0;
        // 97 shares no factor with 40,000, so the checks fall at different places in each segment,
        // while still needing just about 825 of the corner's 80,000 steps.
        for (int i = 0; i <= n; i += 97) {
            double u = double(i) / perSeg;
            worst = std::max(worst, std::fabs(curve.ParamToPercent(u) - cumulative[size_t(i)] / total));
            // Percent and parameter are mutual inverses.
            EXPECT_NEAR(curve.PercentToParam(curve.ParamToPercent(u)), u, 1e-9);
        }
        EXPECT_LT(worst, 1e-6);
        // Printed on success too, so a loss of accuracy can be seen before it reaches the bound.
        std::printf("[ measured ] %s: percent vs arc-length fraction %.3g\n", c.name, worst);
    }
}

TEST_F(SplineComputerTest, TheCurvePassesThroughEveryPoint) {
    for (SplineType type : {SplineType::Linear, SplineType::CatmullRom}) {
        auto pts = Points({{-2, -1}, {-1, 1}, {1.5f, -1}, {2, 1}});
        SplineComputer* s = Make(pts, type);
        // The ends are compared exactly: they must be 0 and 1 themselves, not values close to
        // them.
        EXPECT_EQ(s->GetPointPercent(0), 0.0);
        EXPECT_EQ(s->GetPointPercent(3), 1.0);
        for (int i = 0; i < 4; ++i) {
            Vector3 p = s->EvaluatePosition(s->GetPointPercent(i));
            EXPECT_NEAR(p.x, pts[size_t(i)].position.x, 1e-5);
            EXPECT_NEAR(p.y, pts[size_t(i)].position.y, 1e-5);
        }
        // Percents between points are proportional to the lengths between them.
        if (type == SplineType::Linear) {
            // The squared lengths come from the coordinates: 1 + 4 = 5, 6.25 + 4 = 10.25 and 0.25
            // + 4 = 4.25. Point 1 therefore lies at about 2.236 / 7.499 = 0.298. This holds for
            // straight segments only, hence the check of the type.
            double l0 = std::sqrt(5.0), l1 = std::sqrt(10.25), l2 = std::sqrt(4.25);
            EXPECT_NEAR(s->GetPointPercent(1), l0 / (l0 + l1 + l2), 1e-9);
            EXPECT_NEAR(s->CalculateLength(), l0 + l1 + l2, 1e-5);
        }
    }
}

TEST_F(SplineComputerTest, TravelAndLengthRoundTrip) {
    SplineComputer* s = Make(Points({{-2, -1}, {-1, 1}, {1, -1}, {2, 1}}));
    const double length = s->CalculateLength();
    struct Case {
        double start, distance;
        Direction dir;
    };
    // None of these trips reaches an end of the curve, so the distance moved must equal the
    // distance asked for.
    for (Case c : {Case{0.0, 1.0, Direction::Forward}, Case{0.3, 2.5, Direction::Forward},
                   Case{0.9, 0.7, Direction::Backward}, Case{0.55, 0.001, Direction::Backward}}) {
        double moved;
        double p = s->Travel(c.start, c.distance, c.dir, moved);
        EXPECT_NEAR(moved, c.distance, 1e-12);
        EXPECT_NEAR(s->CalculateLength(c.start, p), c.distance, 1e-9);
        EXPECT_NEAR(s->CalculateLength(p, c.start), c.distance, 1e-9);  // either order
        // Going back the same distance must lead to the starting percent, whichever way the first
        // trip went.
        Direction back = c.dir == Direction::Forward ? Direction::Backward : Direction::Forward;
        EXPECT_NEAR(s->Travel(p, c.distance, back), c.start, 1e-12);
        // Travel agrees with the geometry: the polyline between the two positions is as long.
        double poly = 0;
        // Starting from the smaller percent lets the same loop measure forward and backward trips.
        Vector3 prev = s->EvaluatePosition(std::min(c.start, p));
        for (int k = 1; k <= 2000; ++k) {
            double q = std::min(c.start, p) + (std::fabs(p - c.start)) * k / 2000.0;
            Vector3 pos = s->EvaluatePosition(q);
            poly += Vector3::Distance(prev, pos);
            prev = pos;
        }
        // Looser than the bounds above, because the positions are floats and each of the 2000
        // chords cuts slightly inside the curve.
        EXPECT_NEAR(poly, c.distance, 1e-4);
    }
    // Travel stops at the ends and says how far it got.
    double moved;
    EXPECT_EQ(s->Travel(0.5, 100.0, Direction::Forward, moved), 1.0);
    // From the middle, half of the length is left, so that is what gets reported out of the 100
    // asked for.
    EXPECT_NEAR(moved, 0.5 * length, 1e-9);
    EXPECT_EQ(s->Travel(0.5, 100.0, Direction::Backward, moved), 0.0);
    // A negative distance reverses the direction instead of being refused.
    EXPECT_NEAR(s->Travel(0.5, -0.5, Direction::Forward), s->Travel(0.5, 0.5, Direction::Backward), 1e-15);
}

TEST_F(SplineComputerTest, EvenSamplesAreEvenlySpacedAlongTheCurve) {
    // On a straight line of length 4, five samples including both ends are 4 / (5 - 1) = 1 apart,
    // so x equals the index.
    SplineComputer* s = Make(Points({{0, 0}, {4, 0}}), SplineType::Linear);
    std::vector<Vector3> even = s->SamplePositions(5);
    ASSERT_EQ(even.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(even[size_t(i)].x, float(i), 1e-5);
    // The end is added even though it doesn't fall on a step, so the last gap is 1 and not 1.5.
    std::vector<Vector3> spaced = s->SamplePositionsBySpacing(1.5);
    ASSERT_EQ(spaced.size(), 4u);  // 0, 1.5, 3, and the end
    EXPECT_NEAR(spaced[2].x, 3.0f, 1e-5);
    EXPECT_EQ(spaced[3], Vector3(4, 0, 0));
    // A spacing of 0 would never move along the curve; it gives an empty list and an error in the
    // log.
    EXPECT_TRUE(s->SamplePositionsBySpacing(0).empty());
    EXPECT_TRUE(Engine::Debug::CapturedContains(Engine::LogType::Error, "spacing"));
    // The drawing samples run from 0 to 1.
    const auto& samples = s->GetSamples();
    EXPECT_EQ(samples.front().percent, 0.0);
    EXPECT_EQ(samples.back().percent, 1.0);
}

TEST_F(SplineComputerTest, PointsLiveInTheObjectsSpace) {
    SplineComputer* s = Make({}, SplineType::Linear, {1, 2, 0});
    // With the object at (1, 2), the world point (5, 2) is stored as (4, 0).
    s->SetPoints(Points({{1, 2}, {5, 2}}));  // world
    EXPECT_EQ(s->GetPoint(1, Space::Local).position, Vector3(4, 0, 0));
    // The local point (4, 1) plus the object's (1, 2) gives (5, 3) in world space, which is what
    // GetPoint returns by default.
    s->SetPointPosition(1, {4, 1, 0}, Space::Local);
    EXPECT_EQ(s->GetPoint(1).position, Vector3(5, 3, 0));
    EXPECT_EQ(s->EvaluatePosition(1.0), Vector3(5, 3, 0));  // an edit applies to the next query
}

// Both splines start alike and are moved alike, so the mode is the only difference between them.
TEST_F(SplineComputerTest, UpdateModeDecidesWhetherTheCurveFollowsItsObject) {
    SplineComputer* autoSpline = Make(Points({{0, 0}, {2, 0}}));
    SplineComputer* fixed = Make(Points({{0, 0}, {2, 0}}));
    fixed->updateMode = UpdateMode::None;
    // Builds the curve at the original place first; the later check needs a known position from
    // before the move.
    fixed->RebuildImmediate();
    Frame();
    autoSpline->transform().localPosition = {0, 3, 0};
    fixed->transform().localPosition = {0, 3, 0};
    Frame();
    EXPECT_EQ(autoSpline->EvaluatePosition(0), Vector3(0, 3, 0));
    EXPECT_EQ(fixed->EvaluatePosition(0), Vector3(0, 0, 0));  // where it was last built
    // The version grows with a rebuild, so code that keeps data derived from the curve can tell
    // that it is out of date.
    uint64_t version = fixed->version();
    fixed->RebuildImmediate();
    EXPECT_GT(fixed->version(), version);
    EXPECT_EQ(fixed->EvaluatePosition(0), Vector3(0, 3, 0));
}

TEST_F(SplineComputerTest, BadPointsAreRefusedAndTheOldOnesKept) {
    SplineComputer* s = Make(Points({{0, 0}, {2, 0}}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One bad point rejects the whole list, although the first point is fine; a partly applied
    // list would leave a mixed curve.
    EXPECT_FALSE(s->SetPoints(Points({{0, 0}, {nan, 1}})));
    // An index past the end is refused and doesn't add a point, so the count below is still 2.
    EXPECT_FALSE(s->SetPoint(5, SplinePoint({1, 1, 0})));
    EXPECT_FALSE(s->SetPointPosition(1, {std::numeric_limits<float>::infinity(), 0, 0}));
    EXPECT_EQ(s->GetPoint(-1).position, Vector3(0, 0, 0));
    EXPECT_EQ(s->pointCount(), 2);
    EXPECT_EQ(s->EvaluatePosition(1), Vector3(2, 0, 0));
    EXPECT_TRUE(Engine::Debug::CapturedContains(Engine::LogType::Error, "not a finite position; points not changed"));
    EXPECT_TRUE(Engine::Debug::CapturedContains(Engine::LogType::Error, "point 5 does not exist"));
    // Percents out of range or not numbers are clamped rather than read past the curve.
    EXPECT_EQ(s->EvaluatePosition(7.0), Vector3(2, 0, 0));
    // Comparisons with NaN are false, so an ordinary range check can let it through. It has to end
    // up at the start of the curve, while 7.0 ends up at its end.
    EXPECT_EQ(s->EvaluatePosition(std::numeric_limits<double>::quiet_NaN()), Vector3(0, 0, 0));
}

}  // namespace
