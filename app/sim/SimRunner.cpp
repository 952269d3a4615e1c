/*
 * Plays a run by forking one worker per session and tending them all from a single polling loop,
 * which fills free slots, reaps at most one ended worker per pass, enforces the time limit and
 * prints progress. A worker hands nothing back in memory: its session folder, its stderr.txt and
 * its exit status are turned into a SessionRecord, and the records go to WriteOutputs at the end.
 * The signal handler shares only g_stop with that loop. Merging and comparing start no workers;
 * they work from the sessions.jsonl of earlier runs.
 */
#include "app/sim/SimRunner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "app/sim/SessionAnalysis.h"
#include "app/sim/SimReport.h"

namespace Sim {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Set by SIGINT or SIGTERM: no new session starts, the running ones are stopped, and the run
// writes its outputs for the sessions that ended, so a long sweep can be cut short.
volatile std::sig_atomic_t g_stop = 0;
// Only sets the flag, because little else is allowed inside a signal handler; the loop in
// RunSimulation polls it.
void OnStopSignal(int) { g_stop = 1; }

// One child process, held in `running` under its pid from the fork until waitpid has reaped it.
struct Worker {
    pid_t pid = -1;
    int index = -1;
    Clock::time_point started;
    // Set once SIGKILL has been sent, for the time limit or for a stop. It keeps the time limit
    // from firing twice and lets ExitOf tell a timeout from a crash.
    bool killed = false;
};

// A file that cannot be opened gives an empty string, so a worker without stderr.txt counts as one
// without a sanitizer report.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A sanitizer's report in a worker's error output: the session failed, even if it exited 0.
bool HasSanitizerReport(const std::string& err) {
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "WARNING: ThreadSanitizer",
                             "UndefinedBehaviorSanitizer"})
        if (err.find(mark) != std::string::npos) return true;
    return false;
}

// The order of the tests matters: a timed-out worker died of our own SIGKILL and would read as
// "crash:KILL", and a sanitizer that aborts would read as "crash:ABRT". Otherwise signal 11 gives
// "crash:SEGV" and exit status 3 gives "error:3".
std::string ExitOf(int status, bool timedOut, const std::string& err) {
    if (timedOut) return "timeout";
    if (HasSanitizerReport(err)) return "sanitizer";
    if (WIFSIGNALED(status)) {
        const char* name = sigabbrev_np(WTERMSIG(status));
        return std::string("crash:") + (name ? name : std::to_string(WTERMSIG(status)));
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) return "error:" + std::to_string(WEXITSTATUS(status));
    return "ok";
}

// The parent gets the child's pid, or -1 when fork fails; the child never returns from here.
// `folder` must exist already, since stderr.txt is opened in it.
pid_t Spawn(const std::string& self, const RunSetup& setup, int index, const fs::path& folder) {
    std::vector<std::string> args = {self, "session", "--index", std::to_string(index), "--seed",
                                     std::to_string(SessionSeed(setup.seed, index)), "--data-dir", folder.string()};
    if (!setup.players.empty()) args.insert(args.end(), {"--players", setup.players});
    if (!setup.services.empty()) args.insert(args.end(), {"--services", setup.services});
    if (!setup.remote.empty()) args.insert(args.end(), {"--remote", setup.remote});
    const std::string errPath = (folder / "stderr.txt").string();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // The child: its output to files of its session, then the session itself.
    const int null = open("/dev/null", O_WRONLY);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (null >= 0) dup2(null, STDOUT_FILENO);
    if (err >= 0) dup2(err, STDERR_FILENO);
    // execv wants a null-terminated array of mutable pointers. These point into the strings of
    // `args`, which must not change from here on.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(self.c_str(), argv.data());
    // Reached only when execv fails; ExitOf then makes "error:127" of it. _exit, unlike exit, does
    // not flush the stdio buffers copied from the parent.
    _exit(127);
}

// 50 of 200 sessions after 10 s make 5.0 per second and about 30 s left; before the first session
// ends both figures are 0. On a terminal the line is redrawn in place, and the trailing spaces
// cover the rest of a longer one.
void Progress(int done, int total, Clock::time_point start, bool final) {
    const double secs = std::chrono::duration<double>(Clock::now() - start).count();
    const double rate = secs > 0 ? done / secs : 0;
    const double left = rate > 0 ? (total - done) / rate : 0;
    std::fprintf(stderr, "%ssim: %d/%d sessions, %.1f per second, about %.0f s left%s", isatty(2) ? "\r" : "", done, total,
                 rate, left, final || !isatty(2) ? "\n" : "   ");
    std::fflush(stderr);
}

}  // namespace

// The multiplier keeps neighbouring runs apart: with a plain sum, seed 1 index 1 and seed 2 index
// 0 would both start from 3. The shifts and multiplications then spread each bit, with unsigned
// wrap-around intended.
uint64_t SessionSeed(uint64_t seed, int index) {
    uint64_t z = seed * 0x9E3779B97F4A7C15ull + uint64_t(index) + 1;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return (z ^ (z >> 31)) & 0x7FFFFFFF;  // the game takes a 31-bit seed
}

