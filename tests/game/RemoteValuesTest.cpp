/*
 * Follows the game's remote values from a served JSON document, through a fetch, to the globals
 * and the level order that the game plays with. A test writes the document with Serve, starts the
 * fetch on the FirebaseInitialize component and runs frames, because the answer is applied during
 * frames and not inside the call. The results land in process-wide state: AppConstants, the
 * delegates, the ab-test flag and the service's cache file. SetUp and TearDown therefore reset the
 * services around each test, and tests that loop over rows do the same at the start of each row.
 */
#include <thread>

#include <nlohmann/json.hpp>

#include "kits/services/Journal.h"
#include "src/analytics/FirebaseManager.h"
#include "tests/game/GameFlowFixture.h"
#include "tests/game/RemoteFixture.h"

namespace {

using Engine::Debug;

// The Gameplay scene over private levels, with the game's remote values served from the
// asset folder's "remote/" (the default source).
class RemoteValuesTest : public Testing::GameFlowFixture {
protected:
    // The base fixture goes first because the folder and the levels below are made under its root.
    // Four levels are written, so a valid order may name levels 1 to 4; the order tests depend on
    // that range.
    void SetUp() override {
        GameFlowFixture::SetUp();
        RemoteKit::RemoteSource::Reset();
        Testing::ResetRemoteServices();
        std::filesystem::create_directories(root / "assets" / "remote");
        WriteLevels(4);
        LevelAssetBuilder::Register();
        // The analytics back end is up, as after its start-up.
        FirebaseManager::hasInitialized = true;
    }
    // The flag is static and outlives the fixture, so it is cleared here, or a later test would
    // start with the back end already up.
    void TearDown() override {
        FirebaseManager::hasInitialized = false;
        Testing::ResetRemoteServices();
        GameFlowFixture::TearDown();
    }

