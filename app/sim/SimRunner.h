#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Sim {

struct RunSetup {
    int sessions = 100;
    int jobs = 1;
    std::string players;   // player model file; empty: the shipped default
    std::string services;  // services profile; empty: the shipped one
    std::string remote;    // remote values source; empty: the shipped one
    std::string out;
    uint64_t seed = 1;
    int shardIndex = 1, shardCount = 1;  // --shard K/N: this runs sessions i with i % N == K - 1
    double timeoutSeconds = 300;         // wall-clock bound of one session's process
    bool keepSessions = false;           // keep every session's folder (else only the failed ones)
    // The three sources as the user named them, for the report (the workers get absolute paths).
    std::string playersShown, servicesShown, remoteShown;
};

// Plays the sessions of `setup` (this shard's share), each in a worker process of this same
// program (`<self> session ...`), at most `jobs` at once; reads each back as it ends;
// writes sessions.jsonl, summary.json and report.html into `out`. Progress on stderr.
// Returns 0 when every session ended normally and kept every invariant, 1 otherwise (also
// when SIGINT or SIGTERM cut the run short: it then writes the outputs of the sessions that
// ended), 2 when the run could not start.
int RunSimulation(const RunSetup& setup, const std::string& selfPath);

// `strokewise-sim merge --out DIR IN...`: joins the sessions of several runs (shards) and
// writes the three outputs anew.
int MergeRuns(const std::string& out, const std::vector<std::string>& inputs);

// `strokewise-sim compare A B`: two runs side by side with bootstrap intervals of the
// difference of their means; writes compare.json into B's folder when `writeJson`.
int CompareRuns(const std::string& a, const std::string& b);

// Seed of session `index` of a run seeded `seed`: independent of sharding and job count.
uint64_t SessionSeed(uint64_t seed, int index);

}  // namespace Sim
