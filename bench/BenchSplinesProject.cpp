// Projection of a touch onto a path segment, on the same queries, each benchmark reporting its
// largest percent and distance errors over the query set against a dense brute-force reference,
// so speed is compared at known accuracy:
//
//   BM_ProjectCached            the cached projection the line tracer uses every frame for every
//                               untraced segment (4 chords per segment and the projection grid,
//                               proven global closest point);
//   BM_ProjectUncached/<k>      the best method that keeps nothing: k samples per segment in the
//                               curve's own parameter, the nearest refined by Newton's method
//                               (SplineCurve::ProjectScan); the smallest k that reaches the
//                               cached method's accuracy on these queries is the fair baseline;
//   BM_ProjectCalculateMode     the spline's coarse cache-free mode (every sample through the
//                               arc-length table, no Newton), for reference;
//   BM_ProjectCachedFar         the cached projection of touches beyond the grid's margin (the
//                               chord method): what the other segments of a level cost;
//   BM_ProjectionPrepare        a rebuild of the projection cache (chords and grid), twice.
//
// The reference locates the closest percent only to about 5e-9 (golden-section search on a
// distance that is flat at its minimum), so maxPercentError is the reference's own limit
// wherever two methods agree; maxDistanceError is good to rounding.
//
// The accuracy compared at: the cached method stops its root finder when its error bound puts
// the parameter within 1e-17 of the closest point, so its distance error is rounding (5.8e-16
// here, against distances of up to 1.5) and its percent error the reference's 4.7e-9. ProjectScan
// reaches the same two figures from 2 samples a segment on these queries (and every k above).
//
// Measured (taskset -c 5, 5 repetitions, medians of three runs): cached 61-71 ns, best
// cache-free 210-238 ns, a gain of 3.0-3.8x (2.4-2.8x with --benchmark_enable_random_interleaving;
// it was 220 against 206 ns before the grid). About 20-30 ns of either is the shared finish
// (percent from the arc-length table, position, forward, up), which the cache cannot shorten;
// the 8x aimed at would need the whole cached query within the time of that finish.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "kits/splines/SplineComputer.h"

namespace {

using Engine::Vector3;
using Splines::EvaluateMode;
using Splines::SplineComputer;
using Splines::SplinePoint;
using Splines::SplineSample;
using Splines::Vec3d;

struct Fixture {
    SplineComputer* spline = nullptr;
    std::vector<Vector3> queries;

    Fixture() {
        Engine::Runtime::Reset();
        // A typical curved segment of a level: two nodes 4 units apart and one point between.
        auto* go = Engine::GameObject::Create("segment");
        spline = go->AddComponent<SplineComputer>();
        spline->SetPoints(std::vector<SplinePoint>{SplinePoint({-2, 1.5f, 0}), SplinePoint({0, 2.5f, 0}),
                                                   SplinePoint({2, 1.5f, 0})});
        spline->updateMode = Splines::UpdateMode::None;
        spline->RebuildImmediate();
        // A finger moving along and across the segment, and past both ends.
        for (int i = 0; i < 256; ++i) {
            float t = -0.15f + 1.3f * i / 255.0f;
            Vector3 on = spline->EvaluatePosition(std::clamp(double(t), 0.0, 1.0));
            float off = 0.6f * std::sin(i * 0.37f);
            queries.push_back({on.x + (t < 0 ? t * 4 : t > 1 ? (t - 1) * 4 : 0), on.y + off, 0});
        }
    }

    // Brute force: 20,000 evaluations, then golden-section search in double precision.
    void Reference(const Vector3& q, double& percent, double& distance) const {
        const Splines::SplineCurve& c = spline->curve();
        Vec3d p(q);
        const int n = 20000;
        int best = 0;
        double bestD = std::numeric_limits<double>::infinity();
        for (int i = 0; i <= n; ++i) {
            double d = (c.EvaluatePosition(double(i) / n) - p).Magnitude();
            if (d < bestD) bestD = d, best = i;
        }
        auto dist = [&](double x) { return (c.EvaluatePosition(x) - p).Magnitude(); };
        double lo = std::max(0.0, (best - 1.0) / n), hi = std::min(1.0, (best + 1.0) / n);
        const double g = (std::sqrt(5.0) - 1) / 2;
        for (int it = 0; it < 100; ++it) {
            double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
            if (dist(x1) < dist(x2)) hi = x2; else lo = x1;
        }
        percent = 0.5 * (lo + hi);
        for (double end : {0.0, 1.0})
            if (dist(end) <= dist(percent)) percent = end;
        distance = dist(percent);
    }

