#pragma once
#include <string>

// Short messages shown as the operating system's toasts. Every failure on the way (no toast
// class, no activity, a refused call) is swallowed: nothing is shown and the caller goes on.
// Called on the engine's main thread.
class MobileToast {
public:
    // `isLong` picks the long display time over the short one.
    static void Show(const std::string& message, bool isLong);
};