    // Replaces the whole document, because the file is truncated, so values from an earlier call
    // do not linger. The default arguments give {"fetch": {"result": "success", "after": 0},
    // "values": ...}. The number in "after" delays the answer by that many seconds. The stream is
    // a temporary that closes at the end of the statement, so the file is complete before a fetch
    // can read it.
    void Serve(const nlohmann::json& values, const std::string& result = "success", double after = 0) {
        nlohmann::json doc{{"fetch", {{"result", result}, {"after", after}}}, {"values", values}};
        std::ofstream(root / "assets" / "remote" / "game_values.json", std::ios::trunc) << doc.dump();
    }
    // The remote configuration component as the Loading scene makes it, with the scene's order.
    FirebaseInitialize* Remote(std::vector<int32_t> sceneOrder = {1, 2, 3, 4}) {
        // The component is made once. When it already exists, the order passed in is ignored and
        // the component keeps the order it has.
        if (!FirebaseInitialize::Instance) {
            auto* r = Engine::GameObject::Create("FirebaseInitialize")->AddComponent<FirebaseInitialize>();
            r->levelList.Level = std::move(sceneOrder);
        }
        return FirebaseInitialize::Instance.Get();
    }
    // Starts the fetch as the back end's start-up does and runs frames until it is applied.
    void FetchAndApply(int frames = 3) {
        // The call only starts the fetch. Nothing may be checked until the frames after it have
        // run.
        Remote()->GetFireBaseRemortValue();
        Frame(frames);
    }
    int fetchedRaises = 0;
    // Every call adds one more subscriber, so a test calls it once after each reset; two live
    // subscribers would count a single raise twice.
    void CountRaises() { Delegates::OnRemoteValuesFetched.Add([this] { ++fetchedRaises; }); }
};

// One readable value for each of the 13 keys. The booleans come in three forms, true, "true" and
// 1, and all of them must read as true. InGameAdTimer is 40 where the default is 20, so a value
// that was never applied shows up.
const nlohmann::json kFull = {
    {"LevelsOrder", {{"Level", {3, 1, 2, 4}}}},
    {"DarkModeTest", "1"},
    {"RedVignettEffectTest", "0"},
    {"levelNumToShowMoreAds", 12},
    {"StopNextBtnAnimatorAfterLevelNum", 7},
    {"ShowRatePopUpAfterLevel", 3},
    {"FirstAdLaunchTimer", 15},
    {"InGameAdTimer", 40},
    {"InGameAdTimerAtMoreAds", 25},
    {"ShowAdOnRetryLevel", true},
    {"ShowGadsMeAd", "true"},
    {"StopNextBtnAnimator", 1},
    {"SkipAdOnFirstLevel", true},
};

void ExpectFullApplied() {
    FirebaseInitialize* r = FirebaseInitialize::Instance.Get();
    EXPECT_EQ(r->levelList.Level, (std::vector<int32_t>{3, 1, 2, 4}));
    EXPECT_EQ(r->DarkThemeTest, "1");
    EXPECT_EQ(r->RedVignettTest, "0");
    EXPECT_EQ(AppConstants::levelNumToShowMoreAds, 12);
    EXPECT_EQ(AppConstants::StopNextBtnAnimatorAfterLevelNum, 7);
    EXPECT_EQ(AppConstants::RatePopUpShownAfterLevel, 3);
    // The single key ShowRatePopUpAfterLevel feeds two globals: the limit and the countdown that
    // runs from it. Both become 3.
    EXPECT_EQ(AppConstants::currentLevelToShowRatePopUp, 3);
    EXPECT_EQ(AppConstants::FirstAdLaunchTimer, 15);
    EXPECT_EQ(AppConstants::InGameAdTimer, 40);
    EXPECT_EQ(AppConstants::InGameAdTimerAfterMoreAdsFlag, 25);
    EXPECT_TRUE(AppConstants::ShowAdOnRetryLevel);
    EXPECT_TRUE(AppConstants::showGadsmeAd);
    EXPECT_TRUE(AppConstants::StopNextBtnAnimator);
    EXPECT_TRUE(AppConstants::skipAdOnFirstLevel);
}

// The fetch is applied before the scene starts, so the game opens with the first entry of the
// remote order [3,1,2,4], which is level 3, although StartGameplay is given 1, 2, 3, 4.
TEST_F(RemoteValuesTest, AFetchDuringLoadingGivesTheFirstLevelTheRemoteOrder) {
    Serve(kFull);
    CountRaises();
    FetchAndApply();
    ExpectFullApplied();
    EXPECT_EQ(fetchedRaises, 1);
    EXPECT_TRUE(AbTestGameHandler::isAbTestConfigured);
    EXPECT_TRUE(Debug::CapturedContains("Remote data loaded and ready (last fetch time "));
    EXPECT_TRUE(Debug::CapturedContains(R"(levels json{"Level":[3,1,2,4]})"));
    StartGameplay({1, 2, 3, 4});
    EXPECT_EQ(ShownAsset(), Asset(3));
}

TEST_F(RemoteValuesTest, ALaterFetchChangesTheGlobalsAtOnceButNotTheRunningOrder) {
    Remote();
    StartGameplay({1, 2, 3, 4});
    AppConstants::currentLevelToShowRatePopUp = 2;  // in the middle of a countdown of 5
    // The answer comes after one second. At 60 frames a second, 30 frames are half a second and
    // must change nothing; the 40 that follow reach 70 frames, past the delay.
    Serve(kFull, "success", 1.0);
    Remote()->GetFireBaseRemortValue();
    Frame(30);
    EXPECT_EQ(AppConstants::InGameAdTimer, 20) << "applied before the server's answer";
    Frame(40);
    // The countdown set to 2 above must now be 3: a fetch restarts a countdown that is under way.
    // The running game copes with new globals, but its level order stays as it was when it
    // started.
    ExpectFullApplied();
    EXPECT_EQ(gm->LevelsOrder, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(ShownAsset(), Asset(1));
}

TEST_F(RemoteValuesTest, EveryRowOfTheFetchOutcomeTable) {
    struct Row {
        const char* result;
        const char* logLine;  // nullptr: no line of the table
        bool applied;
    };
    const Row rows[] = {
        {"success", "Remote data loaded and ready (last fetch time ", true},
        {"pending", "Latest Fetch call still pending.", true},
        {"throttled", "Fetch throttled until ", true},
        {"error", "Fetch failed for unknown reason", true},
        {"invalid", nullptr, false},
    };
    for (const Row& row : rows) {
        // Each row needs a clean start. The error row leaves InGameAdTimer at 0, and the invalid
        // row after it expects the default of 20 again.
        Testing::ResetRemoteServices();
        Debug::ClearCaptured();
        fetchedRaises = 0;
        CountRaises();
        Serve({{"InGameAdTimer", 33}}, row.result);
        FetchAndApply();
        // Only a success brings new values; the other applying rows read what is active: here
        // nothing yet, so the missing key reads as 0.
        const bool success = std::string(row.result) == "success";
        EXPECT_EQ(fetchedRaises, row.applied ? 1 : 0) << row.result;
        EXPECT_EQ(AbTestGameHandler::isAbTestConfigured, row.applied) << row.result;
        // Worked through: success reads the served 33; pending, throttled and error read a missing
        // key as 0; invalid applies nothing and leaves 20.
        EXPECT_EQ(AppConstants::InGameAdTimer, success ? 33 : row.applied ? 0 : 20) << row.result;
        for (const Row& other : rows)
            if (other.logLine) {
                // Checks both ways: the row's own line is in the log and the lines of the other
                // rows are not. Comparing the pointers is enough because both come from the same
                // table. The invalid row has a null line, so it expects none of them.
                EXPECT_EQ(Debug::CapturedContains(other.logLine), other.logLine == row.logLine) << row.result << ": " << other.logLine;
            }
        // The success row leaves its activated values in this file. Without the removal, the
        // pending row would find 33 there and not the 0 it expects.
        std::filesystem::remove(root / "data" / RemoteKit::BackendRemoteConfig::CacheFileName);
    }
}

TEST_F(RemoteValuesTest, AThrottledFetchWithNothingActivatedZeroesTheKeysAndKeepsTheOrder) {
    Serve(kFull, "throttled");
    FetchAndApply();
    FirebaseInitialize* r = FirebaseInitialize::Instance.Get();
    // A missing key reads as the text "0" for the string values too.
    EXPECT_EQ(r->DarkThemeTest, "0");
    EXPECT_EQ(r->RedVignettTest, "0");
    for (int64_t v : {AppConstants::levelNumToShowMoreAds, AppConstants::StopNextBtnAnimatorAfterLevelNum,
                      AppConstants::RatePopUpShownAfterLevel, AppConstants::currentLevelToShowRatePopUp,
                      AppConstants::FirstAdLaunchTimer, AppConstants::InGameAdTimer, AppConstants::InGameAdTimerAfterMoreAdsFlag})
        EXPECT_EQ(v, 0);
    for (bool b : {AppConstants::ShowAdOnRetryLevel, AppConstants::showGadsmeAd, AppConstants::StopNextBtnAnimator,
                   AppConstants::skipAdOnFirstLevel})
        EXPECT_FALSE(b);
    // An empty order cannot index levels: the scene's order stays, and the refusal is logged.
    EXPECT_EQ(r->levelList.Level, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_TRUE(Debug::CapturedContains(Engine::LogType::Warning, "Remote value \"LevelsOrder\" refused"));
}

TEST_F(RemoteValuesTest, AThrottledFetchInALaterRunAppliesTheValuesActivatedInAnEarlierOne) {
    Serve(kFull);
    FetchAndApply();
    // The next run: nothing in memory, the service's cache file in the data folder.
    Testing::ResetRemoteServices();
    // The old component has to be gone before Remote() is called, or it would be returned again
    // with its order already changed. The new one starts with the scene's order 1, 2, 3, 4, so the
    // 3, 1, 2, 4 found at the end can only come from the cache.
    Engine::Object::Destroy(FirebaseInitialize::Instance->gameObject());
    Frame();
    Remote();
    // The throttled answer must not bring in its 99: InGameAdTimer has to come out as 40, the
    // value activated in the earlier run.
    Serve({{"InGameAdTimer", 99}}, "throttled");
    FetchAndApply();
    ExpectFullApplied();
    EXPECT_TRUE(Debug::CapturedContains("Fetch throttled until "));
}

TEST_F(RemoteValuesTest, UnreadableValuesKeepThePreviousValueAndNameTheKey) {
    struct Case {
        const char* key;
        nlohmann::json value;
    };
    // The orders fail for being cut-off JSON, an empty list, a level above 4, a level below 1, a
    // fraction, or an array where an object with "Level" is expected. Among the numbers,
    // 99999999999999999999 is beyond a 64-bit integer and 12.5 is not whole. A boolean accepts
    // neither an unknown word nor the number 2.
    const Case cases[] = {
        {"LevelsOrder", "{\"Level\": [3, 1,"},
        {"LevelsOrder", nlohmann::json{{"Level", nlohmann::json::array()}}},
        {"LevelsOrder", nlohmann::json{{"Level", {2, 9}}}},
        {"LevelsOrder", nlohmann::json{{"Level", {0, 1}}}},
        {"LevelsOrder", nlohmann::json{{"Level", {1, 2.5}}}},
        {"LevelsOrder", "[1,2]"},
        {"InGameAdTimer", "forty"},
        {"InGameAdTimer", ""},
        {"InGameAdTimer", "99999999999999999999"},
        {"InGameAdTimer", 12.5},
        {"ShowAdOnRetryLevel", "maybe"},
        {"SkipAdOnFirstLevel", 2},
    };
    for (const Case& c : cases) {
        Testing::ResetRemoteServices();
        Debug::ClearCaptured();
        // Set to true so that a refused value can be told from one read as false: only keeping the
        // previous value leaves them true.
        AppConstants::ShowAdOnRetryLevel = true;
        AppConstants::skipAdOnFirstLevel = true;
        nlohmann::json values = kFull;
        // Only one key is spoiled in an otherwise full document, so the test also shows that a bad
        // value does not hold back its neighbours.
        values[c.key] = c.value;
        Serve(values);
        FetchAndApply();
        FirebaseInitialize* r = FirebaseInitialize::Instance.Get();
        const std::string what = std::string(c.key) + " = " + c.value.dump();
        if (std::string(c.key) == "LevelsOrder") {
            EXPECT_EQ(r->levelList.Level, (std::vector<int32_t>{1, 2, 3, 4})) << what;
        } else {
            EXPECT_EQ(r->levelList.Level, (std::vector<int32_t>{3, 1, 2, 4})) << what;
        }
        EXPECT_EQ(AppConstants::InGameAdTimer, std::string(c.key) == "InGameAdTimer" ? 20 : 40) << what;
        EXPECT_TRUE(AppConstants::ShowAdOnRetryLevel) << what;
        EXPECT_TRUE(AppConstants::skipAdOnFirstLevel) << what;
        EXPECT_TRUE(Debug::CapturedContains(Engine::LogType::Warning, std::string("\"") + c.key + "\"")) << what;
        // The rest of the values still apply.
        EXPECT_EQ(AppConstants::FirstAdLaunchTimer, 15) << what;
        // The component lives through the whole loop, so an order applied in this row is put back
        // by hand. That lets the rows stand in any order.
        r->levelList.Level = {1, 2, 3, 4};
    }
}

TEST_F(RemoteValuesTest, TheEventFollowsTheValuesAndPrecedesTheConfiguredFlag) {
    Serve(kFull);
    // Both start at the opposite of what is expected, so the test also fails if the event is never
    // raised.
    bool sawValues = false, sawFlag = true;
    Delegates::OnRemoteValuesFetched.Add([&] {
        sawValues = AppConstants::InGameAdTimer == 40 && AppConstants::skipAdOnFirstLevel;
        sawFlag = AbTestGameHandler::isAbTestConfigured;
    });
    FetchAndApply();
    EXPECT_TRUE(sawValues);
    EXPECT_FALSE(sawFlag);
    EXPECT_TRUE(AbTestGameHandler::isAbTestConfigured);
}

TEST_F(RemoteValuesTest, NoFetchWhileTheBackEndIsDownAndAMissingDocumentIsInvalid) {
    CountRaises();
    Serve(kFull);
    FirebaseManager::hasInitialized = false;
    FetchAndApply();
    EXPECT_EQ(AppConstants::InGameAdTimer, 20);
    // Nothing is waiting in the queue either, so the fetch was not started at all, as opposed to
    // started and still unanswered.
    EXPECT_EQ(RemoteKit::MainThreadQueue::PendingCount(), 0);
    // No server document at all: the fetch is invalid, nothing applies, nothing is raised.
    FirebaseManager::hasInitialized = true;
    std::filesystem::remove(root / "assets" / "remote" / "game_values.json");
    FetchAndApply();
    EXPECT_EQ(fetchedRaises, 0);
    EXPECT_FALSE(AbTestGameHandler::isAbTestConfigured);
    EXPECT_EQ(AppConstants::InGameAdTimer, 20);
}

TEST_F(RemoteValuesTest, TheBackEndsWorkerThreadStartsTheFetch) {
    Serve(kFull);
    // The component is made on the main thread first; the worker only calls it. Joining before the
    // frames makes sure the request is in place when they run.
    Remote();
    // The start-up continuation runs on the back end's own thread, as on a phone.
    std::thread worker([] { FirebaseInitialize::Instance->GetFireBaseRemortValue(); });
    worker.join();
    Frame(3);
    ExpectFullApplied();
}

}  // namespace

namespace {

TEST_F(RemoteValuesTest, TheJournalNamesEachOutcomeAndWhatTheGameKept) {
    nlohmann::json values = kFull;
    values["InGameAdTimer"] = "forty";
    Serve(values);
    FetchAndApply();
    Serve(kFull, "throttled");
    FetchAndApply();
    std::vector<nlohmann::json> lines;
    std::ifstream in(Services::Journal::PathOf(RemoteKit::kRemoteJournal));
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    // Each fetch writes two lines, "fetched" and then "applied", so two fetches give four. The
    // assertion stops the test here if lines are missing, because the checks below index into
    // them.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["event"], "fetched");
    EXPECT_EQ(lines[0]["result"], "success");
    EXPECT_EQ(lines[0]["keys"].size(), kFull.size());
    EXPECT_EQ(lines[1]["event"], "applied");
    // The journal records the value as it was served, while "kept" names the keys where the game
    // refused it and stayed with its previous value.
    EXPECT_EQ(lines[1]["values"]["InGameAdTimer"], "forty");
    EXPECT_EQ(lines[1]["kept"], nlohmann::json::array({"InGameAdTimer"}));
    EXPECT_EQ(lines[2]["result"], "throttled");
    // The second document says 40, but a throttled fetch activates nothing new, so the "forty"
    // from the first fetch is applied again.
    EXPECT_EQ(lines[3]["values"]["InGameAdTimer"], "forty") << "the values activated before";
}

}  // namespace
