#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Analytics {

// The stand-in for the second analytics service: named events with a JSON text payload, ad
// revenue records and error reports.
//
// Threads: any thread; each call is written at once. Journal: one JSON object per call in
// "insights_events.jsonl" in the data folder:
//   {"event": name, "payload": text}   the payload exactly as given, stored as a JSON string
//                                      (the game composes it itself and it need not be valid
//                                      JSON; the line always is)
//   {"call": "report_ad_revenue", "amount": ..., "currency": ..., "adType": ..., ...}
//                                      fields left unset are left out
//   {"call": "report_error", "condition": ..., "message": ..., "stackTrace": ...}
// A copy of every call is kept in memory for tests.
class InsightsService {
public:
    static constexpr const char* kFileName = "insights_events.jsonl";

    struct Event {
        std::string name;
        std::string payload;
    };

    static void SendEvent(const std::string& name, const std::string& payload);

    // The kind of ad a revenue record is for.
    enum class AdType { Banner, MREC, Interstitial, Rewarded, Native, Other };

    // One paid impression. Only what the reporter sets is sent.
    struct AdRevenue {
        std::optional<double> amount;
        std::optional<std::string> currency;
        std::optional<AdType> adType;
        std::optional<std::string> adNetwork;
        std::optional<std::string> adUnitId;
        std::optional<std::string> placementName;
    };
    static void ReportAdRevenue(const AdRevenue& record);

    // An error report: what failed (`condition`), the error's message and its stack trace.
    struct ErrorReport {
        std::string condition;
        std::string message;
        std::string stackTrace;
    };
    static void ReportError(const std::string& condition, const std::string& message, const std::string& stackTrace);

    // Copies of what was received so far, oldest first.
    static std::vector<Event> Sent();
    static std::vector<AdRevenue> ReportedRevenue();
    static std::vector<ErrorReport> ReportedErrors();
    static void ClearSent();
    static void ClearReportedErrors();
    // Everything above forgotten.
    static void Reset();

    static std::string FilePath();
};

// "banner", "MREC", "interstitial", "rewarded", "native", "other".
std::string_view ToString(InsightsService::AdType type);

}  // namespace Analytics
