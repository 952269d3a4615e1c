#include "kits/analytics/BackendService.h"
#include "kits/analytics/JsonLinesFile.h"


#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"

namespace Analytics {
namespace {
std::vector<BackendService::Event>& LoggedList() {
    static std::vector<BackendService::Event> list;
    return list;
}
}  // namespace

std::string BackendService::FilePath() {
    return JsonLinesFile::PathOf("backend_events.jsonl");
}

void BackendService::LogEvent(const std::string& name) {
    LoggedList().push_back({name});
    nlohmann::json line{{"t", Engine::Runtime::Get().time()}, {"event", name}};
    JsonLinesFile::Append(FilePath(), line);
}

const std::vector<BackendService::Event>& BackendService::Logged() { return LoggedList(); }
void BackendService::ClearLogged() { LoggedList().clear(); }

}  // namespace Analytics
