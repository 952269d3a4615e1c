#include "engine/log/Debug.h"

#include <atomic>
#include <cstdio>
#include <map>

namespace Engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::atomic<bool> enabled{true};
    bool echo = true;
    bool capture = false;
    std::vector<LogEntry> captured;
    std::map<int, Debug::Sink> sinks;
    int nextSink = 1;
};

LogState& State() {
    static LogState* state = new LogState();  // never destroyed: threads may log during exit
    return *state;
}

const char* Prefix(LogType type) {
    switch (type) {
        case LogType::Warning: return "[warning] ";
        case LogType::Error: return "[error] ";
        default: return "";
    }
}

}  // namespace

void Debug::Write(LogType type, std::string_view message) {
    LogState& s = State();
    if (!s.enabled.load(std::memory_order_relaxed)) return;
    std::vector<Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (s.echo) std::fprintf(stderr, "%s%.*s\n", Prefix(type), int(message.size()), message.data());
        if (s.capture) s.captured.push_back({type, std::string(message)});
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    }
    for (auto& sink : sinks) sink(type, message);
}

void Debug::SetLogEnabled(bool enabled) { State().enabled = enabled; }
bool Debug::IsLogEnabled() { return State().enabled; }

void Debug::SetEchoToStderr(bool echo) {
    std::lock_guard lock(State().mutex);
    State().echo = echo;
}

void Debug::SetCapture(bool capture) {
    std::lock_guard lock(State().mutex);
    State().capture = capture;
}

std::vector<LogEntry> Debug::Captured() {
    std::lock_guard lock(State().mutex);
    return State().captured;
}

void Debug::ClearCaptured() {
    std::lock_guard lock(State().mutex);
    State().captured.clear();
}

bool Debug::CapturedContains(std::string_view text) {
    std::lock_guard lock(State().mutex);
    for (auto& e : State().captured)
        if (e.message.find(text) != std::string::npos) return true;
    return false;
}

bool Debug::CapturedContains(LogType type, std::string_view text) {
    std::lock_guard lock(State().mutex);
    for (auto& e : State().captured)
        if (e.type == type && e.message.find(text) != std::string::npos) return true;
    return false;
}

int Debug::AddSink(Sink sink) {
    std::lock_guard lock(State().mutex);
    int id = State().nextSink++;
    State().sinks.emplace(id, std::move(sink));
    return id;
}

void Debug::RemoveSink(int id) {
    std::lock_guard lock(State().mutex);
    State().sinks.erase(id);
}

}  // namespace Engine
