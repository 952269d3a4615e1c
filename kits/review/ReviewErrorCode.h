#pragma once
#include <cstdint>
#include <string_view>

namespace Review {

// How a store-review operation ended. Anything but NoError means the flow did not happen.
enum class ReviewErrorCode : int32_t {
    NoError = 0,
    // The store could not hand out review information (no account, quota, service error).
    ErrorRequestingFlow = 1,
    // The review information was received but the sheet could not be launched.
    ErrorLaunchingFlow = 2,
    // No store app on the device.
    StoreNotFound = 3,
};

// The enumerator name ("StoreNotFound").
const char* ToString(ReviewErrorCode code);
// Reads a code from its number ("3") or its enumerator name ("StoreNotFound"); false for
// anything else, leaving `code` untouched.
bool ParseReviewErrorCode(std::string_view text, ReviewErrorCode& code);

}  // namespace Review
