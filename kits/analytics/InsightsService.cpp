/*
 * Takes in named events, ad revenue records and error reports from any thread and gives each one
 * two destinations: a list in memory and a line in the journal file. One mutex guards the three
 * lists; the memory copy is made under it and the journal line is written after it is released.
 * Readers receive copies taken under the same mutex. Clearing and resetting touch the lists alone,
 * so the lines in the journal stay.
 */
#include "kits/analytics/InsightsService.h"

#include <mutex>

#include "kits/services/Journal.h"

namespace Analytics {

namespace {

using Fields = Services::Journal::Fields;

struct State {
    std::mutex mutex;
    std::vector<InsightsService::Event> sent;
    std::vector<InsightsService::AdRevenue> revenue;
    std::vector<InsightsService::ErrorReport> errors;
};

State& S() {
    // Built on the first call, which the language makes safe when several threads arrive together.
    static State* s = new State();  // kits' threads may report while static destructors run
    return *s;
}

}  // namespace

std::string_view ToString(InsightsService::AdType type) {
    using A = InsightsService::AdType;
    switch (type) {
        case A::Banner: return "banner";
        case A::MREC: return "MREC";
        case A::Interstitial: return "interstitial";
        case A::Rewarded: return "rewarded";
        case A::Native: return "native";
        case A::Other: return "other";
    }
    // Reached when the value matches no enumerator, such as an integer cast to the enum.
    return "other";
}

std::string InsightsService::FilePath() { return Services::Journal::PathOf(kFileName); }

void InsightsService::SendEvent(const std::string& name, const std::string& payload) {
    {
        // The inner block ends the lock before the journal write, so other threads do not wait on
        // file output for this mutex. Two concurrent events may therefore stand in one order in
        // memory and in the other in the file.
        std::lock_guard lock(S().mutex);
        S().sent.push_back({name, payload});
    }
    Services::Journal::Write(kFileName, {{"event", name}, {"payload", payload}});
}

void InsightsService::ReportAdRevenue(const AdRevenue& record) {
    Fields line = Fields::object();
    line["call"] = "report_ad_revenue";
    // The test is for presence, not value: an amount of 0.0 or an empty currency still gets its
    // key.
    if (record.amount) line["amount"] = *record.amount;
    if (record.currency) line["currency"] = *record.currency;
    if (record.adType) line["adType"] = ToString(*record.adType);
    if (record.adNetwork) line["adNetwork"] = *record.adNetwork;
    if (record.adUnitId) line["adUnitId"] = *record.adUnitId;
    if (record.placementName) line["placementName"] = *record.placementName;
    {
        std::lock_guard lock(S().mutex);
        S().revenue.push_back(record);
    }
    Services::Journal::Write(kFileName, line);
}

void InsightsService::ReportError(const std::string& condition, const std::string& message,
                                  const std::string& stackTrace) {
    {
        std::lock_guard lock(S().mutex);
        S().errors.push_back({condition, message, stackTrace});
    }
    Services::Journal::Write(kFileName, {{"call", "report_error"},
                                         {"condition", condition},
                                         {"message", message},
                                         {"stackTrace", stackTrace}});
}

std::vector<InsightsService::Event> InsightsService::Sent() {
    std::lock_guard lock(S().mutex);
    // The copy is complete before the guard is released, so the caller can walk it while other
    // threads report.
    return S().sent;
}

std::vector<InsightsService::AdRevenue> InsightsService::ReportedRevenue() {
    std::lock_guard lock(S().mutex);
    return S().revenue;
}

std::vector<InsightsService::ErrorReport> InsightsService::ReportedErrors() {
    std::lock_guard lock(S().mutex);
    return S().errors;
}

void InsightsService::ClearSent() {
    std::lock_guard lock(S().mutex);
    S().sent.clear();
}

void InsightsService::ClearReportedErrors() {
    std::lock_guard lock(S().mutex);
    S().errors.clear();
}

void InsightsService::Reset() {
    // One lock spans the three clears, so no report can land between them.
    std::lock_guard lock(S().mutex);
    S().sent.clear();
    S().revenue.clear();
    S().errors.clear();
}

}  // namespace Analytics
