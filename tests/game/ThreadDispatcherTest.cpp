/*
 * Checks that work queued from any thread is run by the dispatcher object on the main thread, in
 * order, after the updates of a frame. Tests call ThreadDispatcher::Enqueue, step a frame and look
 * at what the actions recorded. Actions that throw are followed to one of two places, the
 * analytics service or a log file, depending on the "UseLogs" setting. The queue is shared by the
 * whole process and outlives the dispatcher object, so SetUp runs a frame to empty it before a
 * test begins.
 */
#include "src/platform/ThreadDispatcher.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlatformDefaults.h"
#include "engine/storage/PlayerPrefs.h"
#include "kits/analytics/InsightsService.h"
#include "kits/native/PVMonetization.h"
#include "tests/support/EngineTest.h"

namespace fs = std::filesystem;
using namespace Engine;

namespace {

class ThreadDispatcherTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id and a random number give each test its own folder. Settings and log start
        // out empty, so "UseLogs" is off until a test turns it on.
        dataDir = fs::temp_directory_path() /
                  ("sw_dispatcher_" + std::to_string(getpid()) + "_" + std::to_string(std::random_device{}()));
        fs::create_directories(dataDir);
        Application::SetPersistentDataPath(dataDir.string());
        PlayerPrefs::Open((dataDir / "settings.db").string());
        Analytics::InsightsService::ClearReportedErrors();
        ThreadDispatcher::Initialize();
        Frame();  // the dispatcher starts; leftovers of other tests drain
        ran.clear();
    }
    void TearDown() override {
        EngineTest::TearDown();  // destroys the dispatcher object
        PlayerPrefs::Close();
        PlatformDefaults::Reset();
        // With an error code the removal does not throw, so a folder that cannot be deleted does
        // not fail the test.
        std::error_code ec;
        fs::remove_all(dataDir, ec);
    }
    // Counts by object name, so a second dispatcher would be seen even if the class itself knew of
    // only one.
    static int DispatcherObjects() {
        int count = 0;
        Runtime::Get().ForEachObject([&](GameObject* go) { count += go->name == "Thread Dispatcher"; });
        return count;
    }
    // Returns one string per log entry. A line that starts with a tab continues the entry before
    // it: "ERROR x" followed by a tab and "at y" becomes one entry of two lines. The first line of
    // the file must therefore not start with a tab. If the file does not exist, the list is empty.
    std::vector<std::string> LogEntries() const {
        std::ifstream in(dataDir / "monetization.log");
        std::vector<std::string> entries;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line[0] == '\t')
                entries.back() += "\n" + line.substr(1);
            else
                entries.push_back(line);
        }
        return entries;
    }
    fs::path dataDir;
    // Filled by actions and updates in the order they run. It has no lock because those run on the
    // main thread, where the tests also read it.
    std::vector<std::string> ran;
};

TEST_F(ThreadDispatcherTest, ActionsFromABackgroundThreadRunOnTheMainThreadInOrderInOneFrame) {
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> threads;
    std::thread producer([&] {
        ThreadDispatcher::Enqueue([&] { ran.push_back("first"), threads.push_back(std::this_thread::get_id()); });
        ThreadDispatcher::Enqueue([&] { ran.push_back("second"), threads.push_back(std::this_thread::get_id()); });
    });
    // With the producer finished, both actions are surely queued, so the empty list checked next
    // shows that they are waiting and not merely late.
    producer.join();
    EXPECT_TRUE(ran.empty());  // nothing runs before the frame
    Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(threads, (std::vector<std::thread::id>{mainThread, mainThread}));
}

TEST_F(ThreadDispatcherTest, ActionsRunAfterEveryUpdateOfTheFrame) {
    struct Updater : Component {
        std::vector<std::string>* ran = nullptr;
        void Update() override { ran->push_back("update"); }
    };
    GameObject::Create("updater")->AddComponent<Updater>()->ran = &ran;
    Frame();  // the updater starts
    // Drops whatever the starting frame recorded, so the list covers exactly one frame.
    ran.clear();
    ThreadDispatcher::Enqueue([&] { ran.push_back("action"); });
    Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"update", "action"}));
}

TEST_F(ThreadDispatcherTest, AThrowingActionIsReportedAndTheNextStillRuns) {
    ThreadDispatcher::Enqueue([] { throw std::runtime_error("boom"); });
    // Something thrown that has no what() must still be caught and described; the report then
    // names its type, here int.
    ThreadDispatcher::Enqueue([] { throw 42; });  // not even a std::exception
    ThreadDispatcher::Enqueue([&] { ran.push_back("after"); });
    Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"after"}));
    // With the logs switch off the second analytics service gets the reports.
    const auto& errors = Analytics::InsightsService::ReportedErrors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].condition, "Dispatcher");
    EXPECT_EQ(errors[0].message, "boom");
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // trace begins with the type, the message and a first location.
    EXPECT_EQ(errors[0].stackTrace.rfind("std::runtime_error: boom\n  at ", 0), 0u) << errors[0].stackTrace;
    EXPECT_NE(errors[0].stackTrace.find("ThreadDispatcher.cpp"), std::string::npos);
    EXPECT_EQ(errors[1].condition, "Dispatcher");
    EXPECT_EQ(errors[1].message, "exception of type int");
    // A report goes to one place only: with the switch off the log stays empty, and the next test
    // checks the reverse.
    EXPECT_TRUE(LogEntries().empty());
}

