#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogType { Info, Warning, Error };

struct LogEntry {
    LogType type;
    std::string message;
};

// The engine log. Lines go to stderr (unless silenced, and only from the console level up),
// to the log file when one is open (every line, whatever the console shows), and to any
// sinks; tests capture them. Callable from any thread: kits log from their callback threads.
class Debug {
public:
    static void Log(std::string_view message) { Write(LogType::Info, message); }
    static void LogWarning(std::string_view message) { Write(LogType::Warning, message); }
    static void LogError(std::string_view message) { Write(LogType::Error, message); }
    static void Write(LogType type, std::string_view message);

    // The engine-wide switch: while off, nothing is written or captured.
    static void SetLogEnabled(bool enabled);
    static bool IsLogEnabled();

    // Echo to stderr; tests turn it off to keep their output clean.
    static void SetEchoToStderr(bool echo);
    // The least severe line that is echoed to stderr (Info: every line).
    static void SetConsoleLevel(LogType least);

    // Writes every line, stamped with the time of day, to `path` (appending). When the file
    // grows past `maxBytes` it becomes `path` + ".1" (replacing the one before) and a new file
    // starts, so the log keeps the latest lines within twice that size. False (and nothing
    // changed) when the file cannot be opened. An empty path closes the file.
    static bool SetLogFile(const std::string& path, size_t maxBytes = kDefaultLogFileBytes);
    static std::string LogFilePath();
    static constexpr size_t kDefaultLogFileBytes = 4u << 20;

    // Capture keeps every line in memory until cleared.
    static void SetCapture(bool capture);
    static std::vector<LogEntry> Captured();
    static void ClearCaptured();
    // True when a captured line contains the text (of the given type, or any type).
    static bool CapturedContains(std::string_view text);
    static bool CapturedContains(LogType type, std::string_view text);

    using Sink = std::function<void(LogType, std::string_view)>;
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

}  // namespace Engine