    template <class Project>
    void MeasureErrors(Project&& project, benchmark::State& state) const {
        double worstPercent = 0, worstDistance = 0;
        SplineSample r;
        for (const Vector3& q : queries) {
            double refP, refD;
            Reference(q, refP, refD);
            project(q, r);
            double d = (spline->curve().EvaluatePosition(r.percent) - Vec3d(q)).Magnitude();
            worstPercent = std::max(worstPercent, std::fabs(r.percent - refP));
            worstDistance = std::max(worstDistance, std::fabs(d - refD));
        }
        state.counters["maxPercentError"] = worstPercent;
        state.counters["maxDistanceError"] = worstDistance;
    }
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

template <class Project>
void RunProjection(benchmark::State& state, Project&& project) {
    Fixture& f = Shared();
    SplineSample r;
    size_t i = 0;
    for (auto _ : state) {
        project(f.queries[i], r);
        benchmark::DoNotOptimize(r.percent);
        i = (i + 1) & 255;
    }
    f.MeasureErrors(project, state);
}

void BM_ProjectCached(benchmark::State& state) {
    SplineComputer* s = Shared().spline;
    RunProjection(state, [s](const Vector3& q, SplineSample& r) { s->Project(q, r, 0.0, 1.0, EvaluateMode::Cached, 4); });
}
void BM_ProjectUncached(benchmark::State& state) {
    const Splines::SplineCurve& c = Shared().spline->curve();
    const int k = int(state.range(0));
    RunProjection(state, [&c, k](const Vector3& q, SplineSample& r) { c.ProjectScan(Vec3d(q), 0.0, 1.0, k, r); });
}
// Touches far from the segment (beyond the grid's margin): what every other segment of a level
// costs the tracer while the finger is elsewhere.
void BM_ProjectCachedFar(benchmark::State& state) {
    SplineComputer* s = Shared().spline;
    std::vector<Vector3> far;
    for (int i = 0; i < 256; ++i) {
        const float a = i * 0.0245f;
        far.push_back({8 * std::cos(a), 2 + 8 * std::sin(a), 0});
    }
    SplineSample r;
    size_t i = 0;
    for (auto _ : state) {
        s->Project(far[i], r);
        benchmark::DoNotOptimize(r.percent);
        i = (i + 1) & 255;
    }
}
// What a rebuild of the segment costs for projection: its chords and grid.
void BM_ProjectionPrepare(benchmark::State& state) {
    const std::vector<Vec3d> pts{{-2, 1.5, 0}, {0, 2.5, 0}, {2, 1.5, 0}};
    Splines::SplineCurve c;
    c.Build(pts, {}, Splines::SplineType::CatmullRom, 10);
    for (auto _ : state) {
        c.PrepareProjection(3);  // a different count each time, so that it is really rebuilt
        c.PrepareProjection(4);
    }
    state.counters["gridCells"] = c.projectionGridCells();
    state.counters["gridEntries"] = double(c.projectionGridEntries());
}
void BM_ProjectCalculateMode(benchmark::State& state) {
    SplineComputer* s = Shared().spline;
    RunProjection(state,
                  [s](const Vector3& q, SplineSample& r) { s->Project(q, r, 0.0, 1.0, EvaluateMode::Calculate, 4); });
}

}  // namespace

BENCHMARK(BM_ProjectCached);
BENCHMARK(BM_ProjectUncached)->ArgName("samples")->Arg(2)->Arg(4)->Arg(8)->Arg(16);
BENCHMARK(BM_ProjectCalculateMode);
BENCHMARK(BM_ProjectCachedFar);
BENCHMARK(BM_ProjectionPrepare)->Unit(benchmark::kMicrosecond);
