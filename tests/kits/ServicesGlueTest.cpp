#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "kits/services/Journal.h"
#include "kits/services/SdkThread.h"
#include "kits/services/ServicesProfile.h"
#include "tests/support/EngineTest.h"

namespace {

class ServicesGlueThreadTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = dataDir;  // the private data folder EngineTest made and set
    }
    std::vector<std::string> Lines(const std::string& name) {
        std::ifstream in(dir / name);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    std::filesystem::path dir;
};

// Tasks run on the kit's thread, in due order, and each is there in the first frame whose
// real time reaches its due time: before that frame's updates, never a frame late.
TEST_F(ServicesGlueThreadTest, TasksArriveOnTheirThreadInTheFrameTheyComeDue) {
    Services::SdkThread sdk("test sdk");
    std::mutex m;
    std::vector<std::pair<int, int64_t>> ran;  // (task, frame published when it ran)
    std::atomic<bool> offMain{true};
    const auto mainId = std::this_thread::get_id();
    auto record = [&](int id) {
        return [&, id] {
            if (std::this_thread::get_id() == mainId) offMain = false;
            std::lock_guard lock(m);
            ran.emplace_back(id, Engine::PublishedClock().frame);
        };
    };
    Frame();  // frame 0 at real time 0
    sdk.Post(1.0, record(3));
    sdk.Post(0.5, record(2));
    sdk.Post(0.0, record(1));
    sdk.Post(0.5, record(4));  // same due time: posting order
    Frame(70);
    ASSERT_EQ(ran.size(), 4u);
    EXPECT_TRUE(offMain);
    EXPECT_EQ(ran[0], (std::pair<int, int64_t>{1, 1}));
    EXPECT_EQ(ran[1], (std::pair<int, int64_t>{2, 30}));
    EXPECT_EQ(ran[2], (std::pair<int, int64_t>{4, 30}));
    EXPECT_EQ(ran[3], (std::pair<int, int64_t>{3, 60}));
}

// A task that posts another with no delay hands it to the next frame, so a chain of
// callbacks cannot hold a frame; cancelled tasks never run.
TEST_F(ServicesGlueThreadTest, ChainsMoveOneFrameAndCancelledTasksNeverRun) {
    Services::SdkThread sdk("test sdk");
    std::atomic<int> hops{0};
    std::function<void()> hop = [&] {
        if (++hops < 1000) sdk.Post(0, hop);
    };
    Frame();
    sdk.Post(0, hop);
    Frame(5);
    EXPECT_EQ(hops.load(), 5);
    std::atomic<bool> late{false};
    sdk.CancelAll();
    sdk.Post(0.2, [&] { late = true; });
    sdk.CancelAll();
    Frame(30);
    EXPECT_FALSE(late);
    EXPECT_EQ(sdk.Pending(), 0u);
}

// Lines from several threads never interleave, each starts with the clock stamp, and text
// that is not UTF-8 is repaired rather than breaking the line.
TEST_F(ServicesGlueThreadTest, JournalLinesAreWholeStampedAndValid) {
    Frame(3);
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([w] {
            for (int i = 0; i < 50; ++i) Services::Journal::Write("j.jsonl", {{"event", "load"}, {"w", w}, {"i", i}});
        });
    for (auto& t : writers) t.join();
    Services::Journal::Write("j.jsonl", {{"event", std::string("bad \xff text")}});
    const auto lines = Lines("j.jsonl");
    ASSERT_EQ(lines.size(), 201u);
    for (const auto& line : lines) {
        const auto j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << line;
        EXPECT_EQ(j["frame"], 2);
        EXPECT_EQ(line.rfind("{\"t\":", 0), 0u) << line;
    }
}

TEST(ServicesProfileTest, RefusesWithTheSourceAndTheFieldAndKeepsTheProfileInForce) {
    std::string error;
    ASSERT_TRUE(Services::ServicesProfile::LoadText(R"({"consent": {"region": "EEA"}})", error, "good.json"));
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"not json", "bad.json: not JSON"},
        {"[1, 2]", "bad.json: the profile must be a JSON object"},
        {R"({"consnet": {}})", "bad.json: consnet: unknown section"},
        {R"({"primary": 3})", "bad.json: primary: must be an object"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Services::ServicesProfile::LoadText(c.text, error, "bad.json")) << c.text;
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    }
    EXPECT_EQ(Services::ServicesProfile::Section("consent").value("region", ""), "EEA");
    EXPECT_TRUE(Services::ServicesProfile::Section("mediation").empty());
    Services::ServicesProfile::Clear();
    EXPECT_TRUE(Services::ServicesProfile::Section("consent").empty());
}

}  // namespace
