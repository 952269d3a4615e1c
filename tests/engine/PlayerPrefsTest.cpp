/*
 * Tests the settings store against real SQLite files: typed values, deletion, damaged or blocked
 * files, concurrent threads and a process killed while writing. PlayerPrefs is state of the whole
 * process, so the fixture opens it on a file in a fresh folder and closes it before deleting that
 * folder. Tests write through the typed setters and mostly close and reopen the store before
 * comparing, so that the values come from disk and not from memory. The crash test forks a writer
 * that reports finished writes through a pipe, kills it and checks the reports against the file;
 * the store must be closed before each fork.
 */
#include "engine/storage/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <thread>
#include <variant>
#include <vector>

#include "engine/log/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlatformDefaults.h"

namespace fs = std::filesystem;
using Engine::Debug;
using Engine::LogType;
using Engine::PlayerPrefs;

namespace {

using Value = std::variant<int, float, std::string>;

// Owns one folder per test. SQLite's side files and the copies of corrupt files land there too, so
// deleting the folder removes everything.
class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("sw_prefs_" + std::to_string(getpid()) + "_" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        file = (dir / "settings.db").string();
        Debug::SetEchoToStderr(false);
        Debug::SetCapture(true);
        Debug::ClearCaptured();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a store
        // that did not open.
        ASSERT_TRUE(PlayerPrefs::Open(file));
    }
    void TearDown() override {
        // The store is closed before its folder is deleted. The Reset after it undoes the data
        // path that one test sets.
        PlayerPrefs::Close();
        Engine::PlatformDefaults::Reset();
        Debug::SetCapture(false);
        Debug::ClearCaptured();
        Debug::SetEchoToStderr(true);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Forces later reads to come from the file. ASSERT_TRUE leaves only this helper when it fails;
    // the calling test goes on.
    void Reopen() {
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(file));
    }
    // Finds files set aside as corrupt. The comparison of rfind with 0 is a prefix test, so
    // whatever follows "corrupt-" does not matter.
    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> found;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("settings.db.corrupt-", 0) == 0) found.push_back(e.path());
        return found;
    }

    fs::path dir;
    std::string file;
};

// The type held by the variant picks the setter, and so the type under which the value is stored.
void Store(const std::string& key, const Value& v) {
    if (auto* i = std::get_if<int>(&v)) PlayerPrefs::SetInt(key, *i);
    else if (auto* f = std::get_if<float>(&v)) PlayerPrefs::SetFloat(key, *f);
    else PlayerPrefs::SetString(key, std::get<std::string>(v));
}

// The stored value under the type of `v`; a sentinel default tells "absent or other type".
void ExpectStored(const std::string& key, const Value& v) {
    // A stored value equal to its sentinel could not be told from an absent one, so test values
    // must avoid 12345 and "<absent>".
    if (auto* i = std::get_if<int>(&v)) EXPECT_EQ(PlayerPrefs::GetInt(key, 12345), *i) << key;
    else if (auto* f = std::get_if<float>(&v)) EXPECT_EQ(PlayerPrefs::GetFloat(key, 12345.f), *f) << key;
    else EXPECT_EQ(PlayerPrefs::GetString(key, "<absent>"), std::get<std::string>(v)) << key;
}

// The stored value read with the type of `v`; a sentinel when it is absent or of another type.
Value Read(const std::string& key, const Value& v) {
    // Returns a Value instead of checking it, so the crash test can count losses. CrashValue
    // produces no negative numbers and no "<absent>", so the sentinels cannot match a real value.
    if (std::holds_alternative<int>(v)) return PlayerPrefs::GetInt(key, std::numeric_limits<int>::min());
    if (std::holds_alternative<float>(v)) return PlayerPrefs::GetFloat(key, -1e30f);
    return PlayerPrefs::GetString(key, "<absent>");
}

