#include "kits/analytics/BackendService.h"

#include <memory>
#include <mutex>

#include "engine/core/Runtime.h"
#include "engine/log/Debug.h"
#include "kits/analytics/AnalyticsProfile.h"
#include "kits/services/Journal.h"
#include "kits/services/SdkThread.h"

namespace Analytics {

namespace {

using Fields = Services::Journal::Fields;

struct State {
    std::mutex mutex;  // guards everything below but the thread
    BackendService::LogLevel logLevel = BackendService::LogLevel::Info;
    bool collectionEnabled = true;
    BackendService::ConsentSettings consent;
    std::vector<BackendService::Event> logged;
    // A check belongs to the kit's life it was started in; Reset() starts a new life, so a
    // continuation of the old one that is already running cannot report into the new one.
    uint64_t life = 0;
    int pendingChecks = 0;
    // Alive as long as the engine world the last check was started in (see WorldToken).
    std::weak_ptr<int> world;
    // Made with the state (and so destroyed first, joining the thread) so that nothing a
    // task touches is gone while it can still run.
    std::unique_ptr<Services::SdkThread> thread = std::make_unique<Services::SdkThread>("analytics-backend");
};

State& S() {
    static State s;
    return s;
}

void Write(const Fields& fields) { Services::Journal::Write(BackendService::kFileName, fields); }

// Main thread. A token that lives exactly as long as the current engine world: a do-nothing
// frame hook holds it, and the runtime drops its hooks when a new world replaces it. A check
// of an earlier world (a test that reset the runtime) must not end in a later one: its
// continuation belongs to objects that are gone. Caller holds the state's lock.
std::weak_ptr<int> WorldToken(State& s) {
    if (auto token = s.world.lock()) return token;
    auto token = std::make_shared<int>(0);
    Engine::Runtime::Get().AddPhaseHook(Engine::FramePhase::Input, [token] {});
    s.world = token;
    return token;
}

Fields ParamsJson(const std::vector<BackendService::Parameter>& params) {
    Fields list = Fields::array();
    for (const auto& p : params) {
        Fields one = Fields::object();
        one["name"] = p.name;
        std::visit([&](const auto& v) { one["value"] = v; }, p.value);
        list.push_back(std::move(one));
    }
    return list;
}

}  // namespace

std::string_view ToString(BackendService::LogLevel level) {
    using L = BackendService::LogLevel;
    switch (level) {
        case L::Verbose: return "verbose";
        case L::Debug: return "debug";
        case L::Info: return "info";
        case L::Warning: return "warning";
        case L::Error: return "error";
        case L::Assert: return "assert";
    }
    return "unknown";
}

std::string_view ToString(BackendService::DependencyStatus status) {
    using D = BackendService::DependencyStatus;
    switch (status) {
        case D::Available: return "available";
        case D::UnavailableDisabled: return "unavailable_disabled";
        case D::UnavailableInvalid: return "unavailable_invalid";
        case D::UnavailableMissing: return "unavailable_missing";
        case D::UnavailablePermission: return "unavailable_permission";
        case D::UnavailableUpdateRequired: return "unavailable_update_required";
        case D::UnavailableUpdating: return "unavailable_updating";
        case D::UnavailableOther: return "unavailable_other";
    }
    return "unknown";
}

std::optional<BackendService::DependencyStatus> DependencyStatusFromString(std::string_view text) {
    using D = BackendService::DependencyStatus;
    for (D d : {D::Available, D::UnavailableDisabled, D::UnavailableInvalid, D::UnavailableMissing,
                D::UnavailablePermission, D::UnavailableUpdateRequired, D::UnavailableUpdating,
                D::UnavailableOther})
        if (ToString(d) == text) return d;
    return std::nullopt;
}

std::string_view ToString(BackendService::ConsentType type) {
    using C = BackendService::ConsentType;
    switch (type) {
        case C::AdStorage: return "ad_storage";
        case C::AnalyticsStorage: return "analytics_storage";
        case C::AdUserData: return "ad_user_data";
        case C::AdPersonalization: return "ad_personalization";
    }
    return "unknown";
}

std::string_view ToString(BackendService::ConsentStatus status) {
    return status == BackendService::ConsentStatus::Granted ? "granted" : "denied";
}

std::string BackendService::FilePath() { return Services::Journal::PathOf(kFileName); }

void BackendService::SetLogLevel(LogLevel level) {
    {
        std::lock_guard lock(S().mutex);
        S().logLevel = level;
    }
    Write({{"call", "set_log_level"}, {"level", ToString(level)}});
}

BackendService::LogLevel BackendService::GetLogLevel() {
    std::lock_guard lock(S().mutex);
    return S().logLevel;
}

void BackendService::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
    State& s = S();
    const AnalyticsProfile profile = AnalyticsProfile::Current();
    uint64_t life = 0;
    std::weak_ptr<int> world;
    {
        std::lock_guard lock(s.mutex);
        life = s.life;
        world = WorldToken(s);
        ++s.pendingChecks;
    }
    Write({{"call", "check_dependencies"}, {"latency", profile.dependencyLatency}});
    s.thread->Post(profile.dependencyLatency, [status = profile.dependencyStatus, life, world,
                                               continuation = std::move(continuation)] {
        State& s = S();
        {
            std::lock_guard lock(s.mutex);
            if (s.life != life) return;  // the kit was reset meanwhile
            --s.pendingChecks;
            if (world.expired()) return;  // started in an engine world that is gone
        }
        Write({{"call", "dependencies_checked"}, {"status", ToString(status)}});
        if (continuation) continuation(status);
    });
}

