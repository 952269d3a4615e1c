#include "kits/splines/FixedStep.h"

#include <cmath>

#include "engine/core/Runtime.h"

namespace Splines {

int FixedStep::StepsThisFrame() {
    const Engine::Runtime& rt = Engine::Runtime::Get();
    const double dt = rt.deltaTime();
    if (dt <= 0.0) return 0;
    // A small allowance keeps a step that lands exactly on a frame (0.02 after 1/60 sums that
    // drift by rounding) in that frame rather than the next.
    constexpr double kSlack = 1e-7;
    const double now = std::floor(rt.time() / kDeltaTime + kSlack);
    const double before = std::floor((rt.time() - dt) / kDeltaTime + kSlack);
    return int(now - before);
}

}  // namespace Splines
