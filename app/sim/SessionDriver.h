#pragma once
#include <cstdint>
#include <string>

#include "app/sim/PlayerModel.h"

namespace Sim {

// One modelled player's session of the real game, headless, in this process: from the
// Loading scene through consent and the splash to the levels, until the session's length
// of game time has passed (or a real-time bound, when the game is held paused). The player
// acts only through input. What the player did goes to "sim_trace.jsonl" and what the game
// holds at the end (stored progress, consent flags, the pacing values in force) to
// "result.json", both in the session's data folder beside the services' own journals.
struct SessionSetup {
    int index = 0;
    uint64_t seed = 1;
    PlayerModel model;
    std::string dataDir;
    std::string servicesFile;  // empty: the shipped profile
    std::string remote;        // empty: the shipped remote values
};

// Exit code 0 when the session ran to its end; 2 for a setup it could not start.
int RunSession(const SessionSetup& setup);

}  // namespace Sim
