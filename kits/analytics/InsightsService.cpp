#include "kits/analytics/InsightsService.h"
#include "kits/analytics/JsonLinesFile.h"


#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"

namespace Analytics {
namespace {
std::vector<InsightsService::Event>& SentList() {
    static std::vector<InsightsService::Event> list;
    return list;
}
std::vector<InsightsService::ErrorReport>& ErrorList() {
    static std::vector<InsightsService::ErrorReport> list;
    return list;
}
}  // namespace

std::string InsightsService::FilePath() {
    return JsonLinesFile::PathOf("insights_events.jsonl");
}

void InsightsService::SendEvent(const std::string& name, const std::string& payload) {
    SentList().push_back({name, payload});
    // The payload is the game's own text, not necessarily valid JSON: it travels as a string.
    nlohmann::json line{{"t", Engine::Runtime::Get().time()}, {"event", name}, {"payload", payload}};
    JsonLinesFile::Append(FilePath(), line);
}

void InsightsService::ReportError(const std::string& condition, const std::string& message,
                                  const std::string& stackTrace) {
    ErrorList().push_back({condition, message, stackTrace});
    nlohmann::json line{{"t", Engine::Runtime::Get().time()},
                        {"error", condition},
                        {"message", message},
                        {"stackTrace", stackTrace}};
    JsonLinesFile::Append(FilePath(), line);
}

const std::vector<InsightsService::ErrorReport>& InsightsService::ReportedErrors() { return ErrorList(); }
void InsightsService::ClearReportedErrors() { ErrorList().clear(); }

const std::vector<InsightsService::Event>& InsightsService::Sent() { return SentList(); }
void InsightsService::ClearSent() { SentList().clear(); }

}  // namespace Analytics
