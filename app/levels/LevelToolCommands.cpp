/*
 * Runs the level tool's subcommands: Main parses the arguments, sets up a temporary data folder
 * and hands over to one command, whose return value becomes the exit code. Validate checks a
 * folder, while Solve and Stats load levels through a shared helper and turn them into geometry
 * for the solver or the figures. Generate goes the other way, from built-in definitions to files,
 * solving each level for its hint before writing and checking it. Results go to the output stream,
 * and load and write failures to the error stream.
 */
#include "app/levels/LevelToolCommands.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <CLI/CLI.hpp>

#include <unistd.h>

#include "app/runner/CommandLine.h"

#include "app/levels/LevelDirectory.h"
#include "app/levels/LevelGeometry.h"
#include "app/levels/LevelSetGenerator.h"
#include "app/levels/LevelStats.h"
#include "app/levels/LevelValidator.h"
#include "app/levels/StrokeReplay.h"
#include "app/levels/StrokeSolver.h"
#include "app/runner/GameTracerJudge.h"
#include "engine/log/Debug.h"
#include "engine/platform/Application.h"
#include "engine/storage/PlayerPrefs.h"

namespace LevelTool {

namespace {

// Returns nothing for a file that cannot be read or parsed, after naming the level and path on the
// error stream, so callers only need to set their status.
std::optional<LevelDefinition> LoadLevel(const LevelDirectory& d, int number, std::ostream& err) {
    const std::string path = d.PathOf(number);
    std::string text, error;
    if (!LevelDirectory::ReadFile(path, text)) {
        err << "Level " << number << ": cannot read " << path << "\n";
        return std::nullopt;
    }
    auto level = LevelFile::Parse(text, error);
    if (!level) err << "Level " << number << ": " << path << ": " << error << "\n";
    return level;
}

}  // namespace

int LevelToolCommands::Validate(const std::string& dir, bool modelOnly, std::ostream& out, std::ostream& err) {
    GameTracerJudge game;
    // A null judge leaves the verdict on strokes to the rules model. The game judge is declared
    // first because the validator keeps using it through the pointer.
    LevelValidator validator(modelOnly ? nullptr : &game);
    int checked = 0;
    // The number of levels checked comes back through the pointer and is reported whether or not
    // faults were found.
    std::vector<std::string> faults = validator.CheckDirectory(dir, &checked);
    for (const std::string& f : faults) out << f << "\n";
    if (!faults.empty()) {
        out << faults.size() << " fault" << (faults.size() == 1 ? "" : "s") << " in " << checked << " levels of " << dir
            << "\n";
        return 1;
    }
    out << checked << " levels in " << dir << " pass (safe area " << validator.area().Describe() << "; strokes judged by "
        << (modelOnly ? "the rules model" : game.Name()) << ")\n";
    return 0;
}

int LevelToolCommands::Solve(int number, const std::string& dir, bool replay, std::ostream& out, std::ostream& err) {
    LevelDirectory d = LevelDirectory::Scan(dir);
    auto level = LoadLevel(d, number, err);
    if (!level) return 1;
    LevelGeometry geometry(*level);
    StrokeSolver solver(geometry);
    SolveResult r = solver.Solve();
    // Without a stroke there is only the solver's reason to print, and the code below may rely on
    // the stroke being present.
    if (!r.stroke) {
        err << "Level " << number << ": " << r.failure << "\n";
        return 1;
    }
    // Replay output leaves before the headings, so that it holds nothing but the JSON lines.
    if (replay) {
        out << StrokeReplay::Json(*r.stroke);
        return 0;
    }
    // Text that is not a finger position starts with "#", which keeps it apart from the coordinate
    // lines. The hint line names the start node by id, while the segments are indexes into the
    // level's list.
    out << "# Level " << number << (level->name.empty() ? "" : " \"" + level->name + "\"") << ": "
        << level->segments.size() << " segments, from node \"" << level->nodes[size_t(r.stroke->startNode)].id << "\"\n";
    out << "# hint: {\"from\": \"" << level->nodes[size_t(r.stroke->startNode)].id << "\", \"segments\": [";
    for (size_t i = 0; i < r.stroke->walk.size(); ++i) out << (i ? ", " : "") << r.stroke->walk[i];
    out << "]}\n# finger positions, one per frame at 60 Hz (" << r.stroke->samples.size() << "), then the lift\n";
    char buf[64];
    for (auto p : r.stroke->samples) {
        std::snprintf(buf, sizeof buf, "%.3f %.3f\n", double(p.x), double(p.y));
        out << buf;
    }
    return 0;
}

int LevelToolCommands::Stats(const std::string& dir, std::ostream& out, std::ostream& err) {
    LevelDirectory d = LevelDirectory::Scan(dir);
    // When the scan yields no level files, its faults are printed in place of an empty table.
    if (d.files().empty()) {
        for (auto& f : d.faults()) err << f << "\n";
        return 1;
    }
    char buf[256];
    // The column widths here must match those of the row format below, or the headings drift from
    // their figures.
    std::snprintf(buf, sizeof buf, "%-6s %-22s %8s %6s %4s %7s %10s %10s %6s %10s\n", "level", "name", "segments",
                  "nodes", "odd", "curved", "crossings", "parallels", "traps", "difficulty");
    out << buf;
    int status = 0;
    for (const auto& [number, path] : d.files()) {
        auto level = LoadLevel(d, number, err);
        if (!level) {
            // One unreadable level makes the exit code 1 but does not stop the table; the
            // remaining levels still get their rows.
            status = 1;
            continue;
        }
        LevelGeometry geometry(*level);
        int start = -1;
        std::vector<int> walk;
        // A stored hint is taken as the solution to measure, which spares a solver run; the trap
        // figure therefore belongs to that walk and may differ for another. With neither a hint
        // nor a solved stroke, start stays -1 and the walk empty, which CountTraps turns into 0.
        if (level->hint) {
            start = level->hint->startNode;
            walk = level->hint->segments;
        } else if (auto r = StrokeSolver(geometry).Solve(); r.stroke) {
            start = r.stroke->startNode;
            walk = r.stroke->walk;
        }
        LevelStats st = LevelStats::Compute(geometry, start, walk);
        // The name is padded and also cut to 22 bytes, so a long one cannot push the figures out
        // of line.
        std::snprintf(buf, sizeof buf, "%-6d %-22.22s %8d %6d %4d %7d %10d %10d %6d %10.1f\n", number,
                      level->name.c_str(), st.segments, st.nodes, st.oddNodes, st.curved, st.crossings, st.parallels,
                      st.traps, st.difficulty);
        out << buf;
    }
    return status;
}

int LevelToolCommands::Generate(const std::string& dir, int only, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::vector<LevelDefinition> levels = LevelSetGenerator::Build();
    LevelValidator validator;
    int status = 0;
    // Checked before any level is written. Zero stands for the whole set and passes.
    if (only > int(levels.size())) {
        err << "the built-in set has " << levels.size() << " levels\n";
        return 1;
    }
    for (size_t i = 0; i < levels.size(); ++i) {
        LevelDefinition& level = levels[i];
        const int number = int(i) + 1;
        // Numbers start at 1 while the list starts at 0, so asking for level 3 writes element 2.
        if (only > 0 && number != only) continue;
        LevelGeometry geometry(level);
        SolveResult r = StrokeSolver(geometry).Solve();
        // The hint is set before the level is written and checked, so that the file and the
        // validator both see it. A level the solver cannot finish is still written, with whatever
        // hint its definition had.
        if (r.stroke) level.hint = LevelHintDef{r.stroke->startNode, r.stroke->walk};
        const std::string path = (std::filesystem::path(dir) / ("Level " + std::to_string(number) + ".json")).string();
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << LevelFile::Write(level);
        // A write failure ends the run at once, and files written earlier stay in the folder.
        if (!file) {
            err << "cannot write " << path << "\n";
            return 1;
        }
        // Faults are reported after the file is on disk and do not remove it; the run goes on to
        // the next level and ends with status 1.
        for (const std::string& f : validator.Check(level).faults) {
            out << "Level " << number << ": " << f << "\n";
            status = 1;
        }
    }
    // Levels past the built-in set are someone's own work: leave them, but say so.
    for (int n = int(levels.size()) + 1; only == 0; ++n) {
        auto extra = std::filesystem::path(dir) / ("Level " + std::to_string(n) + ".json");
        // The search stops at the first missing number: after a set of 40, files 41 and 43 would
        // lead to a message for 41 only.
        if (!std::filesystem::exists(extra, ec)) break;
        out << extra.filename().string() << " is not part of the built-in set and was left as it is\n";
    }
    out << "wrote " << (only > 0 ? 1 : levels.size()) << " level" << (only > 0 ? "" : "s") << " to " << dir << "\n";
    return status;
}

namespace {

// Owns a temporary folder for the game's persistent data and deletes it with its contents on
// destruction. It has to outlive every use of the game in the run.
struct ScratchDataFolder {
    std::filesystem::path path;
    ScratchDataFolder() {
        std::error_code ec;
        // The process id in the name keeps tools running at the same time out of each other's
        // folder.
        path = std::filesystem::temp_directory_path(ec) / ("strokewise-levels-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path, ec);
        Engine::Application::SetPersistentDataPath(path.string());
    }
    ~ScratchDataFolder() {
        // The preferences are closed before the folder goes, so that the store is not still open
        // on files being deleted.
        Engine::PlayerPrefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

int LevelToolCommands::Main(int argc, char** argv) {
    CLI::App cli{"strokewise-levels: validate, solve, measure and generate Strokewise levels"};
    cli.require_subcommand(1);
    cli.footer("Exit codes: 0 done; 1 a level is faulty or could not be read or written; 2 bad usage (an unknown\n"
               "subcommand or option, a value out of its range).\n");

    std::string validateDir, judge = "game";
    auto* validate = cli.add_subcommand("validate", "Check every level of a folder; exits non-zero naming each fault");
    validate->add_option("dir", validateDir, "Level folder (default: assets/Levels)");
    validate->add_option("--judge", judge, "Who confirms the winning strokes: the game's tracer run headless, or the rules model")
        ->check(CLI::IsMember({"game", "model"}))
        ->capture_default_str();

    int number = 0;
    std::string solveDir;
    bool replay = false;
    auto* solve = cli.add_subcommand("solve", "Print a winning stroke for level N");
    // The range is checked during parsing, so a number below 1 never reaches Solve.
    solve->add_option("N", number, "Level number")->required()->check(App::WholeNumber(1, 1000000));
    solve->add_option("--dir", solveDir, "Level folder (default: assets/Levels)");
    solve->add_flag("--replay", replay, "Print replay JSON lines (finger at 6 units/s, 60 Hz) instead of points");

    std::string statsDir;
    auto* stats = cli.add_subcommand("stats", "Print segments, nodes, odd nodes, curves and difficulty per level");
    stats->add_option("--dir", statsDir, "Level folder (default: assets/Levels)");

    std::string generateDir;
    // Zero cannot be typed, as the option accepts 1 and up, so it marks that no single level was
    // asked for.
    int only = 0;
    auto* generate = cli.add_subcommand("generate", "Write the built-in level set, with the solver's hints");
    generate->add_option("--out", generateDir, "Level folder to write (default: assets/Levels)");
    generate->add_option("--level", only, "Write only this level of the set")->check(App::WholeNumber(1, 1000000));

    // A code of zero or more means the run ends here; this comes before the scratch folder is
    // made, so such runs leave the disk alone.
    if (const int code = App::ParseCommandLine(cli, argc, argv); code >= 0) return code;
    // Judging a level plays it in the game's own scenes, which record analytics events and
    // settings like a session: they go to a folder of the tool's own, never the player's.
    const ScratchDataFolder scratch;
    // An empty folder option means the default folder, which is looked up only when it is needed.
    auto dirOr = [](const std::string& d) { return d.empty() ? LevelDirectory::DefaultDir() : d; };
    // Exactly one subcommand is required, so one of these branches runs. Each returns its
    // command's result, and the scratch folder is removed only after the command has finished.
    if (*validate) {
        // The game's log (level loads, scene changes) is not the tool's output.
        Engine::Debug::SetEchoToStderr(false);
        return Validate(dirOr(validateDir), judge == "model", std::cout, std::cerr);
    }
    if (*solve) return Solve(number, dirOr(solveDir), replay, std::cout, std::cerr);
    if (*stats) return Stats(dirOr(statsDir), std::cout, std::cerr);
    if (*generate) return Generate(dirOr(generateDir), only, std::cout, std::cerr);
    return 1;
}

}  // namespace LevelTool