void BackendService::SetAnalyticsCollectionEnabled(bool enabled) {
    {
        std::lock_guard lock(S().mutex);
        S().collectionEnabled = enabled;
    }
    Write({{"call", "set_collection_enabled"}, {"enabled", enabled}});
}

bool BackendService::IsAnalyticsCollectionEnabled() {
    std::lock_guard lock(S().mutex);
    return S().collectionEnabled;
}

void BackendService::LogEvent(const std::string& name) { LogEvent(name, {}); }

void BackendService::LogEvent(const std::string& name, std::vector<Parameter> params) {
    Fields line = Fields::object();
    line["event"] = name;
    line["params"] = ParamsJson(params);
    {
        std::lock_guard lock(S().mutex);
        S().logged.push_back({name, std::move(params)});
    }
    Write(line);
}

void BackendService::SetConsent(const ConsentSettings& consent) {
    Fields list = Fields::array();
    for (const auto& [type, status] : consent) list.push_back({{"type", ToString(type)}, {"status", ToString(status)}});
    {
        std::lock_guard lock(S().mutex);
        S().consent = consent;
    }
    Write({{"call", "set_consent"}, {"consent", std::move(list)}});
}

BackendService::ConsentSettings BackendService::LastConsent() {
    std::lock_guard lock(S().mutex);
    return S().consent;
}

std::vector<BackendService::Event> BackendService::Logged() {
    std::lock_guard lock(S().mutex);
    return S().logged;
}

void BackendService::ClearLogged() {
    std::lock_guard lock(S().mutex);
    S().logged.clear();
}

bool BackendService::IsKitThread() { return S().thread->IsCurrentThread(); }

int BackendService::PendingChecks() {
    std::lock_guard lock(S().mutex);
    return S().pendingChecks;
}

void BackendService::Reset() {
    State& s = S();
    s.thread->CancelAll();
    std::lock_guard lock(s.mutex);
    ++s.life;
    s.pendingChecks = 0;
    s.logLevel = LogLevel::Info;
    s.collectionEnabled = true;
    s.consent.clear();
    s.logged.clear();
}

}  // namespace Analytics