int RunSimulation(const RunSetup& setup, const std::string& selfPath) {
    std::error_code ec;
    const fs::path out(setup.out);
    fs::create_directories(out / "sessions", ec);
    if (ec) {
        std::fprintf(stderr, "strokewise-sim: cannot create %s: %s\n", setup.out.c_str(), ec.message().c_str());
        return 2;
    }
    std::vector<int> pending;
    // With 10 sessions and shard 2/3 this takes 1, 4 and 7, so the shards of one run never
    // overlap.
    for (int i = 0; i < setup.sessions; ++i)
        if (i % setup.shardCount == setup.shardIndex - 1) pending.push_back(i);
    const nlohmann::json runInfo = {{"sessions", setup.sessions}, {"shard", std::to_string(setup.shardIndex) + "/" + std::to_string(setup.shardCount)},
                                    {"seed", setup.seed}, {"players", setup.playersShown.empty() ? "default" : setup.playersShown},
                                    {"services", setup.servicesShown.empty() ? "default" : setup.servicesShown},
                                    {"remote", setup.remoteShown.empty() ? "default" : setup.remoteShown}};
    std::vector<SessionRecord> records;
    std::map<pid_t, Worker> running;
    // Each session's line as it ends, so a run that is killed keeps what it played.
    std::ofstream partial(out / "sessions.partial.jsonl", std::ios::trunc);
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    size_t next = 0;
    int done = 0;
    const auto start = Clock::now();
    auto lastProgress = start;
    const int jobs = std::max(1, setup.jobs);
    while (next < pending.size() || !running.empty()) {
        // Moving `next` to the end starts no further session and also keeps this branch from
        // running again. The pids are still ours to kill, as an entry leaves `running` once its
        // process is reaped.
        if (g_stop && next < pending.size()) {
            next = pending.size();
            for (auto& [p, w] : running) kill(p, SIGKILL), w.killed = true;
            std::fprintf(stderr, "\nsim: stopped; writing the outputs of the sessions that ended\n");
        }
        while (next < pending.size() && int(running.size()) < jobs) {
            const int index = pending[next++];
            const fs::path folder = out / "sessions" / std::to_string(index);
            // Clears what an earlier run into the same output folder left, so old data is not
            // analysed as this session's.
            fs::remove_all(folder, ec);
            fs::create_directories(folder, ec);
            const pid_t pid = Spawn(selfPath, setup, index, folder);
            if (pid < 0) {
                std::fprintf(stderr, "strokewise-sim: cannot start a worker: %s\n", std::strerror(errno));
                return 2;
            }
            running[pid] = {pid, index, Clock::now(), false};
        }
        int status = 0;
        // WNOHANG keeps the loop turning while workers play, so that time limits, a stop and
        // progress are still seen to.
        const pid_t pid = waitpid(-1, &status, WNOHANG);
        if (pid <= 0) {
            // Nothing ended: enforce the time limit, then sleep a little.
            for (auto& [p, w] : running)
                if (!w.killed && std::chrono::duration<double>(Clock::now() - w.started).count() > setup.timeoutSeconds) {
                    // The entry stays in `running`: the next passes reap the process, and its
                    // `killed` flag makes ExitOf report "timeout".
                    kill(p, SIGKILL);
                    w.killed = true;
                }
            usleep(2000);
        } else if (auto it = running.find(pid); it != running.end()) {
            // Copied because erasing the entry invalidates `it`.
            const Worker w = it->second;
            running.erase(it);
            const fs::path folder = out / "sessions" / std::to_string(w.index);
            const std::string err = ReadFile(folder / "stderr.txt");
            SessionRecord r = AnalyseSession(folder.string(), w.index, ExitOf(status, w.killed, err));
            if (g_stop && w.killed) continue;  // stopped by the user, not timed out
            // Must follow AnalyseSession, which reads this folder. Sessions that failed or broke
            // an invariant keep theirs, so they can be looked at later.
            if (!setup.keepSessions && r.exit == "ok" && r.violations.empty()) fs::remove_all(folder, ec);
            partial << r.ToJson().dump() << '\n' << std::flush;
            // `r` is moved from here, so its line is written first. Records gather in the order
            // sessions end, not by index.
            records.push_back(std::move(r));
            ++done;
        }
        if (std::chrono::duration<double>(Clock::now() - lastProgress).count() > (isatty(2) ? 0.5 : 10.0)) {
            lastProgress = Clock::now();
            Progress(done, int(pending.size()), start, false);
        }
    }
    Progress(done, int(pending.size()), start, true);
    // From here a second Ctrl-C ends the program at once instead of just setting the flag.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    partial.close();
    fs::remove(out / "sessions.partial.jsonl", ec);
    nlohmann::json info = runInfo;
    if (g_stop) info["stoppedAfter"] = records.size();
    std::string error;
    if (!WriteOutputs(setup.out, records, info, error)) {
        std::fprintf(stderr, "strokewise-sim: %s\n", error.c_str());
        return 2;
    }
    // A session adds at most 1 to `bad` but may add several violations; one that crashed and broke
    // two invariants counts 1 and 2.
    int bad = 0, violations = 0;
    for (const auto& r : records) {
        bad += r.exit != "ok";
        violations += int(r.violations.size());
    }
    const double secs = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("sim: %zu sessions in %.1f s (%.2f per second), %d did not end normally, %d invariant violations; see %s/report.html\n",
                records.size(), secs, secs > 0 ? records.size() / secs : 0.0, bad, violations, setup.out.c_str());
    // A run cut short has not answered its question: not a success either.
    return bad == 0 && violations == 0 && !g_stop ? 0 : 1;
}

