#include "src/game/SplinePointDistributor.h"

#include "engine/log/Debug.h"
#include "kits/splines/SplineComputer.h"

void SplinePointDistributor::DistributePointsEvenly() {
    Splines::SplineComputer* spline = splineComputer.Get();
    if (!spline) {
        Engine::Debug::LogError("SplinePointDistributor: the spline is not assigned.");
        return;
    }
    std::vector<Splines::SplinePoint> points = spline->GetPoints(Splines::Space::World);
    const int n = int(points.size());
    // One point has no spacing to share (it would divide by zero): leave it where it is.
    if (n < 2) return;
    const float length = float(spline->CalculateLength(0.0, 1.0));
    // Every position is taken from the curve as it was before any point moved.
    std::vector<Engine::Vector3> targets(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float percent = length > 0.0f ? ((length / float(n - 1)) * float(i)) / length : float(i) / float(n - 1);
        targets[size_t(i)] = spline->EvaluatePosition(double(percent));
    }
    for (int i = 0; i < n; ++i) points[size_t(i)].position = targets[size_t(i)];
    spline->SetPoints(points, Splines::Space::World);
    spline->RebuildImmediate();
}
