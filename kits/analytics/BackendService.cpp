#include "kits/analytics/BackendService.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/log/Debug.h"
#include "engine/platform/Application.h"

namespace Analytics {
namespace {
std::vector<BackendService::Event>& LoggedList() {
    static std::vector<BackendService::Event> list;
    return list;
}
}  // namespace

std::string BackendService::FilePath() {
    return (std::filesystem::path(Engine::Application::persistentDataPath()) / "backend_events.jsonl").string();
}

void BackendService::LogEvent(const std::string& name) {
    LoggedList().push_back({name});
    nlohmann::json line{{"t", Engine::Runtime::Get().time()}, {"event", name}};
    std::ofstream out(FilePath(), std::ios::app);
    if (!out) {
        Engine::Debug::LogWarning("Analytics: cannot append to " + FilePath());
        return;
    }
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

const std::vector<BackendService::Event>& BackendService::Logged() { return LoggedList(); }
void BackendService::ClearLogged() { LoggedList().clear(); }

}  // namespace Analytics
