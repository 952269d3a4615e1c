#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace Services {

// The one writer of the simulated services' files in the data folder: the ad networks'
// journals and the analytics receivers' files, one JSON object per line, so that a session
// can be read back and checked line by line.
//
// Any thread. Every line starts with "t" (game time), "rt" (real time since start) and
// "frame" as published at the start of the current frame, then the given fields in their
// order (an object's keys keep the order they were inserted in). Each line is written and
// flushed whole under one lock, so a killed run keeps every line up to its last event and
// lines of concurrent writers never interleave. Text that is not valid UTF-8 is repaired,
// never refused. A file that cannot be written gets one warning per path and the line is
// dropped: a receiver never stops the game.
class Journal {
public:
    using Fields = nlohmann::ordered_json;

    static void Write(const std::string& fileName, const Fields& fields);
    // "<data folder>/<fileName>".
    static std::string PathOf(const std::string& fileName);
    // The line Write would append (without the newline), for tests and the overlay.
    static std::string Format(const Fields& fields);
};

}  // namespace Services
