/*
 * Turns the optional "fetch" object of a server document into a checked FetchScript and gives the
 * scripted results their text names. Read starts from the defaults, then overwrites the fields
 * that are present and well formed, stopping at the first bad one.
 */
#include "kits/remote/FetchScript.h"

#include <cmath>

namespace RemoteKit {

const char* ScriptedResultName(ScriptedResult result) {
    switch (result) {
        case ScriptedResult::Success: return "success";
        case ScriptedResult::Pending: return "pending";
        case ScriptedResult::Throttled: return "throttled";
        case ScriptedResult::Error: return "error";
        case ScriptedResult::Invalid: return "invalid";
        case ScriptedResult::Never: return "never";
    }
    return "unknown";
}

bool FetchScript::Read(const nlohmann::json& document, FetchScript& out, std::string& error) {
    // Absent fields keep these defaults. After a failure the object may be half filled: result
    // "error" with after -1 returns false, yet leaves Error in `result`.
    out = FetchScript{};
    auto it = document.find("fetch");
    if (it == document.end()) return true;
    const nlohmann::json& f = *it;
    if (!f.is_object()) {
        error = "fetch: must be an object";
        return false;
    }
    if (auto r = f.find("result"); r != f.end()) {
        static const std::pair<const char*, ScriptedResult> names[] = {
            {"success", ScriptedResult::Success},   {"pending", ScriptedResult::Pending},
            {"throttled", ScriptedResult::Throttled}, {"error", ScriptedResult::Error},
            {"invalid", ScriptedResult::Invalid},   {"never", ScriptedResult::Never}};
        bool found = false;
        // A result that is not a string skips the search and gets the same error as an unknown
        // name.
        if (r->is_string())
            for (const auto& [name, value] : names)
                if (*r == name) {
                    out.result = value;
                    found = true;
                }
        if (!found) {
            error = "fetch.result: must be one of success, pending, throttled, error, invalid, never";
            return false;
        }
    }
    // An absent field counts as valid and is left alone. Both bounds are included: for "after",
    // 3600 passes and 3600.5 is refused. The finite check is needed because NaN compares false
    // with both bounds.
    auto seconds = [&](const char* name, double& field, double max) {
        auto v = f.find(name);
        if (v == f.end()) return true;
        if (!v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() < 0 || v->get<double>() > max) {
            error = std::string("fetch.") + name + ": must be a number of seconds from 0 to " + std::to_string(int64_t(max));
            return false;
        }
        field = v->get<double>();
        return true;
    };
    return seconds("after", out.after, 3600) && seconds("throttledFor", out.throttledFor, 366.0 * 24 * 3600);
}

}  // namespace RemoteKit
