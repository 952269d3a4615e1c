// The entry point of every test program. Before any test runs, HOME and XDG_DATA_HOME point
// at an empty folder of this process, so that even a test without the engine fixture (or a
// program a test starts) cannot reach the player's real data folder; the folder is removed at
// the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

int main(int argc, char** argv) {
    const std::filesystem::path sandbox =
        std::filesystem::temp_directory_path() / ("sw-home-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::create_directories(sandbox / "share", ec);
    ::setenv("HOME", sandbox.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (sandbox / "share").c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    const int code = RUN_ALL_TESTS();
    std::filesystem::remove_all(sandbox, ec);
    return code;
}