TEST_F(ThreadDispatcherTest, WithTheLogsSwitchOnAThrowingActionGivesTwoErrorLines) {
    PlayerPrefs::SetInt("UseLogs", 1);
    ThreadDispatcher::Enqueue([] { throw std::logic_error("bad state"); });
    ThreadDispatcher::Enqueue([&] { ran.push_back("after"); });
    Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"after"}));
    auto entries = LogEntries();
    // One failure gives two entries, the message and then the exception with its trace. The trace
    // covers several lines of the file, which LogEntries joins into one.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_NE(entries[0].find(" ERROR Dispatcher : Message = bad state"), std::string::npos) << entries[0];
    EXPECT_NE(entries[1].find(" ERROR std::logic_error: bad state\n  at "), std::string::npos) << entries[1];
    EXPECT_TRUE(Analytics::InsightsService::ReportedErrors().empty());
}

TEST_F(ThreadDispatcherTest, AnActionEnqueuedByAnActionRunsInTheSameFrameAfterIt) {
    ThreadDispatcher::Enqueue([&] {
        ran.push_back("outer");
        ThreadDispatcher::Enqueue([&] { ran.push_back("inner"); });
    });
    // Queued before the frame, so it is ahead of "inner", which joins the end of the queue only
    // while "outer" is running.
    ThreadDispatcher::Enqueue([&] { ran.push_back("queued before inner"); });
    Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"outer", "queued before inner", "inner"}));
    // A further frame shows that nothing stays in the queue to be run twice.
    Frame();
    EXPECT_EQ(ran.size(), 3u);
}

TEST_F(ThreadDispatcherTest, ANullActionIsSkipped) {
    ThreadDispatcher::Enqueue(nullptr);
    ThreadDispatcher::Enqueue([&] { ran.push_back("after"); });
    Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"after"}));
    // If the null action had been called and had thrown, the failure would be listed here.
    EXPECT_TRUE(Analytics::InsightsService::ReportedErrors().empty());
}

TEST_F(ThreadDispatcherTest, InitializeMakesOneObjectThatSurvivesSceneLoads) {
    // SetUp has already made the dispatcher, so these are the second and third calls and must add
    // nothing.
    ThreadDispatcher::Initialize();
    ThreadDispatcher::Initialize();
    EXPECT_EQ(DispatcherObjects(), 1);

    rt().RegisterScene(0, "Loading", [] {});
    rt().RegisterScene(1, "Gameplay", [] {});
    rt().LoadSceneNow(1);
    Frame();
    EXPECT_EQ(DispatcherObjects(), 1);
    ThreadDispatcher::Enqueue([&] { ran.push_back("after load"); });
    Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"after load"}));
}

TEST_F(ThreadDispatcherTest, ActionsWaitForADispatcherAndAFreshOneComesAfterTheOldIsGone) {
    Runtime::Reset();  // the dispatcher object goes with the world
    ThreadDispatcher::Enqueue([&] { ran.push_back("waiting"); });
    // Several frames without a dispatcher: the action must neither run nor be lost.
    Frame(3);
    EXPECT_TRUE(ran.empty());
    ThreadDispatcher::Initialize();
    EXPECT_EQ(DispatcherObjects(), 1);
    Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"waiting"}));
}

// Many producers against a main thread that keeps stepping frames: every action runs exactly
// once, on the main thread, and each producer's actions in the order it enqueued them. Run
// under ThreadSanitizer in CI.
TEST_F(ThreadDispatcherTest, EightProducersAgainstTheFrameLoopLoseAndReorderNothing) {
    constexpr int producers = 8;
    constexpr int perProducer = 2000;
    const auto mainThread = std::this_thread::get_id();
    // Sized before the threads start, so the outer vector never moves. The inner ones are filled
    // by the actions and counted by the loop below, both on the main thread, so they need no lock.
    std::vector<std::vector<int>> seen(producers);
    std::atomic<int> offMain{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p)
        threads.emplace_back([&, p] {
            for (int i = 0; i < perProducer; ++i)
                ThreadDispatcher::Enqueue([&, p, i] {
                    if (std::this_thread::get_id() != mainThread) ++offMain;
                    seen[p].push_back(i);
                });
        });
    auto total = [&] {
        size_t n = 0;
        for (auto& s : seen) n += s.size();
        return n;
    };
    bool producing = true;
    while (producing) {
        Frame();
        // Goes on until all 8 x 2000 = 16000 actions have run. The limit on frames makes a lost
        // action end in a failed check below and not in an endless loop.
        producing = total() < size_t(producers * perProducer) && rt().frameCount() < 1000000;
    }
    for (auto& t : threads) t.join();
    // Gives any surplus action a chance to run, which would push a count above 2000.
    Frame();
    EXPECT_EQ(offMain.load(), 0);
    for (int p = 0; p < producers; ++p) {
        // The size is asserted first because the loop after it indexes every element. Finding
        // exactly 0 to 1999 in sequence rules out a loss, a repeat and a change of order at once.
        ASSERT_EQ(seen[p].size(), size_t(perProducer)) << "producer " << p;
        for (int i = 0; i < perProducer; ++i) ASSERT_EQ(seen[p][i], i) << "producer " << p;
    }
}

}  // namespace
