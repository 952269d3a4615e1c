#include "app/runner/Replay.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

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
    while (std::getline(in, line)) {
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        auto j = nlohmann::json::parse(line, nullptr, false);
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
        if (!j.contains("t") || !j["t"].is_number() || !j.contains("x") || !j["x"].is_number() || !j.contains("y") ||
            !j["y"].is_number() || !j.contains("type") || !j["type"].is_string())
            return fail("needs numbers t, x, y and a type");
        ReplayLine r;
        r.t = j["t"].get<double>();
        double x = j["x"].get<double>(), y = j["y"].get<double>();
        if (!std::isfinite(r.t) || r.t < 0 || !std::isfinite(x) || !std::isfinite(y))
            return fail("t, x and y must be finite, t not negative");
        r.world = {float(x), float(y)};
        std::string type = j["type"].get<std::string>();
        if (type == "down")
            r.type = ReplayLine::Type::Down;
        else if (type == "move")
            r.type = ReplayLine::Type::Move;
        else if (type == "up")
            r.type = ReplayLine::Type::Up;
        else
            return fail("type must be down, move or up");
        replay.m_lines.push_back(r);
    }
    // Lines apply in time order; equal times keep their order in the file.
    std::stable_sort(replay.m_lines.begin(), replay.m_lines.end(),
                     [](const ReplayLine& a, const ReplayLine& b) { return a.t < b.t; });
    return replay;
}