// Binary mode keeps every byte as it is. A file that cannot be opened gives an empty string.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST_F(PlayerPrefsTest, ValuesRoundTripExactlyAndSurviveReopen) {
    // Compared exactly, floats included, from the smallest denormal to negative infinity. Strings
    // with an embedded NUL are built with an explicit length; without it "a\0b" would end after
    // the "a".
    const std::vector<std::pair<std::string, Value>> cases = {
        {"SavedLevelIndex", 12},
        {"intMin", std::numeric_limits<int>::min()},
        {"intMax", std::numeric_limits<int>::max()},
        {"zero", 0},
        {"tenth", 0.1f},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"negInf", -std::numeric_limits<float>::infinity()},
        {"floatMax", std::numeric_limits<float>::max()},
        {"empty", std::string()},
        {"unicode", std::string("h\xc3\xa9llo \xe2\x9c\x93")},
        {"withNul", std::string("a\0b", 3)},
        {"json", std::string(R"({"AdsSettings": [1, 2], "quote": "it's"})")},
        // Keys are bound, never part of the SQL text.
        {"it's'); DROP TABLE prefs;--", 7},
        {"", std::string("empty key")},
        {std::string("k\0ey", 4), 8},
    };
    // Everything is stored before anything is read, so two keys that overwrote each other would
    // show. The second round of reads, after Reopen, tests the file.
    for (auto& [k, v] : cases) Store(k, v);
    for (auto& [k, v] : cases) ExpectStored(k, v);
    Reopen();
    for (auto& [k, v] : cases) ExpectStored(k, v);
    EXPECT_TRUE(PlayerPrefs::IntegrityCheck());
}

TEST_F(PlayerPrefsTest, MissingKeyOrOtherTypeGivesTheDefault) {
    EXPECT_EQ(PlayerPrefs::GetInt("FTUE"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("FTUE", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("missing", 1.5f), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
    EXPECT_EQ(PlayerPrefs::GetString("missing", "fallback"), "fallback");

    // The text looks like a number on purpose: a store that converted types would return 12 here
    // instead of the default.
    PlayerPrefs::SetString("text", "12");
    PlayerPrefs::SetInt("number", 3);
    PlayerPrefs::SetFloat("real", 2.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("text", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("text", -1.f), -1.f);
    EXPECT_EQ(PlayerPrefs::GetString("number", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetFloat("number", -1.f), -1.f);  // an int is not read as a float
    EXPECT_EQ(PlayerPrefs::GetInt("real", -1), -1);

    // A Set of another type replaces the value and its type, also on disk.
    PlayerPrefs::SetString("number", "three");
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("number", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("number"), "three");
    EXPECT_TRUE(PlayerPrefs::HasKey("text"));
}

// Deletions are checked at once and again after reopening, since a key removed only from memory
// would come back from the file. Deleting a key that was never set is harmless.
TEST_F(PlayerPrefsTest, HasKeyDeleteKeyAndDeleteAllAreDurable) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetString("b", "x");
    PlayerPrefs::SetFloat("c", 3.f);
    EXPECT_TRUE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("A"));  // keys are case-sensitive

    PlayerPrefs::DeleteKey("b");
    PlayerPrefs::DeleteKey("never-set");
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    Reopen();
    EXPECT_TRUE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_EQ(PlayerPrefs::GetFloat("c"), 3.f);

    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    // Written after DeleteAll and expected to survive the reopen, which shows that the deletion
    // does not swallow later writes.
    PlayerPrefs::SetInt("after", 2);
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));
    EXPECT_EQ(PlayerPrefs::GetInt("after"), 2);
}

// SQLite turns a bound NaN into NULL, so it could not be read back as a float. The store refuses
// it with a warning, and 0.5 remains on disk.
TEST_F(PlayerPrefsTest, NaNIsRefusedAndThePreviousValueKept) {
    PlayerPrefs::SetFloat("volume", 0.5f);
    PlayerPrefs::SetFloat("volume", std::nanf(""));
    EXPECT_TRUE(Debug::CapturedContains(LogType::Warning, "NaN"));
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.5f);
}

