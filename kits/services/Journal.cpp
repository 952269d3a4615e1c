/*
 * Builds one JSON line from the published clock and the caller's fields and appends it to a file
 * in the data folder. Write formats the line before taking the lock, then opens, writes and closes
 * the file under it, so one mutex serves all paths.
 */
#include "kits/services/Journal.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>

#include "engine/log/Debug.h"
#include "engine/platform/Application.h"
#include "kits/services/ServiceClock.h"

namespace Services {

namespace {

struct State {
    std::mutex mutex;
    std::set<std::string> warned;
};

State& S() {
    static State* s = new State();  // kits' threads may write while static destructors run
    return *s;
}

}  // namespace

std::string Journal::PathOf(const std::string& fileName) {
    return (std::filesystem::path(Engine::Application::persistentDataPath()) / fileName).string();
}

std::string Journal::Format(const Fields& fields) {
    const ClockStamp now = ClockNow();
    Fields line = Fields::object();
    line["t"] = now.t;
    line["rt"] = now.rt;
    line["frame"] = now.frame;
    // A field named "t", "rt" or "frame" replaces the stamp's value. A bare 5 becomes "value":5,
    // and null adds nothing.
    if (fields.is_object())
        for (const auto& [key, value] : fields.items()) line[key] = value;
    else if (!fields.is_null())
        line["value"] = fields;
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Journal::Write(const std::string& fileName, const Fields& fields) {
    const std::string path = PathOf(fileName);
    std::string text = Format(fields);
    text += '\n';
    State& s = S();
    std::lock_guard lock(s.mutex);
    std::FILE* f = std::fopen(path.c_str(), "ab");
    const bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Closing flushes the buffer, so a write error may show only here; clearing `f` makes it count
    // as a failure.
    if (f && std::fclose(f) != 0) f = nullptr;
    if ((!ok || !f) && s.warned.insert(path).second)
        Engine::Debug::LogWarning("Services: cannot append to " + path);
}

}  // namespace Services
