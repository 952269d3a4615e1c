/*
 * Checks the monetization log and the advertising id that the native plugin keeps in the app's
 * data folder. Logger calls go through the plugin to monetization.log, which Entries reads back as
 * level and text; the id tests skip the logger and call the plugin class directly. Each test has
 * its own folder, and ForgetProcessState drops what the plugin holds in memory, so a later read
 * has to rely on the files. The folder must be set before the plugin is first used.
 */
#include "src/platform/MonetizationLogger.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <stdexcept>

#include "engine/os/OsBridge.h"
#include "engine/os/OsClass.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlatformDefaults.h"
#include "kits/native/NativePlugins.h"
#include "kits/native/PVMonetization.h"
#include "tests/support/EngineTest.h"

namespace fs = std::filesystem;
using namespace Engine;

namespace {

constexpr const char* PluginClass = "com.plumvale.device.PVMonetization";

class MonetizationLoggerTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Process id plus a random number, so test runs side by side do not share a folder.
        dataDir = fs::temp_directory_path() /
                  ("sw_monlog_" + std::to_string(getpid()) + "_" + std::to_string(std::random_device{}()));
        fs::create_directories(dataDir);
        Application::SetPersistentDataPath(dataDir.string());
        Native::PVMonetization::ForgetProcessState();
    }
    void TearDown() override {
        Native::PVMonetization::ForgetProcessState();
        PlatformDefaults::Reset();
        std::error_code ec;
        // The error_code form reports a failed removal instead of throwing, so the base TearDown
        // still runs.
        fs::remove_all(dataDir, ec);
        EngineTest::TearDown();
    }
    // The log's entries (continuation lines joined back), as {level, text}.
    std::vector<std::pair<std::string, std::string>> Entries() const {
        static const std::regex head(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z (INFO|ERROR) (.*)$)");
        // If nothing was logged and there is no file, the stream fails to open, the loop never
        // runs and the result is empty.
        std::ifstream in(dataDir / "monetization.log");
        std::vector<std::pair<std::string, std::string>> out;
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (std::regex_match(line, m, head)) {
                out.emplace_back(m[1], m[2]);
            } else {
                // A line without a timestamp and level must start with a tab and follow an entry.
                // EXPECT carries on after a failure, hence the separate test for an empty list
                // before back() is used.
                EXPECT_TRUE(!out.empty() && !line.empty() && line[0] == '\t') << "stray line: " << line;
                if (!out.empty()) out.back().second += "\n" + line.substr(1);
            }
        }
        return out;
    }
    static std::string ReadAdvertisingId() {
        OsClass plugin(PluginClass);
        return plugin.CallStatic<std::string>("getAdvertisingId", nullptr);
    }
    fs::path dataDir;
};

using Entry = std::pair<std::string, std::string>;

TEST_F(MonetizationLoggerTest, LinesReachThePluginLogWithTheirLevel) {
    MonetizationLogger::Log("Initializing Ads v3.0.0");
    MonetizationLogger::LogError("Consent error");
    // A text of several lines cannot pass for an entry of its own.
    MonetizationLogger::Log("first\r\n2024-01-01T00:00:00.000Z ERROR forged");
    // Three calls must give three entries: the forged line is stored behind a tab, so it does not
    // match the head pattern and is joined to "first". The carriage return is gone.
    EXPECT_EQ(Entries(), (std::vector<Entry>{{"INFO", "Initializing Ads v3.0.0"},
                                             {"ERROR", "Consent error"},
                                             {"INFO", "first\n2024-01-01T00:00:00.000Z ERROR forged"}}));
}

TEST_F(MonetizationLoggerTest, LogExceptionGivesTwoErrorsTheMessageThenTheTrace) {
    try {
        // Really thrown rather than just constructed, since the trace is expected to name this
        // source file.
        throw std::out_of_range("index 7");
    } catch (const std::exception& e) {
        MonetizationLogger::LogException("Dispatcher : Message = index 7", e);
    }
    auto entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (Entry{"ERROR", "Dispatcher : Message = index 7"}));
    EXPECT_EQ(entries[1].first, "ERROR");
    // rfind with position 0 looks only at the start, so this is a prefix test; the frames after
    // "at" vary by build.
    EXPECT_EQ(entries[1].second.rfind("std::out_of_range: index 7\n  at ", 0), 0u) << entries[1].second;
    EXPECT_NE(entries[1].second.find("MonetizationLoggerTest.cpp:"), std::string::npos) << entries[1].second;
}

TEST_F(MonetizationLoggerTest, ThePluginHandleIsOpenedOnceAndLivesForTheProcess) {
    MonetizationLogger::Log("one");
    // Counted after the first line, which may open the handle; the two later calls must then
    // neither open nor release one.
    auto before = OsBridge::ClassHandles(PluginClass);
    MonetizationLogger::Log("two");
    MonetizationLogger::LogError("three");
    auto after = OsBridge::ClassHandles(PluginClass);
    EXPECT_EQ(after.opened, before.opened);
    EXPECT_EQ(after.released, before.released);
    EXPECT_GE(after.live(), 1);
}

TEST_F(MonetizationLoggerTest, TheAdvertisingIdIsMadeOnceAndKeptAcrossRestarts) {
    const std::string id = ReadAdvertisingId();
    // The form of a random (version 4) UUID: the third group starts with 4 and the fourth with 8,
    // 9, a or b.
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << id;
    EXPECT_EQ(ReadAdvertisingId(), id);
    Native::PVMonetization::ForgetProcessState();  // as a new run of the app
    EXPECT_EQ(ReadAdvertisingId(), id);

    // Another device (data folder) has another id.
    Application::SetPersistentDataPath((dataDir / "other").string());
    // Memory is not forgotten between the folder changes, so an id already read must not be handed
    // out for another folder.
    const std::string other = ReadAdvertisingId();
    EXPECT_NE(other, id);
    Application::SetPersistentDataPath(dataDir.string());
    EXPECT_EQ(ReadAdvertisingId(), id);
}

TEST_F(MonetizationLoggerTest, ADamagedAdvertisingIdFileIsKeptAsideAndReplaced) {
    { std::ofstream(dataDir / "advertising_id") << "not-an-id"; }
    const std::string id = ReadAdvertisingId();
    // 32 hex digits and 4 hyphens; the damaged text is only 9 characters long.
    EXPECT_EQ(id.size(), 36u);
    EXPECT_TRUE(fs::exists(dataDir / "advertising_id.bad"));
    EXPECT_TRUE(Debug::CapturedContains(LogType::Error, "advertising id file"));
    Native::PVMonetization::ForgetProcessState();
    // Memory was dropped just before, so an equal id shows that the replacement was written to the
    // folder.
    EXPECT_EQ(ReadAdvertisingId(), id);
}

}  // namespace
