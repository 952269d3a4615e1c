/*
 * Turns a JSON description into checked figures for a simulated player and draws random values
 * from them. Reading works on a copy that replaces the caller's model only after the checks have
 * passed. Absent keys keep the value that model already had, so one description can be laid over
 * another. The draws use the caller's generator, so results depend on its seed and on the order of
 * the calls.
 */
#include "app/sim/PlayerModel.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>

namespace Sim {

// A single-value range returns min without touching rng, so replacing a range by a fixed number
// shifts the later draws of the same seed.
double Range::Draw(std::mt19937_64& rng) const {
    if (max <= min) return min;
    return std::uniform_real_distribution<double>(min, max)(rng);
}

namespace {

// An absent key counts as success and leaves `out` alone, as does a failure. Both bounds are
// inclusive.
bool ReadNumber(const nlohmann::json& j, const char* key, double lo, double hi, double& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number() || !std::isfinite(it->get<double>())) {
        error = std::string(key) + ": must be a number";
        return false;
    }
    const double v = it->get<double>();
    if (v < lo || v > hi) {
        error = std::string(key) + ": must be between " + nlohmann::json(lo).dump() + " and " + nlohmann::json(hi).dump();
        return false;
    }
    out = v;
    return true;
}

// A bare number becomes a range of zero width: 5 gives {5, 5}. In an object, an absent end keeps
// its present value: with 4 to 12 in `out`, {"max": 20} gives 4 to 20, while {"max": 3} is refused
// because 3 is below 4.
bool ReadRange(const nlohmann::json& j, const char* key, double lo, double hi, Range& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    Range r = out;
    if (it->is_number()) {
        double v = 0;
        if (!ReadNumber(j, key, lo, hi, v, error)) return false;
        out = {v, v};
        return true;
    }
    if (!it->is_object()) {
        error = std::string(key) + ": must be a number or {\"min\": .., \"max\": ..}";
        return false;
    }
    for (const auto& [k, _] : it->items())
        if (k != "min" && k != "max") {
            error = std::string(key) + "." + k + ": unknown key";
            return false;
        }
    // `why` already starts with the inner key, so the joined message begins like
    // "thinkSeconds.max: must be".
    std::string why;
    if (!ReadNumber(*it, "min", lo, hi, r.min, why) || !ReadNumber(*it, "max", lo, hi, r.max, why)) {
        error = std::string(key) + "." + why;
        return false;
    }
    if (r.max < r.min) {
        error = std::string(key) + ": max is below min";
        return false;
    }
    out = r;
    return true;
}

}  // namespace

bool PlayerModel::Read(const nlohmann::json& j, PlayerModel& out, std::string& error) {
    if (!j.is_object()) {
        error = "the player model must be a JSON object";
        return false;
    }
    static const std::set<std::string> known = {
        "sessionMinutes", "returningShare", "returningLevel", "skill", "difficultyScale", "thinkSeconds",
        "stuckAttempts", "hintChance", "skipChance", "backgroundPerMinute", "backgroundSeconds",
        "offlinePerMinute", "offlineSeconds", "consentShare", "refuseShare", "fps"};
    // Keys that start with an underscore pass unread, so a model can carry notes.
    for (const auto& [k, _] : j.items())
        if (!k.starts_with("_") && !known.count(k)) {
            error = k + ": unknown key";
            return false;
        }
    PlayerModel m = out;
    double stuck = m.stuckAttempts;
    // The chain stops at the first failure, so `error` describes the first bad key in this order.
    const bool ok = ReadRange(j, "sessionMinutes", 0.1, 600, m.sessionMinutes, error) &&
                    ReadNumber(j, "returningShare", 0, 1, m.returningShare, error) &&
                    ReadRange(j, "returningLevel", 1, 100000, m.returningLevel, error) &&
                    ReadNumber(j, "skill", 0, 1, m.skill, error) &&
                    ReadNumber(j, "difficultyScale", 0.1, 1000, m.difficultyScale, error) &&
                    ReadRange(j, "thinkSeconds", 0, 600, m.thinkSeconds, error) &&
                    ReadNumber(j, "stuckAttempts", 1, 100, stuck, error) &&
                    ReadNumber(j, "hintChance", 0, 1, m.hintChance, error) &&
                    ReadNumber(j, "skipChance", 0, 1, m.skipChance, error) &&
                    ReadNumber(j, "backgroundPerMinute", 0, 60, m.backgroundPerMinute, error) &&
                    ReadRange(j, "backgroundSeconds", 0, 3600, m.backgroundSeconds, error) &&
                    ReadNumber(j, "offlinePerMinute", 0, 60, m.offlinePerMinute, error) &&
                    ReadRange(j, "offlineSeconds", 0, 3600, m.offlineSeconds, error) &&
                    ReadNumber(j, "consentShare", 0, 1, m.consentShare, error) &&
                    ReadNumber(j, "refuseShare", 0, 1, m.refuseShare, error) &&
                    ReadNumber(j, "fps", 10, 240, m.fps, error);
    if (!ok) return false;
    // What is left up to 1 is the share that never answers; the small slack absorbs rounding. The
    // merged figures are checked, so setting only consentShare to 0.8 fails while refuseShare is
    // still 0.3.
    if (m.consentShare + m.refuseShare > 1 + 1e-9) {
        error = "consentShare: consentShare and refuseShare add up to more than 1";
        return false;
    }
    // The fraction is dropped, so 2.9 becomes 2; the lower bound of 1 above keeps the result at
    // least 1.
    m.stuckAttempts = int(stuck);
    out = m;
    return true;
}

bool PlayerModel::ReadFile(const std::string& path, PlayerModel& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    // With false as the last argument, bad syntax gives a discarded value instead of an exception.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) {
        error = path + ": not JSON";
        return false;
    }
    if (!Read(j, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Ranges are written in their min and max form under the keys Read knows, so the output can be
// read back.
nlohmann::json PlayerModel::ToJson() const {
    auto range = [](const Range& r) { return nlohmann::json{{"min", r.min}, {"max", r.max}}; };
    return {{"sessionMinutes", range(sessionMinutes)}, {"returningShare", returningShare},
            {"returningLevel", range(returningLevel)}, {"skill", skill},
            {"difficultyScale", difficultyScale}, {"thinkSeconds", range(thinkSeconds)},
            {"stuckAttempts", stuckAttempts}, {"hintChance", hintChance},
            {"skipChance", skipChance}, {"backgroundPerMinute", backgroundPerMinute},
            {"backgroundSeconds", range(backgroundSeconds)}, {"offlinePerMinute", offlinePerMinute},
            {"offlineSeconds", range(offlineSeconds)}, {"consentShare", consentShare},
            {"refuseShare", refuseShare}, {"fps", fps}};
}

int PlayerModel::DrawAttempts(double difficulty, std::mt19937_64& rng) const {
    // Chance to solve on a given attempt: skill, halved each time the difficulty grows by
    // difficultyScale, never below 5 % so every level ends.
    const double p = std::clamp(skill * std::pow(0.5, difficulty / difficultyScale), 0.05, 1.0);
    // With skill 0.6 and difficultyScale 12, difficulty 12 gives p = 0.3, while difficulty 60
    // gives 0.01875, raised to 0.05. The cap of 50 bounds the loop: at p = 0.05 about 8 % of draws
    // reach it.
    int attempts = 1;
    std::bernoulli_distribution solve(p);
    while (!solve(rng) && attempts < 50) ++attempts;
    return attempts;
}

}  // namespace Sim
