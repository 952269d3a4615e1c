// strokewise-sim: complete sessions of modelled players against the simulated services,
// checked against the pacing guarantees, summed up in a report.
#include <cstdio>
#include <filesystem>

#include <CLI/CLI.hpp>

#include "app/sim/PlayerModel.h"
#include "app/sim/SessionAnalysis.h"
#include "app/sim/SessionDriver.h"
#include "app/sim/SimRunner.h"
#include "engine/assets/Resources.h"

namespace {

// The same value as RunSimulation, MergeRuns and CompareRuns return when they cannot do their
// work.
constexpr int kBadUsage = 2;

// Used by both `run` and `session` when no --players is given, so the check before a run and its
// workers read the same file.
std::string DefaultPlayers() {
    return (std::filesystem::path(Engine::Resources::root()) / "sim" / "players.json").string();
}

// %n stores how many characters were read and does not count towards the 2 matches. Comparing it
// with the length refuses trailing text: "2/3x" matches both numbers but stops at 3 of 4
// characters. "4/3" and "0/3" fail the range test. `k` and `n` may have been written even when
// this returns false.
bool ParseShard(const std::string& text, int& k, int& n) {
    int used = 0;
    if (std::sscanf(text.c_str(), "%d/%d%n", &k, &n, &used) != 2 || size_t(used) != text.size()) return false;
    return n >= 1 && k >= 1 && k <= n;
}

}  // namespace

