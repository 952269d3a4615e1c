// Level files come from designers and downloads: whatever the bytes, the reader either
// returns a checked level or an error sentence, and what it returns can be written back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "src/game/LevelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto level = LevelFile::Parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (level) {
        std::string again;
        if (!LevelFile::Parse(LevelFile::Write(*level), again)) __builtin_trap();
        if (level->hint && !LevelFile::HintNodeWalk(*level, *level->hint, again)) __builtin_trap();
    }
    return 0;
}
