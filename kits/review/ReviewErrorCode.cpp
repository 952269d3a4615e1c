/*
 * Turns review error codes into their enumerator names and back. Parsing compares against what
 * ToString returns, so both directions share one set of names.
 */
#include "kits/review/ReviewErrorCode.h"

#include <array>

namespace Review {
namespace {
// Parsing searches this list, so a code left out of it would still print but could not be read
// back.
constexpr std::array<ReviewErrorCode, 4> kAll{ReviewErrorCode::NoError, ReviewErrorCode::ErrorRequestingFlow,
                                              ReviewErrorCode::ErrorLaunchingFlow, ReviewErrorCode::StoreNotFound};
}  // namespace

const char* ToString(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::NoError: return "NoError";
        case ReviewErrorCode::ErrorRequestingFlow: return "ErrorRequestingFlow";
        case ReviewErrorCode::ErrorLaunchingFlow: return "ErrorLaunchingFlow";
        case ReviewErrorCode::StoreNotFound: return "StoreNotFound";
    }
    return "Unknown";
}

bool ParseReviewErrorCode(std::string_view text, ReviewErrorCode& code) {
    for (ReviewErrorCode c : kAll) {
        // "3" equals '0' + 3 and gives StoreNotFound; "03" has two characters and matches nothing.
        if (text == ToString(c) || (text.size() == 1 && text[0] == char('0' + int(c)))) {
            code = c;
            return true;
        }
    }
    return false;
}

}  // namespace Review
