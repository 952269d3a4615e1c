#pragma once
#include <functional>

#include "engine/core/Component.h"

// Tests the connection once a second of unscaled time (so also while the time scale is 0) and
// tells `statusChanged` the new state on every change. `timer` starts at -1 and `status` at
// true, so the first test comes after about two seconds, and a device that starts offline is
// reported then.
class CheckInternetOverTime : public Engine::Component {
public:
    std::function<void(bool)> statusChanged;
    float timer = -1;
    bool status = true;

    void SetCallback(std::function<void(bool)> onStatusChange) { statusChanged = std::move(onStatusChange); }

    void Update() override;
};
