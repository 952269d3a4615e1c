#pragma once
#include <cstdint>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

namespace Sim {

// A range of values drawn uniformly.
struct Range {
    double min = 0;
    double max = 0;
    double Draw(std::mt19937_64& rng) const;
};

// How the modelled players of a simulation behave. Every figure has a default, so "{}" is
// a valid model; docs/simulator.md describes each key. Players act only through input, as
// a person would: strokes (wrong ones are real wrong strokes), taps on buttons and on the
// close button of an ad, the app sent to the background, the connection lost.
struct PlayerModel {
    Range sessionMinutes{4, 12};       // game time the session lasts
    double returningShare = 0.5;       // share of sessions of a returning player
    Range returningLevel{2, 40};       // their stored level number
    double skill = 0.6;                // 0..1: how few attempts a level takes
    double difficultyScale = 12;       // a level's difficulty figure at which skill halves
    Range thinkSeconds{0.5, 3};        // pause before each stroke and before each tap
    int stuckAttempts = 3;             // failed attempts after which the player feels stuck
    double hintChance = 0.35;          // when stuck: taps the hint button
    double skipChance = 0.15;          // when stuck (and no hint taken): taps the skip button
    double backgroundPerMinute = 0.15; // app sent to the background, per minute of play
    Range backgroundSeconds{3, 45};
    double offlinePerMinute = 0.05;    // connection lost, per minute of play
    Range offlineSeconds{5, 40};
    // How the consent form is answered: shares of "consent", "do not consent", and never.
    double consentShare = 0.6;
    double refuseShare = 0.3;
    double fps = 60;                   // frames per second of the simulated phone

    // Reads a model; false with the key and the reason in `error` (the model in `out` is
    // left as it was). Keys not listed above are refused, so a misspelt key cannot silently
    // leave a figure at its default.
    static bool Read(const nlohmann::json& j, PlayerModel& out, std::string& error);
    static bool ReadFile(const std::string& path, PlayerModel& out, std::string& error);
    nlohmann::json ToJson() const;

    // Attempts the player needs at a level of `difficulty`: 1 + a geometric draw whose mean
    // grows with difficulty and shrinks with skill.
    int DrawAttempts(double difficulty, std::mt19937_64& rng) const;
};

}  // namespace Sim
