/*
 * Creates and removes a per-test data folder, closing the stored settings at both ends so that
 * they don't stay open across a folder change.
 */
#include "tests/support/EngineTest.h"

#include <unistd.h>

#include "engine/platform/Application.h"
#include "engine/storage/PlayerPrefs.h"

namespace Testing {

std::filesystem::path EnterPrivateDataFolder() {
    static int counter = 0;
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("sw-data-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::error_code ec;
    // The process id and counter keep names distinct within a run; a leftover folder from an
    // earlier process with the same id is cleared.
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    Engine::PlayerPrefs::Close();
    Engine::Application::SetPersistentDataPath(folder.string());
    return folder;
}

void LeavePrivateDataFolder(const std::filesystem::path& folder) {
    Engine::PlayerPrefs::Close();
    Engine::Debug::SetLogFile("");
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

}  // namespace Testing
