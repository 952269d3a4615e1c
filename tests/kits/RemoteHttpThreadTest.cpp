// The remote services over HTTP against a loopback server started by the test, and over a
// folder holding the same documents. The transfers run on worker threads (hence "Thread" in
// the suite's name: it runs under ThreadSanitizer too).
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/platform/Application.h"
#include "kits/analytics/GameAnalyticsService.h"
#include "kits/remote/BackendRemoteConfig.h"
#include "kits/remote/CloudRemoteSettings.h"
#include "kits/remote/CloudServicesCore.h"
#include "kits/remote/GameAnalyticsRemoteSource.h"
#include "kits/remote/MainThreadQueue.h"
#include "kits/remote/RemoteSource.h"
#include "tests/support/EngineTest.h"

namespace {

using namespace RemoteKit;

// The values mix JSON types, yet FetchAll reads them back as text: the LevelsOrder object comes
// back as {"Level":[3,1,2]} without spaces, the number 40 as "40" and the boolean as "true". A
// change here has to be matched in the expectations of the first test.
const char* kGameValues = R"({"fetch": {"result": "success", "after": 0.25},
  "values": {"LevelsOrder": {"Level": [3, 1, 2]}, "DarkModeTest": "1", "InGameAdTimer": 40,
             "ShowAdOnRetryLevel": true, "RedVignettEffectTest": "0"}})";
// darkThemeTest stands first here, but the text read back has ShowMediationOn2GB first and no
// spaces, so expectations must use the re-serialized form and not this one.
const char* kAdsSettings = R"({"settings": {"AdsSettings": {"darkThemeTest": 2, "ShowMediationOn2GB": true}}})";
const char* kGameAnalytics = R"({"values": {"FirstAdLaunch": "2"}})";

// One fixture instance serves one test: it owns the folder, the server and the server's thread.
// Transfers finish off the main thread, while the services' results are waited for by running
// frames.
class RemoteHttpThreadTest : public Testing::EngineTest {
protected:
    std::filesystem::path dir;
    httplib::Server server;
    // Destroying a std::thread that is still joinable ends the process, so TearDown has to join it
    // before the fixture goes away.
    std::thread serverThread;
    // Stays 0 until SetUp binds the server; Url() is useful only after that.
    int port = 0;
    // Released at the end, so a handler that "never answers" lets the server stop.
    std::mutex hangLock;
    std::condition_variable hangCv;
    // Guarded by hangLock, and the condition that the waiting handler tests on every wake-up.
    bool released = false;

