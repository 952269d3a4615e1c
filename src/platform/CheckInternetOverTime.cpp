/*
 * Adds up frame time, polls once past a second, and stores a changed state before passing it to
 * the callback.
 */
#include "src/platform/CheckInternetOverTime.h"

#include "engine/core/Runtime.h"
#include "src/ads/AdConstants.h"

void CheckInternetOverTime::Update() {
    timer += Engine::Time::unscaledDeltaTime();
    if (!(timer > 1.0f)) return;
    timer = 0;
    const bool now = AdConstants::InternetAvailable();
    if (status == now) return;
    status = now;
    if (statusChanged) statusChanged(now);
}
