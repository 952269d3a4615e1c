/*
 * Sends each log line to stderr, an optional file, an optional in-memory capture and the
 * registered sinks. Write is the way in for every line; the other methods set up or read the one
 * LogState behind it. That state is guarded by its mutex, except the enabled flag, which is atomic
 * so that a disabled log costs no lock. Sinks run after the lock is released.
 */
#include "engine/log/Debug.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>

namespace Engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::atomic<bool> enabled{true};
    bool echo = true;
    // Compared with >= in Write, so LogType must stay ordered from least to most severe.
    LogType consoleLevel = LogType::Info;
    std::FILE* file = nullptr;
    std::string filePath;
    // Bytes in the open file, counted here so that a write needs no question to the file system.
    size_t fileBytes = 0;
    size_t fileMax = Debug::kDefaultLogFileBytes;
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

// Leaves the file null on failure, which makes Write skip it. The seek to the end finds what an
// appended file already holds, so its earlier lines count towards the limit.
void OpenFile(LogState& s, const char* mode) {
    s.file = std::fopen(s.filePath.c_str(), mode);
    s.fileBytes = 0;
    if (!s.file) return;
    std::fseek(s.file, 0, SEEK_END);
    const long size = std::ftell(s.file);
    s.fileBytes = size > 0 ? size_t(size) : 0;
}

// Under the state's lock.
void WriteToFile(LogState& s, LogType type, std::string_view message) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const size_t n = std::strftime(stamp, sizeof stamp, "%H:%M:%S ", &local);
    const int written = std::fprintf(s.file, "%.*s%s%.*s\n", int(n), stamp, Prefix(type), int(message.size()),
                                     message.data());
    // Flushed line by line, so the latest lines are out of the process's buffer if it dies.
    std::fflush(s.file);
    if (written > 0) s.fileBytes += size_t(written);
    // Checked after the write, so a line is never split: with a limit of 100 and 95 bytes present,
    // a 10-byte line brings the file to 105 and then it is rotated.
    if (s.fileBytes < s.fileMax) return;
    // Keep the latest lines: the full file becomes the previous one, a new one starts.
    std::fclose(s.file);
    std::error_code ec;
    std::filesystem::rename(s.filePath, s.filePath + ".1", ec);
    // If the rename failed, the full file is still at this path; opening it with "w" empties it,
    // where "a" would keep it over the limit and rotate on every line.
    OpenFile(s, ec ? "w" : "a");
}

}  // namespace

bool Debug::SetLogFile(const std::string& path, size_t maxBytes) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (path.empty()) {
        if (s.file) std::fclose(s.file);
        s.file = nullptr;
        s.filePath.clear();
        return true;
    }
    // The old file stays open until the new one has opened, so a bad path does not stop the
    // logging already under way.
    std::FILE* old = s.file;
    const std::string oldPath = s.filePath;
    s.filePath = path;
    s.fileMax = maxBytes > 0 ? maxBytes : kDefaultLogFileBytes;
    OpenFile(s, "a");
    if (!s.file) {
        s.file = old;
        s.filePath = oldPath;
        return false;
    }
    if (old) std::fclose(old);
    return true;
}

std::string Debug::LogFilePath() {
    std::lock_guard lock(State().mutex);
    return State().filePath;
}

void Debug::SetConsoleLevel(LogType least) {
    std::lock_guard lock(State().mutex);
    State().consoleLevel = least;
}

void Debug::Write(LogType type, std::string_view message) {
    LogState& s = State();
    if (!s.enabled.load(std::memory_order_relaxed)) return;
    // Sinks are copied under the lock and called without it, so a sink may itself log or add and
    // remove sinks without deadlocking. The price is that a sink removed by another thread
    // meanwhile can still get this line.
    std::vector<Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (s.echo && type >= s.consoleLevel)
            std::fprintf(stderr, "%s%.*s\n", Prefix(type), int(message.size()), message.data());
        if (s.file) WriteToFile(s, type, message);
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
    // Ids count up from 1 and are not reused, so a stale id cannot remove someone else's sink.
    int id = State().nextSink++;
    State().sinks.emplace(id, std::move(sink));
    return id;
}

void Debug::RemoveSink(int id) {
    std::lock_guard lock(State().mutex);
    State().sinks.erase(id);
}

}  // namespace Engine