TEST_F(PlayerPrefsTest, FirstUseOpensSettingsFileInTheDataFolder) {
    // SetUp has already opened a store, so it is closed and the data path changed before the first
    // use that should open the new one.
    PlayerPrefs::Close();
    Engine::Application::SetPersistentDataPath((dir / "data").string());
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    PlayerPrefs::SetInt("SavedLevelIndex", 4);
    EXPECT_TRUE(PlayerPrefs::IsOpen());
    EXPECT_EQ(PlayerPrefs::FilePath(), (dir / "data" / "settings.db").string());
    PlayerPrefs::Close();
    EXPECT_TRUE(fs::exists(dir / "data" / "settings.db"));
    // Closing folds the log back: the data folder holds one file.
    EXPECT_FALSE(fs::exists(dir / "data" / "settings.db-wal"));
    // The store is closed at this point, so this shows that a read opens it just as a write does.
    EXPECT_EQ(PlayerPrefs::GetInt("SavedLevelIndex"), 4);
}

// Damage that makes the file unusable: it is moved aside unchanged, an error says so, and an
// empty store starts in its place.
TEST_F(PlayerPrefsTest, CorruptFileIsKeptAsideAndAnEmptyStoreStarts) {
    // The damage functions are plain pointers, so their lambdas capture nothing and get the path
    // as an argument.
    struct Case {
        const char* name;
        void (*damage)(const std::string& file);
    };
    const Case cases[] = {
        {"not a database",
         [](const std::string& f) { std::ofstream(f, std::ios::binary | std::ios::trunc) << "this is not SQLite"; }},
        {"damaged table page",
         [](const std::string& f) {
             // Opening for both reading and writing keeps the content. With 4096-byte pages,
             // offset 4096 starts the second page, so the header and schema on page 1 stay intact
             // and only the table's page is spoiled.
             std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
             io.seekp(4096);  // page 2: the settings table
             std::string junk(64, '\xff');
             io.write(junk.data(), std::streamsize(junk.size()));
         }},
        {"foreign table of the same name",
         [](const std::string& f) {
             // The result is a valid SQLite file whose prefs table has other columns, so checking
             // the file format alone would not detect it.
             fs::remove(f);
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE prefs (id INTEGER PRIMARY KEY, blob BLOB)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copies from the previous case are removed so that exactly one is expected in each case.
        for (auto& p : AsideFiles()) fs::remove(p);
        for (int i = 0; i < 50; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(40, char('a' + i % 26)));
        // Closed before the damage, so that the rows are in the main file and no open connection
        // can write over the junk.
        PlayerPrefs::Close();
        c.damage(file);
        // Taken after the damage and before Open, as the reference for the file that is moved
        // aside.
        const std::string damaged = ReadBytes(file);
        Debug::ClearCaptured();

        ASSERT_TRUE(PlayerPrefs::Open(file));
        EXPECT_TRUE(Debug::CapturedContains(LogType::Error, "is corrupt"));
        auto aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        // Comparing inside EXPECT_TRUE keeps the binary content out of the failure message.
        EXPECT_TRUE(ReadBytes(aside[0]) == damaged) << "the file was changed before it was moved aside";
        EXPECT_FALSE(PlayerPrefs::HasKey("key1"));
        EXPECT_TRUE(PlayerPrefs::IntegrityCheck());
        PlayerPrefs::SetInt("fresh", 1);
        Reopen();
        EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
        // Still one copy: reopening the new store must not take it for corrupt as well.
        EXPECT_TRUE(AsideFiles().size() == 1u);
        PlayerPrefs::DeleteAll();
    }
}

// A file that cannot be used for another reason than its content is left alone: the session
// keeps its changes in memory and Save writes them once the file can be used.
TEST_F(PlayerPrefsTest, UnopenableFileKeepsChangesUntilSaveCanWriteThem) {
    PlayerPrefs::SetInt("old", 1);
    PlayerPrefs::Close();
    const std::string blocked = (dir / "blocked.db").string();
    fs::create_directory(blocked);  // a folder where the file should be

    EXPECT_FALSE(PlayerPrefs::Open(blocked));
    EXPECT_TRUE(Debug::CapturedContains(LogType::Error, "cannot open"));
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    // Both keys exist only in memory now. "gone" is set and then deleted, and the later Save must
    // write that final state, not the value in between.
    PlayerPrefs::SetInt("SavedLevelIndex", 9);
    PlayerPrefs::SetString("gone", "x");
    PlayerPrefs::DeleteKey("gone");
    EXPECT_EQ(PlayerPrefs::GetInt("SavedLevelIndex"), 9);
    // The folder still blocks the path, so Save fails, and the folder must not be moved aside like
    // a corrupt file.
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(fs::is_directory(blocked));

    fs::remove(blocked);
    // Save opens the file by itself now that the path is free; no further call to Open is needed.
    // The reopen below proves that the changes reached the disk.
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(PlayerPrefs::IsOpen());
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(blocked));
    EXPECT_EQ(PlayerPrefs::GetInt("SavedLevelIndex"), 9);
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    EXPECT_FALSE(PlayerPrefs::HasKey("old"));  // the other file's values stay in the other file
}

// Another instance holding the write lock: the write fails after the busy wait, the value is
// kept and written by the next Save.
TEST_F(PlayerPrefsTest, WriteBlockedByAnotherWriterIsRetriedBySave) {
    PlayerPrefs::SetInt("level", 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once without changing anything, so the store's next
    // write has to wait and then give up.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    PlayerPrefs::SetInt("level", 2);
    EXPECT_TRUE(Debug::CapturedContains(LogType::Error, "could not store key 'level'"));
    // Memory already holds 2 although the write failed. The last check, after Reopen, shows that
    // Save brought it to the file.
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 2);

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(PlayerPrefs::Save());
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 2);
}

