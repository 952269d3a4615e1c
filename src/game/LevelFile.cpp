/*
 * Reads a level file into a LevelDefinition, checking as it goes, and writes a definition back as
 * text. Parse works in the order nodes, segments, hint, because each part refers to earlier ones:
 * segments name nodes by id, and the hint names its start node by id and segments by position. Ids
 * become list indexes on reading and ids again on writing, so a parsed level needs no lookups by
 * name. The first fault stops the reading and leaves one message in error.
 */
#include "src/game/LevelFile.h"

#include <charconv>
#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Coordinates far outside any screen are a typing error, and huge values would overflow the
// geometry later on.
constexpr float kMaxCoordinate = 1000.0f;

// Writes out only on success; on failure error opens with what, so the message names the faulty
// point.
bool ReadPoint(const json& j, Engine::Vector2& out, std::string& error, const std::string& what) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
        error = what + " must be an array of two numbers";
        return false;
    }
    double x = j[0].get<double>(), y = j[1].get<double>();
    if (!std::isfinite(x) || !std::isfinite(y)) {
        error = what + " is not a finite number";
        return false;
    }
    // Tested as doubles, before narrowing; the limit itself is allowed, so 1000 passes and 1000.5
    // is refused.
    if (std::fabs(x) > kMaxCoordinate || std::fabs(y) > kMaxCoordinate) {
        error = what + " lies too far from the origin";
        return false;
    }
    out = {float(x), float(y)};
    return true;
}

}  // namespace

std::optional<LevelDefinition> LevelFile::Parse(std::string_view text, std::string& error) {
    // The false argument switches exceptions off: bad text yields a discarded value, tested next.
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        error = "the file is not valid JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        error = "the file must hold a JSON object";
        return std::nullopt;
    }
    LevelDefinition level;
    if (doc.contains("name")) {
        if (!doc["name"].is_string()) {
            error = "\"name\" must be a string";
            return std::nullopt;
        }
        level.name = doc["name"].get<std::string>();
    }

    const json* nodes = doc.contains("nodes") ? &doc["nodes"] : nullptr;
    if (!nodes || !nodes->is_array() || nodes->empty()) {
        error = "\"nodes\" must be a non-empty array";
        return std::nullopt;
    }
    // Maps each id to its position in level.nodes. The two agree because a node is either appended
    // or ends the parse.
    std::map<std::string, int> nodeIndex;
    for (size_t i = 0; i < nodes->size(); ++i) {
        const json& n = (*nodes)[i];
        std::string where = "node " + std::to_string(i);
        if (!n.is_object() || !n.contains("id") || !n["id"].is_string() || !n.contains("pos")) {
            error = where + " must have a string \"id\" and a \"pos\"";
            return std::nullopt;
        }
        LevelNodeDef def;
        def.id = n["id"].get<std::string>();
        if (def.id.empty()) {
            error = where + " has an empty id";
            return std::nullopt;
        }
        if (!ReadPoint(n["pos"], def.pos, error, "the position of node \"" + def.id + "\"")) return std::nullopt;
        // emplace refuses a key already present, which is how a duplicate id is found.
        if (!nodeIndex.emplace(def.id, int(i)).second) {
            error = "node id \"" + def.id + "\" is used twice";
            return std::nullopt;
        }
        level.nodes.push_back(std::move(def));
    }

    const json* segments = doc.contains("segments") ? &doc["segments"] : nullptr;
    if (!segments || !segments->is_array() || segments->empty()) {
        error = "\"segments\" must be a non-empty array";
        return std::nullopt;
    }
    for (size_t i = 0; i < segments->size(); ++i) {
        const json& s = (*segments)[i];
        std::string where = "segment " + std::to_string(i);
        if (!s.is_object() || !s.contains("from") || !s.contains("to") || !s["from"].is_string() || !s["to"].is_string()) {
            error = where + " must name its \"from\" and \"to\" nodes";
            return std::nullopt;
        }
        LevelSegmentDef def;
        // Resolves both ends with one body: each key is paired with the field to fill, so "from":
        // "b" stores 1 when b is the second node.
        for (auto [key, slot] : {std::pair{"from", &def.from}, std::pair{"to", &def.to}}) {
            std::string id = s[key].get<std::string>();
            auto it = nodeIndex.find(id);
            if (it == nodeIndex.end()) {
                error = where + " refers to an unknown node \"" + id + "\"";
                return std::nullopt;
            }
            *slot = it->second;
        }
        // Optional, and an empty array means the same as none: a straight segment.
        if (s.contains("via")) {
            if (!s["via"].is_array()) {
                error = where + ": \"via\" must be an array of points";
                return std::nullopt;
            }
            for (size_t k = 0; k < s["via"].size(); ++k) {
                Engine::Vector2 p;
                if (!ReadPoint(s["via"][k], p, error, where + ", via point " + std::to_string(k))) return std::nullopt;
                def.via.push_back(p);
            }
        }
        // When absent, the field keeps the default from LevelSegmentDef; 0 and 100 themselves are
        // accepted.
        if (s.contains("completionPercentage")) {
            const json& c = s["completionPercentage"];
            if (!c.is_number() || !std::isfinite(c.get<double>())) {
                error = where + ": \"completionPercentage\" must be a finite number";
                return std::nullopt;
            }
            double v = c.get<double>();
            if (v < 0.0 || v > 100.0) {
                error = where + ": \"completionPercentage\" " + std::to_string(v) + " is outside 0..100";
                return std::nullopt;
            }
            def.completionPercentage = float(v);
        }
        // Only a segment with equal ends is held to this: distinct ends need no via points, while
        // a loop with two via points passes.
        if (def.from == def.to && def.via.size() < 2) {
            error = where + " runs from node \"" + level.nodes[size_t(def.from)].id +
                    "\" to itself without a curve (a loop needs at least two via points)";
            return std::nullopt;
        }
        // A segment of zero length can never be traced past its threshold.
        const Engine::Vector2 a = level.nodes[size_t(def.from)].pos, b = level.nodes[size_t(def.to)].pos;
        // Only straight segments are measured: ends 0.0005 apart are refused, while a curve
        // between the same two points passes.
        if (def.via.empty() && Engine::Vector2::Distance(a, b) < 1e-3f) {
            error = where + " has no length";
            return std::nullopt;
        }
        level.segments.push_back(std::move(def));
    }

    // A null hint counts as no hint.
    if (doc.contains("hint") && !doc["hint"].is_null()) {
        const json& h = doc["hint"];
        if (!h.is_object() || !h.contains("from") || !h["from"].is_string() || !h.contains("segments") ||
            !h["segments"].is_array()) {
            error = "\"hint\" must have a start node \"from\" and a \"segments\" array";
            return std::nullopt;
        }
        LevelHintDef hint;
        auto it = nodeIndex.find(h["from"].get<std::string>());
        if (it == nodeIndex.end()) {
            error = "the hint starts at an unknown node \"" + h["from"].get<std::string>() + "\"";
            return std::nullopt;
        }
        hint.startNode = it->second;
        for (const json& k : h["segments"]) {
            // Positions count from 0, so with three segments 0 to 2 are accepted. HintNodeWalk
            // indexes with these unchecked, so the test must come first.
            if (!k.is_number_integer() || k.get<int64_t>() < 0 || k.get<int64_t>() >= int64_t(level.segments.size())) {
                error = "the hint names a segment that does not exist";
                return std::nullopt;
            }
            hint.segments.push_back(int(k.get<int64_t>()));
        }
        if (hint.segments.empty()) {
            error = "the hint has no segments";
            return std::nullopt;
        }
        // The walk itself is not kept; only whether it exists matters here.
        if (!HintNodeWalk(level, hint, error)) return std::nullopt;
        level.hint = std::move(hint);
    }
    return level;
}

