/*
 * Checks option values against ranges and turns a failed parse into a message on stderr and an
 * exit code. A validator returns an empty string to accept a value and a message to refuse it;
 * CLI11 raises that message as a ParseError, which ParseCommandLine catches. Options and
 * subcommands must be on the app before ParseCommandLine runs.
 */
#include "app/runner/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace App {

namespace {

std::string Plain(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

}  // namespace

CLI::Validator WholeNumber(int64_t least, int64_t most) {
    const std::string range = "a whole number from " + std::to_string(least) + " to " + std::to_string(most);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            // strtoll reports overflow through errno and never clears it, so an old ERANGE would
            // refuse a good value.
            errno = 0;
            char* end = nullptr;
            const long long v = std::strtoll(text.c_str(), &end, 10);
            // "12x" stops at the x and is refused; empty text would otherwise read as 0.
            if (text.empty() || *end != '\0' || errno == ERANGE || v < least || v > most)
                return "'" + text + "' is not " + range;
            return {};
        },
        range.substr(2));
}

CLI::Validator NumberBetween(double least, double most) {
    const std::string range = "a number from " + Plain(least) + " to " + Plain(most);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            char* end = nullptr;
            const double v = std::strtod(text.c_str(), &end);
            // strtod also reads "nan" and "inf", and NaN would pass both range tests because its
            // comparisons are false; isfinite stops it.
            if (text.empty() || *end != '\0' || !std::isfinite(v) || v < least || v > most)
                return "'" + text + "' is not " + range;
            return {};
        },
        range.substr(2));
}

int ParseCommandLine(CLI::App& cli, int argc, char** argv) {
    const std::string program =
        argc > 0 ? std::filesystem::path(argv[0]).filename().string() : std::string("strokewise");
    // The filter makes CLI11 list the registered subcommands; without one it lists those already
    // parsed, and nothing is parsed yet.
    auto subcommands = cli.get_subcommands([](CLI::App*) { return true; });
    if (!subcommands.empty() && argc > 1 && argv[1][0] != '-') {
        bool known = false;
        std::string names;
        for (CLI::App* sub : subcommands) {
            known = known || sub->get_name() == argv[1];
            names += (names.empty() ? "" : ", ") + sub->get_name();
        }
        if (!known) {
            std::fprintf(stderr, "%s: unknown subcommand '%s' (one of: %s)\nRun with --help for the usage.\n",
                         program.c_str(), argv[1], names.c_str());
            return kExitUsage;
        }
    }
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return cli.exit(e);  // --help
        std::fprintf(stderr, "%s: %s\nRun with --help for the usage.\n", program.c_str(), e.what());
        return kExitUsage;
    }
    return -1;
}

}  // namespace App