    void SetUp() override {
        EngineTest::SetUp();
        // The process id and the test's name keep test processes running side by side out of each
        // other's folders. A leftover folder with the same name is removed first, so old documents
        // or caches can't be picked up.
        dir = std::filesystem::temp_directory_path() /
              ("sw-remote-http-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "remote");
        std::filesystem::create_directories(dir / "data");
        // The cache file that Fresh() deletes is looked for under this same folder, so the two
        // paths must stay in step.
        Engine::Application::SetPersistentDataPath((dir / "data").string());
        Write("game_values.json", kGameValues);
        Write("ads_settings.json", kAdsSettings);
        Write("game_analytics.json", kGameAnalytics);
        Fresh();

        // matches[1] is the part of the path caught by the parentheses: /ok/game_values.json gives
        // game_values.json. The pattern admits just lower-case letters and underscores before
        // .json, so a request can't name another folder.
        auto serveFile = [this](const httplib::Request& req, httplib::Response& res) {
            std::ifstream in(dir / "remote" / req.matches[1].str());
            if (!in) {
                res.status = 404;
                return;
            }
            std::stringstream text;
            text << in.rdbuf();
            res.set_content(text.str(), "application/json");
        };
        server.Get(R"(/ok/([a-z_]+\.json))", serveFile);
        server.Get(R"(/status500/.*)", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("oops", "text/plain");
        });
        // The wait gives up after 10 seconds, far beyond the 400 ms total limit used by the
        // failure test, so the client's limit is what ends the transfer. The predicate also covers
        // a release that came before the handler began to wait.
        server.Get(R"(/hang/.*)", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> g(hangLock);
            hangCv.wait_for(g, std::chrono::seconds(10), [this] { return released; });
            res.set_content("{}", "application/json");
        });
        // The response announces 1000 bytes but delivers 30: the first call writes the piece, and
        // the next call, with offset 30, returns false. The text breaks off inside the number 40,
        // so it must not be taken for a timer of 4.
        server.Get(R"(/truncated/.*)", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1000, "application/json", [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0) return false;  // drop the connection after the first piece
                const std::string part = R"({"values": {"InGameAdTimer": 4)";
                sink.write(part.data(), part.size());
                return true;
            });
        });
        // The body is 204,802 bytes of valid JSON, since leading spaces are allowed. Nothing but
        // its size can make the fetch fail.
        server.Get(R"(/huge/.*)", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(200 * 1024, ' ') + "{}", "application/json");
        });
        // Binding happens before the thread starts, so the port chosen by the system is known here
        // without any exchange between threads.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        serverThread = std::thread([this] { server.listen_after_bind(); });
        // stop() only reaches a server whose loop runs.
        for (int i = 0; i < 5000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(server.is_running());
    }
    // The order matters: waiting handlers are released first, because the server can't finish
    // stopping while one is blocked. The server's thread is joined before the shared state is
    // reset, and the folder goes last because Fresh() still deletes a file in it.
    void TearDown() override {
        {
            // Without the lock, the flag could change between a handler's test of it and its going
            // to sleep; the notification would be lost and the handler would sit out its 10
            // seconds.
            std::lock_guard<std::mutex> g(hangLock);
            released = true;
        }
        hangCv.notify_all();
        RemoteSource::Shutdown();
        server.stop();
        // TearDown also runs when an assertion in SetUp failed, possibly before the thread was
        // started, hence the check.
        if (serverThread.joinable()) serverThread.join();
        Fresh();
        RemoteSource::Reset();
        EngineTest::TearDown();
        std::filesystem::remove_all(dir);
    }
    // Drops what the services hold in memory as well as the cache on disk, so values from an
    // earlier fetch can't pass for new ones. The source and limits set by Use() are not touched
    // here, which lets FetchAll() call this after Use(). Deleting a cache file that doesn't exist
    // is no error.
    void Fresh() {
        MainThreadQueue::Clear();
        BackendRemoteConfig::ResetForTests();
        CloudRemoteSettings::ResetForTests();
        CloudServicesCore::ResetForTests();
        GameAnalyticsRemoteSource::ResetForTests();
        Analytics::GameAnalyticsService::Reset();
        std::filesystem::remove(dir / "data" / BackendRemoteConfig::CacheFileName);
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the next line runs.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / "remote" / name) << text; }
    // Leaving out the limits puts the defaults back, so limits from an earlier call don't carry
    // over. A failed ASSERT returns from this helper but not from the test that called it.
    void Use(const std::string& source, FetchLimits limits = {}) {
        std::string error;
        ASSERT_TRUE(RemoteSource::Set(source, error)) << error;
        RemoteSource::SetLimits(limits);
    }
    std::string Url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(port) + "/" + path; }
    // Runs frames until `done` or a bound of wall time; returns the frames run.
    int FramesUntil(const std::function<bool()>& done, double wallSeconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        int frames = 0;
        // The condition is tested before the first frame, so 0 means it already held. Running out
        // of time isn't reported, so callers check the outcome themselves. The short sleep gives
        // the worker threads time between frames.
        while (!done() && std::chrono::steady_clock::now() < end) {
            Frame();
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return frames;
    }

    struct Snapshot {
        std::vector<std::string> values;
        std::string adsSettings;
        std::string firstAdLaunch;
        // Compares all members, and the values position by position, so both snapshots must read
        // the keys in the same order.
        bool operator==(const Snapshot&) const = default;
    };
    // Fetches all three documents from the source in force and reads back what they gave.
    Snapshot FetchAll() {
        Fresh();
        BackendRemoteConfig& config = BackendRemoteConfig::DefaultInstance();
        AsyncResult fetch = config.FetchAsync(0);
        // At least one frame must pass: the fetch may not be complete when FetchAsync returns,
        // even if the source is a local folder.
        EXPECT_GT(FramesUntil([&] { return fetch.IsCompleted(); }), 0);
        AsyncResult activate = config.ActivateAsync();
        FramesUntil([&] { return activate.IsCompleted(); });
        EXPECT_TRUE(activate.Result());
        CloudServicesCore::InitializeAsync(InitializationOptions{}.SetEnvironmentName("production"));
        Frame();
        bool fetched = false;
        // The listener is added before the fetch starts so that the result can't be missed. It
        // refers to a local variable, so it must be removed before this function returns.
        const int id = CloudRemoteSettings::Instance().FetchCompleted.Add([&](ConfigResponse r) {
            EXPECT_EQ(r.requestStatus, ConfigRequestStatus::Success);
            fetched = true;
        });
        CloudRemoteSettings::Instance().FetchConfigs(0, 0);
        FramesUntil([&] { return fetched; });
        CloudRemoteSettings::Instance().FetchCompleted.Remove(id);
        GameAnalyticsRemoteSource::Start();
        FramesUntil([] { return Analytics::GameAnalyticsService::IsRemoteConfigsReady(); });
        Snapshot s;
        // The order of the keys fixes the indexes used by the test: 0 is LevelsOrder, 2 is
        // InGameAdTimer and 3 is ShowAdOnRetryLevel.
        for (const char* key : {"LevelsOrder", "DarkModeTest", "InGameAdTimer", "ShowAdOnRetryLevel", "RedVignettEffectTest"})
            s.values.push_back(config.GetValue(key).StringValue());
        // The fallbacks "{}" and "none" differ from the served values, so a document that didn't
        // arrive shows up in the comparison.
        s.adsSettings = CloudRemoteSettings::Instance().appConfig().GetJson("AdsSettings", "{}");
        s.firstAdLaunch = Analytics::GameAnalyticsService::GetRemoteConfigsValueAsString("FirstAdLaunch", "none");
        return s;
    }
};

