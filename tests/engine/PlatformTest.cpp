/*
 * Exercises the platform layer through its static getters and setters: language lookup, overrides,
 * the data folder, quality levels, background listeners, reachability, quitting, URL opening, the
 * screen and system information. These values belong to the whole process, so the fixture saves
 * five environment variables, resets the platform state on both sides of a test and gives it a
 * temporary folder of its own. A test changes the environment or calls a setter, then reads the
 * result back through the public getters. Expected errors are looked up in the captured log, which
 * is why capture is turned on before the first call.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/log/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlatformDefaults.h"
#include "engine/platform/PlatformOverrides.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemInfo.h"

namespace fs = std::filesystem;
using namespace Engine;

namespace {

// Restores the environment and every platform value after each test.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An unset variable is kept as nullopt, apart from an empty one, so that TearDown can
        // unset it instead of setting it to "". The text is copied into a string because a later
        // setenv may invalidate the pointer from getenv.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "XDG_DATA_HOME", "HOME"})
            if (const char* v = std::getenv(name)) savedEnv[name] = v;
            else savedEnv[name] = std::nullopt;
        // The random suffix keeps test processes that run at the same time out of each other's
        // folders.
        tmp = fs::temp_directory_path() / ("sw_platform_" + std::to_string(std::random_device{}()));
        fs::create_directories(tmp);
        // Several tests provoke errors on purpose. They are kept off the console and captured, so
        // that CapturedContains can find them.
        Debug::SetEchoToStderr(false);
        Debug::SetCapture(true);
        Debug::ClearCaptured();
        PlatformDefaults::Reset();
    }
    void TearDown() override {
        // The environment goes back before the Reset below, because Reset makes the machine
        // language be worked out again and must not see a test's variables.
        for (auto& [name, value] : savedEnv)
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        PlatformDefaults::Reset();
        Debug::SetCapture(false);
        Debug::ClearCaptured();
        Debug::SetEchoToStderr(true);
        // With an error_code, remove_all reports a failure there instead of throwing, so a
        // leftover folder does not fail the test.
        std::error_code ec;
        fs::remove_all(tmp, ec);
    }
    std::map<std::string, std::optional<std::string>> savedEnv;
    fs::path tmp;
};

// The table fixes the parsing rules. Case does not matter, "_" and "-" both separate the region,
// and an encoding after "." is ignored. "C" and "POSIX" count as English. Chinese is split by
// region or script: zh_SG is simplified, zh_Hant_HK traditional, and a bare zh stays plain
// Chinese.
TEST(SystemLanguageTest, LocaleNamesGiveTheirLanguage) {
    const std::pair<const char*, SystemLanguage> cases[] = {
        {"fr_FR.UTF-8", SystemLanguage::French},
        {"fr", SystemLanguage::French},
        {"FR_fr", SystemLanguage::French},
        {"en_US.UTF-8", SystemLanguage::English},
        {"C.UTF-8", SystemLanguage::English},
        {"POSIX", SystemLanguage::English},
        {"de_DE@euro", SystemLanguage::German},
        {"es_MX", SystemLanguage::Spanish},
        {"it_IT.UTF-8", SystemLanguage::Italian},
        {"pt_BR.UTF-8", SystemLanguage::Portuguese},
        {"pt-BR", SystemLanguage::Portuguese},
        {"ru_RU.KOI8-R", SystemLanguage::Russian},
        {"ja_JP.eucJP", SystemLanguage::Japanese},
        {"ko_KR.UTF-8", SystemLanguage::Korean},
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"zh_SG", SystemLanguage::ChineseSimplified},
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh_Hant_HK", SystemLanguage::ChineseTraditional},
        {"zh-Hans", SystemLanguage::ChineseSimplified},
        {"zh.UTF-8", SystemLanguage::Chinese},
        {"ar_EG.UTF-8", SystemLanguage::Arabic},
        {"tr_TR.UTF-8", SystemLanguage::Turkish},
        {"sr_RS@latin", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
        {"french", SystemLanguage::Unknown},  // a name, not a locale
    };
    // Comparing the names instead of the enum values makes a failure readable.
    for (auto& [locale, language] : cases)
        EXPECT_EQ(ToString(SystemLanguageFromLocale(locale)), ToString(language)) << locale;
    // Lookup by name also ignores case, but an unknown name gives nullopt, whereas an unknown
    // locale gives SystemLanguage::Unknown.
    EXPECT_EQ(SystemLanguageFromName("chinesetraditional"), SystemLanguage::ChineseTraditional);
    EXPECT_EQ(SystemLanguageFromName("Klingon"), std::nullopt);
}

// Each step sets a stronger variable and leaves the weaker ones in place, so only precedence can
// explain the new result: German, then Japanese, then French, and Japanese again once LC_ALL is
// empty.
TEST_F(PlatformTest, MachineLanguageFollowsLcAllThenLcMessagesThenLang) {
    setenv("LANG", "de_DE.UTF-8", 1);
    unsetenv("LC_MESSAGES");
    unsetenv("LC_ALL");
    // The test calls Reset after each change to the environment, so that the language is
    // determined afresh and not taken from an earlier lookup.
    PlatformDefaults::Reset();
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::German);
    setenv("LC_MESSAGES", "ja_JP.UTF-8", 1);
    PlatformDefaults::Reset();
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Japanese);
    setenv("LC_ALL", "fr_FR.UTF-8", 1);
    PlatformDefaults::Reset();
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::French);
    setenv("LC_ALL", "", 1);  // empty counts as unset
    PlatformDefaults::Reset();
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Japanese);
}

TEST_F(PlatformTest, OverridesApplyAndResetBringsTheMachineValuesBack) {
    // These four values differ from machine to machine, so they are recorded before the overrides
    // and compared after the final Reset. The other defaults are fixed and compared with literals.
    const auto language = Application::systemLanguage();
    const auto reachability = Application::internetReachability();
    const int memory = SystemInfo::systemMemorySize();
    const std::string dataPath = Application::persistentDataPath();
    EXPECT_GT(memory, 0);

    PlatformOverrides o;
    o.version = "2.3.4";
    o.language = "French";
    o.memoryMB = 2048;
    o.screenWidth = 1080;
    o.screenHeight = 1920;
    o.offline = true;
    o.dataDir = (tmp / "data").string();
    // Beyond the top of the ladder on purpose: Apply still succeeds and the level read back is 5.
    o.qualityLevel = 99;
    EXPECT_TRUE(o.Apply());
    EXPECT_EQ(Application::version(), "2.3.4");
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::French);
    EXPECT_EQ(SystemInfo::systemMemorySize(), 2048);
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    EXPECT_EQ(Application::persistentDataPath(), (tmp / "data").string());
    // The test itself creates only tmp, so this folder must have been made by the platform code.
    EXPECT_TRUE(fs::is_directory(tmp / "data"));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);

    // A second Apply changes only the fields that are set; the height of 1920 from the first one
    // remains. Setting offline to false forces a local network connection instead of returning to
    // the machine's own state. The language may be given as a locale as well as a name.
    PlatformOverrides online;
    online.offline = false;
    online.language = "de_AT.UTF-8";
    online.screenWidth = 720;  // the height stays
    EXPECT_TRUE(online.Apply());
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::German);
    EXPECT_EQ(Screen::width(), 720);
    EXPECT_EQ(Screen::height(), 1920);

    PlatformDefaults::Reset();
    EXPECT_EQ(Application::version(), "0.0.0");
    EXPECT_EQ(Application::systemLanguage(), language);
    EXPECT_EQ(Application::internetReachability(), reachability);
    EXPECT_EQ(SystemInfo::systemMemorySize(), memory);
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    EXPECT_EQ(Screen::dpi(), 326.f);
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::SystemSetting);
    EXPECT_EQ(Application::targetFrameRate(), -1);
    EXPECT_EQ(Application::persistentDataPath(), dataPath);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
}

// Every field set here is invalid, so Apply returns false and the defaults stay: width 540,
// version "0.0.0", and a memory size and data path that are still usable.
TEST_F(PlatformTest, InvalidOverridesAreLoggedAndLeaveValuesAlone) {
    PlatformOverrides o;
    o.language = "Klingon";
    o.memoryMB = 0;
    o.screenWidth = -1;
    o.dataDir = "";
    o.version = "";
    EXPECT_FALSE(o.Apply());
    EXPECT_TRUE(Debug::CapturedContains(LogType::Error, "unknown language 'Klingon'"));
    EXPECT_GT(SystemInfo::systemMemorySize(), 0);
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Application::version(), "0.0.0");
    EXPECT_FALSE(Application::persistentDataPath().empty());
}

// Unlike the language, the path follows the environment without a Reset in between. HOME and
// XDG_DATA_HOME point into tmp, so the folders created on the way are removed by TearDown.
TEST_F(PlatformTest, DataFolderFollowsXdgDataHomeThenHome) {
    setenv("HOME", (tmp / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (tmp / "xdg").c_str(), 1);
    EXPECT_EQ(Application::persistentDataPath(), (tmp / "xdg" / "strokewise").string());
    EXPECT_TRUE(fs::is_directory(tmp / "xdg" / "strokewise"));
    setenv("XDG_DATA_HOME", "relative/path", 1);  // only absolute values count
    EXPECT_EQ(Application::persistentDataPath(), (tmp / "home" / ".local" / "share" / "strokewise").string());
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Application::persistentDataPath(), (tmp / "home" / ".local" / "share" / "strokewise").string());
    EXPECT_TRUE(fs::is_directory(tmp / "home" / ".local" / "share" / "strokewise"));
}

TEST_F(PlatformTest, QualityLevelIsClampedToTheLadder) {
    const auto& names = QualitySettings::names();
    ASSERT_EQ(names.size(), 6u);
    EXPECT_EQ(names.front(), "Very Low");
    EXPECT_EQ(names.back(), "Ultra");
    // Six names make 0 to 5 the valid range: 6 becomes 5 and -5 becomes 0. INT_MAX and INT_MIN
    // would expose arithmetic on the request that overflows before it is clamped.
    const std::pair<int, int> cases[] = {{-5, 0}, {0, 0}, {3, 3}, {5, 5}, {6, 5}, {INT_MAX, 5}, {INT_MIN, 0}};
    for (auto [requested, expected] : cases) {
        QualitySettings::SetQualityLevel(requested);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), expected) << requested;
    }
    // The last call in the loop left out the second argument, and such a change counts as
    // expensive. Passing false below turns that off.
    EXPECT_TRUE(QualitySettings::lastChangeWasExpensive());
    QualitySettings::SetQualityLevel(1, false);
    EXPECT_FALSE(QualitySettings::lastChangeWasExpensive());
    QualitySettings::SetVSyncCount(9);
    EXPECT_EQ(QualitySettings::vSyncCount(), 4);
}

// Traced: the first change gives a1 b1, the repeated true gives nothing, and false gives a0 b0.
// With the first listener removed, true gives only b1, and with both gone the last change adds
// nothing.
TEST_F(PlatformTest, BackgroundChangesCallListenersInOrderOncePerChange) {
    std::vector<std::string> calls;
    int first = Application::AddStateListener([&](bool bg) { calls.push_back(std::string("a") + (bg ? "1" : "0")); });
    int second = Application::AddStateListener([&](bool bg) { calls.push_back(std::string("b") + (bg ? "1" : "0")); });
    Application::SetInBackground(true);
    EXPECT_TRUE(Application::isInBackground());
    Application::SetInBackground(true);  // no change, no call
    Application::SetInBackground(false);
    Application::RemoveStateListener(first);
    Application::SetInBackground(true);
    Application::RemoveStateListener(second);
    Application::SetInBackground(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a0", "b0", "b1"}));
}

TEST_F(PlatformTest, ListenersMayRemoveListenersWhileBeingCalled) {
    std::vector<int> calls;
    // The ids are declared before the lambdas because the first listener reads them when it is
    // called, by which time b has been assigned too.
    int a = 0, b = 0, c = 0;
    a = Application::AddStateListener([&](bool) {
        calls.push_back(1);
        Application::RemoveStateListener(a);  // itself
        Application::RemoveStateListener(b);  // one not yet called: it is skipped
        c = Application::AddStateListener([&](bool) { calls.push_back(3); });  // joins the next change
    });
    b = Application::AddStateListener([&](bool) { calls.push_back(2); });
    // Only the first listener runs: it removes itself and the second, and the one it adds waits
    // for the next change, which makes the list {1, 3}. Removing a listener from inside its own
    // call must not wait for that call to end, or it would deadlock.
    Application::SetInBackground(true);
    EXPECT_EQ(calls, (std::vector<int>{1}));
    Application::SetInBackground(false);
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    Application::RemoveStateListener(c);
}

// Once RemoveStateListener returns, the listener is not running and will not run again, even
// when the change came from another thread: its owner may be destroyed right after.
TEST_F(PlatformTest, RemovingAListenerWaitsForItsCallOnAnotherThread) {
    std::atomic<bool> entered{false}, finished{false};
    int id = Application::AddStateListener([&](bool) {
        entered = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        finished = true;
    });
    // The loop below waits until the listener has been entered, so the removal falls in the middle
    // of the call. The 50 ms sleep keeps the call running long enough for that.
    std::thread kit([] { Application::SetInBackground(true); });
    while (!entered) std::this_thread::yield();
    Application::RemoveStateListener(id);
    // Checked before the join, because after it the flag would be set even if RemoveStateListener
    // had returned too early.
    EXPECT_TRUE(finished);
    kit.join();
}

TEST_F(PlatformTest, ReachabilityChangesAtRunTimeAndIsSeenFromOtherThreads) {
    Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    // Starts with a value other than the expected one, so a read that stored nothing would show.
    // The immediate join makes reading it afterwards free of a race.
    NetworkReachability seen = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::thread([&] { seen = Application::internetReachability(); }).join();
    EXPECT_EQ(seen, NetworkReachability::NotReachable);
}

TEST_F(PlatformTest, QuitSetsTheFlagTheFrameDriverReads) {
    EXPECT_FALSE(Application::IsQuitRequested());
    Application::Quit();
    EXPECT_TRUE(Application::IsQuitRequested());
    // Reset clears the request as well; otherwise a quit in one test would still be pending in the
    // next.
    PlatformDefaults::Reset();
    EXPECT_FALSE(Application::IsQuitRequested());
}

// Accepted are http, https and mailto, with the scheme in any case. Other schemes, a missing host,
// blanks and line breaks are refused with an error, and a refused address neither reaches the
// opener nor replaces LastOpenedURL.
TEST_F(PlatformTest, OpenURLRecordsAndPassesOnlyWebAddresses) {
    std::vector<std::string> opened;
    Application::OpenURL("https://example.com/headless");  // no opener: recorded and logged
    EXPECT_EQ(Application::LastOpenedURL(), "https://example.com/headless");
    EXPECT_TRUE(Debug::CapturedContains("https://example.com/headless"));

    Application::SetURLOpener([&](const std::string& url) { opened.push_back(url); });
    for (const char* ok : {"https://plumvale.com/privacy?a=1&b=2", "HTTP://X.Y", "mailto:support@example.com"}) {
        Application::OpenURL(ok);
        EXPECT_EQ(Application::LastOpenedURL(), ok);
    }
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "--help", "ftp://x.y", "", "https://",
                            "http://a b", "https://x.y\n--new-window", "xdg-open; rm -rf ~"}) {
        // Cleared for each address, so that an earlier refusal in the log cannot satisfy the check
        // for this one.
        Debug::ClearCaptured();
        Application::OpenURL(bad);
        EXPECT_TRUE(Debug::CapturedContains(LogType::Error, "refused to open")) << bad;
    }
    // The headless address is absent because it was opened before the opener was installed.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://plumvale.com/privacy?a=1&b=2", "HTTP://X.Y",
                                                "mailto:support@example.com"}));
    EXPECT_EQ(Application::LastOpenedURL(), "mailto:support@example.com");
}

// A bad size is refused as a whole: the valid 500 in either call must not be taken over, so 800 by
// 600 remains.
TEST_F(PlatformTest, ScreenRefusesEmptySizes) {
    Screen::SetResolution(800, 600);
    Screen::SetResolution(0, 500);
    Screen::SetResolution(500, -1);
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_EQ(Screen::height(), 600);
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(Screen::sleepTimeout(), -1);
}

TEST_F(PlatformTest, SystemInfoReadsTheMachine) {
    // The figure is in kB and is divided by 1024: 2097152 / 1024 = 2048. A missing MemTotal line
    // or one without a number gives 0.
    EXPECT_EQ(SystemInfo::ParseMemTotalMB("MemTotal:        2097152 kB\nMemFree: 100 kB\n"), 2048);
    EXPECT_EQ(SystemInfo::ParseMemTotalMB("MemFree:        2097152 kB\n"), 0);
    EXPECT_EQ(SystemInfo::ParseMemTotalMB("MemTotal: lots\n"), 0);

    std::ifstream meminfo("/proc/meminfo");
    std::stringstream text;
    text << meminfo.rdbuf();
    EXPECT_EQ(SystemInfo::systemMemorySize(), SystemInfo::ParseMemTotalMB(text.str()));

    const std::string id = SystemInfo::deviceUniqueIdentifier();
    EXPECT_EQ(id, SystemInfo::deviceUniqueIdentifier());
    // The file may be missing or empty, so both outcomes are accepted: a 16-character id derived
    // when there is a machine id, or the fixed fallback text.
    std::ifstream machineIdFile("/etc/machine-id");
    std::string machineId;
    if (machineIdFile >> machineId) {
        EXPECT_EQ(id.size(), 16u);
        EXPECT_EQ(id.find(machineId.substr(0, 8)), std::string::npos);  // the raw id is not handed out
    } else {
        EXPECT_EQ(id, "unknown-device");
    }
    EXPECT_FALSE(SystemInfo::operatingSystem().empty());
    EXPECT_FALSE(SystemInfo::deviceModel().empty());
}

}  // namespace