// CLI11 writes the options straight into the locals declared below, so these must outlive
// cli.parse. After parsing, the one chosen subcommand is carried out and its result becomes the
// exit code.
int main(int argc, char** argv) {
    CLI::App cli{"strokewise-sim: complete sessions of modelled players, pacing checked, a report to look at.\n"
                 "Exit codes: 0 all sessions ended normally and kept every invariant; 1 some did not; 2 bad usage."};
    // Exactly one subcommand has to be given; without it the parse fails and main returns
    // kBadUsage.
    cli.require_subcommand(1);

    Sim::RunSetup run;
    // Kept as text while parsing; ParseShard fills shardIndex and shardCount once `run` is known
    // to be chosen.
    std::string shard = "1/1";
    auto* runCmd = cli.add_subcommand("run", "Play N sessions in J worker processes and write sessions.jsonl, summary.json, report.html");
    runCmd->add_option("--sessions", run.sessions, "Sessions to play (all shards together)")->check(CLI::Range(1, 10000000));
    runCmd->add_option("--jobs", run.jobs, "Worker processes at once")->check(CLI::Range(1, 1024));
    runCmd->add_option("--players", run.players, "Player model (default assets/sim/players.json)");
    runCmd->add_option("--services", run.services, "Services profile (default assets/config/services.json)");
    runCmd->add_option("--remote", run.remote, "Remote values: a folder or an http(s) address (default assets/remote/)");
    runCmd->add_option("--out", run.out, "Output folder")->required();
    runCmd->add_option("--seed", run.seed, "Seed of the run; session i plays with a seed derived from it and i");
    runCmd->add_option("--shard", shard, "K/N: play only the sessions i with i % N == K - 1 (merge the shards later)");
    runCmd->add_option("--timeout", run.timeoutSeconds, "Wall-clock seconds one session may take")->check(CLI::Range(1.0, 86400.0));
    runCmd->add_flag("--keep-sessions", run.keepSessions, "Keep every session's data folder (default: only failed ones)");

    Sim::SessionSetup session;
    // Only the path of the model: unlike the other sources, the model is read here and handed to
    // the session as an object.
    std::string players;
    auto* sessionCmd = cli.add_subcommand("session", "Play one session in this process (what run's workers do)");
    // Index, seed and data folder are required, as Spawn passes them to every worker; the three
    // sources below are optional, as it leaves out empty ones.
    sessionCmd->add_option("--index", session.index, "Session number")->required();
    sessionCmd->add_option("--seed", session.seed, "Seed of this session")->required();
    sessionCmd->add_option("--data-dir", session.dataDir, "The session's data folder")->required();
    sessionCmd->add_option("--players", players, "Player model");
    sessionCmd->add_option("--services", session.servicesFile, "Services profile");
    sessionCmd->add_option("--remote", session.remote, "Remote values source");

    std::string mergeOut;
    std::vector<std::string> mergeIn;
    auto* mergeCmd = cli.add_subcommand("merge", "Join the outputs of several runs (shards) into one");
    mergeCmd->add_option("--out", mergeOut, "Output folder")->required();
    mergeCmd->add_option("inputs", mergeIn, "Run folders")->required()->check(CLI::ExistingDirectory);

    std::string sessionFolder;
    auto* analyseCmd = cli.add_subcommand("analyse", "Read one kept session folder back and print its record (metrics, violations)");
    analyseCmd->add_option("folder", sessionFolder, "A session's data folder")->required()->check(CLI::ExistingDirectory);

    std::string a, b;
    auto* compareCmd = cli.add_subcommand("compare", "Two runs side by side with bootstrap intervals");
    compareCmd->add_option("A", a, "First run folder")->required()->check(CLI::ExistingDirectory);
    compareCmd->add_option("B", b, "Second run folder")->required()->check(CLI::ExistingDirectory);

    // CallForHelp derives from ParseError, so it has to be caught first; otherwise --help would
    // end as bad usage.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::printf("%s", cli.help().c_str());
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "strokewise-sim: %s\n", e.what());
        return kBadUsage;
    }

    if (*runCmd) {
        if (!ParseShard(shard, run.shardIndex, run.shardCount)) {
            std::fprintf(stderr, "strokewise-sim: --shard wants K/N with 1 <= K <= N, got '%s'\n", shard.c_str());
            return kBadUsage;
        }
        // Loaded only to refuse a bad model once, before any worker starts; each worker reads the
        // file again for itself.
        Sim::PlayerModel model;
        std::string error;
        if (!Sim::PlayerModel::ReadFile(run.players.empty() ? DefaultPlayers() : run.players, model, error)) {
            std::fprintf(stderr, "strokewise-sim: the player model was refused: %s\n", error.c_str());
            return kBadUsage;
        }
        // Taken before the paths are rewritten below, so that the report shows what the user
        // typed.
        run.playersShown = run.players;
        run.servicesShown = run.services;
        run.remoteShown = run.remote;
        // Workers find the files from their own folder, so paths are made absolute here.
        for (std::string* p : {&run.players, &run.services})
            if (!p->empty()) *p = std::filesystem::absolute(*p).string();
        // Anything with "://" is an address and stays as it is; the rest is a folder and is made
        // absolute like the files above.
        if (!run.remote.empty() && run.remote.find("://") == std::string::npos)
            run.remote = std::filesystem::absolute(run.remote).string();
        // The link names the running program itself, so workers start even when it was found
        // through PATH or called by a relative path.
        return Sim::RunSimulation(run, std::filesystem::read_symlink("/proc/self/exe").string());
    }
    if (*sessionCmd) {
        std::string error;
        if (!Sim::PlayerModel::ReadFile(players.empty() ? DefaultPlayers() : players, session.model, error)) {
            std::fprintf(stderr, "strokewise-sim: the player model was refused: %s\n", error.c_str());
            return kBadUsage;
        }
        return Sim::RunSession(session);
    }
    if (*mergeCmd) return Sim::MergeRuns(mergeOut, mergeIn);
    if (*analyseCmd) {
        // A folder alone tells neither the session's number nor how its process ended, so -1 and
        // "ok" stand in; the exit code then rests on what the analysis finds.
        const Sim::SessionRecord r = Sim::AnalyseSession(sessionFolder, -1, "ok");
        std::printf("%s\n", r.ToJson().dump(2).c_str());
        return r.exit == "ok" && r.violations.empty() ? 0 : 1;
    }
    if (*compareCmd) return Sim::CompareRuns(a, b);
    // Not reached as long as a subcommand is required and each one has its branch above.
    return kBadUsage;
}