// Follows the hint from its start node and returns the nodes visited, one more than the segments,
// or nothing where a segment does not touch the node reached. Expects a start node and segment
// numbers in range.
std::optional<std::vector<int>> LevelFile::HintNodeWalk(const LevelDefinition& level, const LevelHintDef& hint,
                                                        std::string& error) {
    std::vector<int> walk{hint.startNode};
    for (int k : hint.segments) {
        const LevelSegmentDef& s = level.segments[size_t(k)];
        int at = walk.back();
        // A segment may be taken either way: starting at A, with segment 0 from A to B and segment
        // 1 from C to B, the hint 0, 1 gives A, B, C.
        if (s.from == at)
            walk.push_back(s.to);
        else if (s.to == at)
            walk.push_back(s.from);
        else {
            error = "the hint jumps: segment " + std::to_string(k) + " does not start at node \"" +
                    level.nodes[size_t(at)].id + "\"";
            return std::nullopt;
        }
    }
    return walk;
}

namespace {

// The shortest text that reads back as the same float, so files show 2.4 rather than the
// double nearest to 2.4f; whole numbers keep a ".0" so that coordinates read as coordinates.
std::string Number(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    std::string out(buf, ec == std::errc() ? end : buf);
    // A value of 3 comes out as "3" and becomes "3.0"; "2.4" and exponent forms such as "1e-05"
    // stay as they are.
    if (out.find_first_of(".e") == std::string::npos) out += ".0";
    return out;
}

std::string Point(Engine::Vector2 p) { return "[" + Number(p.x) + ", " + Number(p.y) + "]"; }

}  // namespace

// One node or segment per line: level files are read and edited by people.
std::string LevelFile::Write(const LevelDefinition& level) {
    // Names and ids go through json's dump so that quotes and backslashes in them are escaped.
    std::string out = "{\n";
    if (!level.name.empty()) out += "  \"name\": " + json(level.name).dump() + ",\n";
    out += "  \"nodes\": [\n";
    for (size_t i = 0; i < level.nodes.size(); ++i) {
        const auto& n = level.nodes[i];
        out += "    {\"id\": " + json(n.id).dump() + ", \"pos\": " + Point(n.pos) + "}";
        // JSON allows no comma after the last entry.
        out += i + 1 < level.nodes.size() ? ",\n" : "\n";
    }
    out += "  ],\n  \"segments\": [\n";
    for (size_t i = 0; i < level.segments.size(); ++i) {
        const auto& s = level.segments[i];
        out += "    {\"from\": " + json(level.nodes[size_t(s.from)].id).dump() +
               ", \"to\": " + json(level.nodes[size_t(s.to)].id).dump();
        if (!s.via.empty()) {
            out += ", \"via\": [";
            for (size_t k = 0; k < s.via.size(); ++k) out += (k ? ", " : "") + Point(s.via[k]);
            out += "]";
        }
        // A value of 80 is left out of the file, so it must equal the default in LevelSegmentDef,
        // or a level would change when read back.
        if (s.completionPercentage != 80.0f) out += ", \"completionPercentage\": " + Number(s.completionPercentage);
        out += "}";
        out += i + 1 < level.segments.size() ? ",\n" : "\n";
    }
    // No comma or line break yet, since a hint may follow.
    out += "  ]";
    if (level.hint) {
        out += ",\n  \"hint\": {\"from\": " + json(level.nodes[size_t(level.hint->startNode)].id).dump() +
               ", \"segments\": [";
        for (size_t k = 0; k < level.hint->segments.size(); ++k)
            out += (k ? ", " : "") + std::to_string(level.hint->segments[k]);
        out += "]}";
    }
    out += "\n}\n";
    return out;
}
