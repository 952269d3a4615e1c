#pragma once
#include <cstdint>
#include <string>

#include <CLI/CLI.hpp>

namespace App {

// Exit code of every program for bad usage: an unknown option or subcommand, a value out of
// its range, an input file that is missing or refused.
constexpr int kExitUsage = 2;

// A whole number from `least` to `most`, with a message that says so ("--frames: 'abc' is not
// a whole number from 0 to 1000000").
CLI::Validator WholeNumber(int64_t least, int64_t most);
// A number from `least` to `most` (inclusive), written plainly.
CLI::Validator NumberBetween(double least, double most);

// Parses the command line. Returns -1 to go on, else the exit code: 0 after --help, kExitUsage
// after a fault, which is printed with the program's name. A first word that is not an option
// and not a subcommand of an app with subcommands is named as an unknown subcommand.
int ParseCommandLine(CLI::App& cli, int argc, char** argv);

}  // namespace App