// Each thread has its own keys with distinct values: thread 3 and index 24 store 3024. All of them
// also write "shared" to create contention; its final value depends on timing and is not checked.
TEST_F(PlayerPrefsTest, ThreadsWritingAtOnceLoseNothing) {
    constexpr int kThreads = 4, kKeys = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kKeys; ++i) {
                std::string key = "t" + std::to_string(t) + "_" + std::to_string(i);
                PlayerPrefs::SetInt(key, t * 1000 + i);
                PlayerPrefs::SetString("shared", key);
                EXPECT_EQ(PlayerPrefs::GetInt(key, -1), t * 1000 + i);
            }
        });
    // All writers must have finished before Reopen, or a write could arrive while the store is
    // closed and open it at the default path.
    for (auto& th : threads) th.join();
    Reopen();
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kKeys; ++i)
            EXPECT_EQ(PlayerPrefs::GetInt("t" + std::to_string(t) + "_" + std::to_string(i), -1), t * 1000 + i);
    EXPECT_TRUE(PlayerPrefs::IntegrityCheck());
}

// --- Crash safety --------------------------------------------------------------------------

constexpr int kRoundStride = 100000;

// Round 3 and index 7 give "r3_7", so no round overwrites another's keys.
std::string CrashKey(int round, int i) { return "r" + std::to_string(round) + "_" + std::to_string(i); }

// Depends only on round and index, so the parent can work out the expected value from a reported
// index. In round 2, index 3 gives 200003, index 4 gives 4.25 and index 5 gives 25 times "f"
// followed by "2".
Value CrashValue(int round, int i) {
    switch (i % 3) {
        case 0: return round * kRoundStride + i;
        case 1: return float(i) + 0.25f;
        default: return std::string(size_t(20 + i % 50), char('a' + i % 26)) + std::to_string(round);
    }
}

