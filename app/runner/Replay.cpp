/*
 * Turns replay text into a checked list of timed input lines. Load reads the whole file and hands
 * its text to Parse, which takes it line by line: it parses the JSON, finds the type, picks the
 * clock, checks the time, then the coordinates the type needs, and last the order within the
 * clock. The first fault ends the parse with a message in error and no replay, so the lines of a
 * returned replay have passed all these checks. ReplayPlayer relies on the time order kept here.
 */
#include "app/runner/Replay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

struct TypeEntry {
    const char* name;
    ReplayLine::Type type;
};

// Parse and TypeName both search this table, so a new type needs an entry here or its lines are
// refused. The list of names in Parse's "unknown type" message is written by hand and has to
// follow.
constexpr TypeEntry kTypes[] = {
    {"down", ReplayLine::Type::Down},
    {"move", ReplayLine::Type::Move},
    {"up", ReplayLine::Type::Up},
    {"tap", ReplayLine::Type::Tap},
    {"back", ReplayLine::Type::Back},
    {"background", ReplayLine::Type::Background},
    {"foreground", ReplayLine::Type::Foreground},
    {"offline", ReplayLine::Type::Offline},
    {"online", ReplayLine::Type::Online},
};

std::string Number(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace

const char* Replay::TypeName(ReplayLine::Type type) {
    for (const TypeEntry& e : kTypes)
        if (e.type == type) return e.name;
    return "?";
}

// Looks at all lines, as the last one in the file need not be the latest: an "rt" of 30 followed
// by a "t" of 5 gives 30. Without lines the result is 0.
double Replay::lastTime() const {
    double last = 0;
    for (const ReplayLine& l : m_lines) last = std::max(last, l.time);
    return last;
}

std::optional<Replay> Replay::Load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), error);
}

std::optional<Replay> Replay::Parse(const std::string& text, std::string& error) {
    Replay replay;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // The time and line number of the last line of each clock (game, real), for the order check.
    double lastTime[2] = {0, 0};
    int lastLine[2] = {0, 0};
    while (std::getline(in, line)) {
        ++number;
        // Blank lines are skipped but still counted, so messages give the line number an editor
        // shows. The \r lets an empty line of a file with Windows line ends pass as blank.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        // With exceptions off, bad JSON comes back as a discarded value, which the next check
        // turns into an ordinary error.
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
        if (!j.contains("type") || !j["type"].is_string()) return fail("needs a \"type\"");
        ReplayLine r;
        r.lineNumber = number;
        const std::string type = j["type"].get<std::string>();
        bool known = false;
        for (const TypeEntry& e : kTypes)
            if (type == e.name) {
                r.type = e.type;
                known = true;
            }
        if (!known)
            return fail("unknown type \"" + type +
                        "\" (down, move, up, tap, back, background, foreground, offline or online)");

        const bool hasT = j.contains("t"), hasRt = j.contains("rt");
        // Equal flags mean both keys or neither, so one comparison refuses both cases.
        if (hasT == hasRt) return fail("needs either \"t\" (game time) or \"rt\" (real time), not both");
        const char* clockKey = hasT ? "t" : "rt";
        r.clock = hasT ? ReplayLine::Clock::Game : ReplayLine::Clock::Real;
        if (!j[clockKey].is_number()) return fail(std::string("\"") + clockKey + "\" must be a number");
        r.time = j[clockKey].get<double>();
        if (!std::isfinite(r.time) || r.time < 0 || r.time > kMaxSeconds)
            return fail(std::string("\"") + clockKey + "\" must be between 0 and " + Number(kMaxSeconds) +
                        " seconds, got " + Number(r.time));

        // Two numbers under the given keys, finite, and not negative where they are pixels.
        auto point = [&](const char* kx, const char* ky, bool pixels, Engine::Vector2& out) -> bool {
            if (!j.contains(kx) || !j[kx].is_number() || !j.contains(ky) || !j[ky].is_number()) {
                error = "line " + std::to_string(number) + ": \"" + type + "\" needs numbers \"" + kx + "\" and \"" +
                        ky + "\"";
                return false;
            }
            const double x = j[kx].get<double>(), y = j[ky].get<double>();
            // World points may be negative, as -1.5 is, but tap pixels may not. The screen size is
            // not known here, so ReplayPlayer::Apply checks a tap against the right and bottom
            // edges.
            if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6 ||
                (pixels && (x < 0 || y < 0))) {
                error = "line " + std::to_string(number) + ": \"" + kx + "\" and \"" + ky + "\" must be " +
                        (pixels ? "pixels from 0" : "finite") + " up to 1000000";
                return false;
            }
            out = {float(x), float(y)};
            return true;
        };
        switch (r.type) {
            case ReplayLine::Type::Down:
            case ReplayLine::Type::Move:
            case ReplayLine::Type::Up:
                if (!point("x", "y", false, r.world)) return std::nullopt;
                break;
            case ReplayLine::Type::Tap:
                if (!point("sx", "sy", true, r.screen)) return std::nullopt;
                break;
            default: break;
        }

        const int c = hasT ? 0 : 1;
        // Line numbers start at 1, so a lastLine of 0 means this clock has no earlier line. Equal
        // times pass, and the clocks do not affect each other: "t" 2, "rt" 1, "t" 3 is accepted,
        // but a further "t" 2.5 is refused for being before the 3.
        if (lastLine[c] && r.time < lastTime[c])
            return fail(std::string("\"") + clockKey + "\" " + Number(r.time) + " is before the " +
                        Number(lastTime[c]) + " of line " + std::to_string(lastLine[c]) +
                        ": lines of one clock must be in time order");
        lastTime[c] = r.time;
        lastLine[c] = number;
        replay.m_lines.push_back(r);
    }
    return replay;
}
