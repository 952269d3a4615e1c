#pragma once
#include <functional>

namespace Splines {

class SplineFollower;

// Which crossings of a trigger fire it.
enum class TriggerType { Forward, Backward, Double };

// A point on a spline that fires a callback when a follower crosses it. A follower moving
// forward crosses a trigger at percent q when it goes from below q to q or beyond; moving
// backward, from above q to q or below. Setting a follower's percent fires triggers only when
// asked to (SplineFollower::SetPercent).
struct SplineTrigger {
    int id = 0;
    double percent = 0.0;
    TriggerType type = TriggerType::Double;
    bool enabled = true;
    std::function<void(SplineFollower&)> onCross;

    bool FiresFor(int directionSign) const {
        return enabled && (type == TriggerType::Double || (type == TriggerType::Forward) == (directionSign > 0));
    }
};

}  // namespace Splines