// Equality alone would also hold if both sources failed in the same way, so the server's values
// are checked against literals too.
TEST_F(RemoteHttpThreadTest, TheSameValuesFromAFolderAndFromAWebServer) {
    Use((dir / "remote").string());
    const Snapshot fromFolder = FetchAll();
    Use(Url("ok"));
    const Snapshot fromServer = FetchAll();
    EXPECT_EQ(fromFolder, fromServer);
    EXPECT_EQ(fromServer.values[0], R"({"Level":[3,1,2]})");
    EXPECT_EQ(fromServer.values[2], "40");
    EXPECT_EQ(fromServer.values[3], "true");
    EXPECT_EQ(BackendRemoteConfig::DefaultInstance().GetValue("InGameAdTimer").LongValue(), 40);
    EXPECT_EQ(fromServer.adsSettings, R"({"ShowMediationOn2GB":true,"darkThemeTest":2})");
    EXPECT_EQ(fromServer.firstAdLaunch, "2");
}

TEST_F(RemoteHttpThreadTest, EachFailureKindEndsTheFetchWhileFramesRun) {
    struct Case {
        const char* path;
        FetchErrorKind kind;
        FetchFailureReason reason;
    };
    // A missing document is the one case whose reason is Invalid; the others give Error. No
    // handler is registered for /missing/, so the server itself answers 404.
    const Case cases[] = {
        {"status500", FetchErrorKind::HttpStatus, FetchFailureReason::Error},
        {"hang", FetchErrorKind::TimedOut, FetchFailureReason::Error},
        {"truncated", FetchErrorKind::Truncated, FetchFailureReason::Error},
        {"huge", FetchErrorKind::TooLarge, FetchFailureReason::Error},
        {"missing", FetchErrorKind::NotFound, FetchFailureReason::Invalid},
    };
    // The bounds are set against the handlers: 400 ms against a 10-second silence, and 65,536
    // bytes against a body of about 200 KB.
    FetchLimits limits;
    limits.connectTimeoutMs = 2000;
    limits.totalTimeoutMs = 400;
    limits.maxBodyBytes = 64 * 1024;
    for (const Case& c : cases) {
        Use(Url(c.path), limits);
        // The transfer itself, as the worker thread sees it.
        std::atomic<bool> done{false};
        FetchedDocument seen;
        std::mutex seenLock;
        // The callback runs on a worker thread and refers to this iteration's locals, so it has to
        // finish before the iteration ends. The flag is set after the document is stored, and the
        // reader then takes the same lock.
        RemoteSource::Fetch("game_values.json", [&](FetchedDocument d) {
            std::lock_guard<std::mutex> g(seenLock);
            seen = std::move(d);
            done = true;
        });
        FramesUntil([&] { return done.load(); });
        {
            std::lock_guard<std::mutex> g(seenLock);
            EXPECT_EQ(seen.error, c.kind) << c.path << ": " << seen.detail;
            EXPECT_TRUE(seen.body.empty()) << c.path;
        }
        // And through the service: frames keep running until it ends as a failure.
        Fresh();
        AsyncResult fetch = BackendRemoteConfig::DefaultInstance().FetchAsync(0);
        // The status must change within the call itself, before any frame has run.
        EXPECT_EQ(BackendRemoteConfig::DefaultInstance().Info().lastFetchStatus, LastFetchStatus::Pending);
        const int frames = FramesUntil([&] { return fetch.IsCompleted(); });
        EXPECT_TRUE(fetch.IsFaulted()) << c.path;
        const ConfigInfo info = BackendRemoteConfig::DefaultInstance().Info();
        EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure) << c.path;
        EXPECT_EQ(info.lastFetchFailureReason, c.reason) << c.path;
        // With a sleep of 1 ms per frame, 400 ms leaves room for far more than 5 frames; a fetch
        // that blocked the main thread would leave almost none.
        if (c.kind == FetchErrorKind::TimedOut) {
            EXPECT_GT(frames, 5) << "frames ran while the server kept silent";
        }
        // The address contains the case's own path, so a warning logged for an earlier case can't
        // satisfy this check.
        EXPECT_TRUE(Engine::Debug::CapturedContains(Engine::LogType::Warning, Url(c.path))) << c.path;
    }
}

TEST_F(RemoteHttpThreadTest, AnAddressThatCannotBeUsedIsRefusedAtStart) {
    std::string error;
    // In turn: no host, a path without a host, two schemes other than HTTP, and a space in the
    // path. All are refused by Set itself, before any transfer.
    for (const char* bad : {"http://", "https:///x", "ftp://host/remote", "file:///etc", "http://host/a b"}) {
        EXPECT_FALSE(RemoteSource::Set(bad, error)) << bad;
    }
    EXPECT_FALSE(RemoteSource::Set((dir / "no-such-folder").string(), error));
    // Earlier refusals must not prevent a good address from being accepted afterwards.
    EXPECT_TRUE(RemoteSource::Set(Url("ok"), error));
    EXPECT_TRUE(RemoteSource::IsHttp());
}

}  // namespace