// Sessions are matched by index alone: the first input holding an index wins, so the order of
// `inputs` decides between duplicates.
int MergeRuns(const std::string& out, const std::vector<std::string>& inputs) {
    std::vector<SessionRecord> all;
    std::set<int> seen;
    nlohmann::json runInfo = {{"mergedFrom", inputs}};
    for (const auto& in : inputs) {
        int bad = 0;
        auto part = ReadSessions((fs::path(in) / "sessions.jsonl").string(), &bad);
        // An empty sessions.jsonl is accepted as a run without sessions; only a missing one ends
        // the merge.
        if (part.empty() && !fs::exists(fs::path(in) / "sessions.jsonl")) {
            std::fprintf(stderr, "strokewise-sim: %s has no sessions.jsonl\n", in.c_str());
            return 2;
        }
        if (bad) std::fprintf(stderr, "strokewise-sim: %s: %d lines of sessions.jsonl skipped (not JSON)\n", in.c_str(), bad);
        std::ifstream s(fs::path(in) / "summary.json");
        // Parsing without exceptions gives a discarded value for a missing or broken summary. The
        // test below then skips it, and the sessions are merged all the same.
        const nlohmann::json summary = nlohmann::json::parse(s, nullptr, false);
        // Unlike the sessions, these settings come from the last input that has them.
        if (summary.is_object() && summary.contains("run"))
            for (const char* key : {"players", "services", "remote", "seed"})
                if (summary["run"].contains(key)) runInfo[key] = summary["run"][key];
        for (auto& r : part)
            if (seen.insert(r.index).second) all.push_back(std::move(r));
            else std::fprintf(stderr, "strokewise-sim: session %d appears twice; the first is kept\n", r.index);
    }
    std::string error;
    if (!WriteOutputs(out, all, runInfo, error)) {
        std::fprintf(stderr, "strokewise-sim: %s\n", error.c_str());
        return 2;
    }
    std::printf("sim: merged %zu sessions into %s\n", all.size(), out.c_str());
    return 0;
}

int CompareRuns(const std::string& a, const std::string& b) {
    int badA = 0, badB = 0;
    const auto ra = ReadSessions((fs::path(a) / "sessions.jsonl").string(), &badA);
    const auto rb = ReadSessions((fs::path(b) / "sessions.jsonl").string(), &badB);
    if (ra.empty() || rb.empty()) {
        std::fprintf(stderr, "strokewise-sim: compare needs two runs with sessions (%s: %zu, %s: %zu)\n", a.c_str(), ra.size(),
                     b.c_str(), rb.size());
        return 2;
    }
    const auto ca = MetricColumns(ra), cb = MetricColumns(rb);
    std::printf("%-22s %12s %12s %12s   %s\n", "per session", "A", "B", "B - A", "95% interval of B - A");
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // Columns are paired by position, relying on MetricColumns giving both runs the same order;
    // names are taken from A.
    for (size_t i = 0; i < ca.size() && i < cb.size(); ++i) {
        // Fixed seeds make a repeated comparison of the same runs print the same intervals.
        const Interval ia = BootstrapMean(ca[i].second, 2000, 11), ib = BootstrapMean(cb[i].second, 2000, 13);
        const Interval d = BootstrapDifference(ca[i].second, cb[i].second, 2000, 17);
        // True when the whole interval lies on one side of 0: [0.02, 0.10] gets the star, [-0.01,
        // 0.10] does not.
        const bool clear = d.low > 0 || d.high < 0;
        std::printf("%-22s %12.4f %12.4f %+12.4f   [%+.4f, %+.4f]%s\n", ca[i].first.c_str(), ia.mean, ib.mean, d.mean, d.low,
                    d.high, clear ? "  *" : "");
        out[ca[i].first] = {{"a", ia.mean}, {"b", ib.mean}, {"difference", d.mean}, {"low", d.low}, {"high", d.high}};
    }
    std::printf("(* the interval excludes 0; %zu and %zu sessions, bootstrap of 2000 resamples)\n", ra.size(), rb.size());
    std::ofstream(fs::path(b) / "compare.json") << out.dump(2) << '\n';
    return 0;
}

}  // namespace Sim