// Runs in the forked child: writes until killed, reporting each write after its Set returned.
[[noreturn]] void CrashWriter(const std::string& file, int round, int reportFd) {
    // _exit skips the exit handlers and buffered output inherited from the test process. The
    // parent sees a normal end instead of a signal and stops the test.
    if (!PlayerPrefs::Open(file)) _exit(2);
    for (int i = 0;; ++i) {
        // Both writes come before the report, so a reported index promises that its key and the
        // counter were stored. A write cut off before its report may or may not be in the file.
        Store(CrashKey(round, i), CrashValue(round, i));
        PlayerPrefs::SetInt("counter", round * kRoundStride + i);  // one key overwritten each time
        if (i % 16 == 15) PlayerPrefs::Save();                     // checkpoints can be interrupted too
        // A pipe write this small is atomic, so the parent does not read half an index.
        if (write(reportFd, &i, sizeof i) != sizeof i) _exit(3);
        // Stopping soon after 20000 keeps the index below kRoundStride, so dividing the counter
        // gives the round. The child then waits to be killed instead of exiting.
        if (i > 20000) for (;;) pause();
    }
}

TEST_F(PlayerPrefsTest, WriterKilledAtRandomMomentsLosesNothingItReported) {
    PlayerPrefs::Close();  // no connection may cross the fork
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayUs(500, 12000);

    // Grows over all rounds, so each check also covers what earlier rounds reported and would
    // notice a later crash destroying old values.
    std::map<std::string, Value> reported;
    int lastCounter = -1, totalReported = 0;
    for (int round = 0; round < 40; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            CrashWriter(file, round, fds[1]);
        }
        // The parent must give up its own write end, or the reading loop below would not see the
        // end of the pipe after the child's death and would hang.
        close(fds[1]);
        // The kill comes at a random moment after the writer's first reported write, so that
        // every round tests something however loaded the machine is.
        int first = -1;
        const bool started = read(fds[0], &first, sizeof first) == sizeof first;
        usleep(useconds_t(delayUs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        // Waiting until the child is gone ensures that its file locks are released before the
        // parent opens the store.
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself in round " << round;

        if (started) {
            reported[CrashKey(round, first)] = CrashValue(round, first);
            lastCounter = round * kRoundStride + first;
            ++totalReported;
        }
        int i;
        // The pipe keeps what was written before the kill, so reports that arrived during the
        // delay are still collected here.
        while (read(fds[0], &i, sizeof i) == sizeof i) {
            reported[CrashKey(round, i)] = CrashValue(round, i);
            lastCounter = round * kRoundStride + i;
            ++totalReported;
        }
        close(fds[0]);

        ASSERT_TRUE(PlayerPrefs::Open(file)) << "round " << round;
        ASSERT_TRUE(PlayerPrefs::IntegrityCheck()) << "round " << round;
        int lost = 0;
        std::string firstLost;
        for (auto& [key, value] : reported) {
            // Compares type and content together. Losses are counted and only the first is named,
            // to keep the message short.
            if (Read(key, value) == value) continue;
            if (lost++ == 0) firstLost = key;
        }
        EXPECT_EQ(lost, 0) << "round " << round << ", of " << reported.size() << " reported; first: " << firstLost;
        // Old or new, never older than what was reported, never a value nobody wrote.
        int counter = PlayerPrefs::GetInt("counter", -1);
        // The counter may be ahead of the last report when the kill falls between storing and
        // reporting: 300042 in the file after a report of 300041 is correct, and 300042 / 100000 =
        // 3 is still this round.
        EXPECT_GE(counter, lastCounter) << "round " << round;
        EXPECT_LE(counter / kRoundStride, round) << "round " << round;
        if (HasFailure()) break;
        PlayerPrefs::Close();
    }
    EXPECT_GE(totalReported, 40) << "every round waits for a first write";
    // A kill must not make the store look corrupt, since the next Open would then move it aside
    // and start an empty one.
    EXPECT_FALSE(Debug::CapturedContains(LogType::Error, "corrupt"));
}

}  // namespace
