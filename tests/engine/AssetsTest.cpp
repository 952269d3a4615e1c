// Loading by path through builders and code assets, the cache, and prefab instantiation.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineTest.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// An asset that remembers which builder made it from what.
struct Built : Asset {
    // The extension the builder was registered for, which shows which builder won.
    std::string builder;
    std::string contents;
};

// Gives each test its own asset folder and a freshly reset Resources, whose cache, builders and
// root are shared by the whole process.
class AssetsTest : public Testing::EngineTest {
protected:
    // The asset root lies one level below the base folder, which leaves room for a file outside
    // the root that is still removed with the rest. SetRoot has to come after Reset, because Reset
    // drops the root that was set.
    void SetUp() override {
        EngineTest::SetUp();
        Resources::Reset();
        base = fs::temp_directory_path() / ("sw_assets_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base);
        root = base / "assets";
        fs::create_directories(root / "Levels");
        Resources::SetRoot(root.string());
    }
    void TearDown() override {
        Resources::Reset();
        fs::remove_all(base);
        EngineTest::TearDown();
    }
    // The stream does not create folders, so the path may use only the root or the Levels folder
    // made in SetUp.
    void Write(const fs::path& rel, const std::string& text) { std::ofstream(root / rel) << text; }
    // A builder that tags what it makes; it refuses files that say "refuse".
    void Register(const std::string& ext, int* calls = nullptr) {
        // The lambda copies the counter's pointer, not the count, so the counter must live as long
        // as assets are being loaded through this builder.
        Resources::RegisterBuilder(ext, [ext, calls](const std::string&, const std::string& contents) -> std::shared_ptr<Asset> {
            if (calls) ++*calls;
            if (contents == "refuse") return nullptr;
            auto a = std::make_shared<Built>();
            a->builder = ext;
            a->contents = contents;
            return a;
        });
    }
    fs::path base, root;
};

TEST_F(AssetsTest, BuilderIsChosenByExtensionInRegistrationOrder) {
    // The order of these two calls matters: for "both", which exists with both extensions, the
    // builder registered first is tried first.
    Register("lvl");
    Register("json");
    Write("Levels/Level 1.lvl", "one");
    Write("b.json", "bee");
    Write("both.json", "json wins?");
    Write("both.lvl", "lvl first");
    Write("picky.lvl", "refuse");
    Write("picky.json", "fallback");
    Write("notes.txt", "plain text");

    struct Case {
        const char* path;
        const char* builder;
        const char* contents;
    };
    // "picky" shows the fallback: the lvl builder refuses its file, so the json one is used. A
    // path may also name its extension, and the asset keeps the path exactly as it was requested.
    for (Case c : {Case{"Levels/Level 1", "lvl", "one"}, Case{"b", "json", "bee"}, Case{"both", "lvl", "lvl first"},
                   Case{"picky", "json", "fallback"}, Case{"b.json", "json", "bee"}}) {
        auto a = Resources::Load<Built>(c.path);
        ASSERT_NE(a, nullptr) << c.path;
        EXPECT_EQ(a->builder, c.builder) << c.path;
        EXPECT_EQ(a->contents, c.contents) << c.path;
        EXPECT_EQ(a->path, c.path);
    }

    // Text files nobody registered are read as text; asking for another type fails clearly.
    auto notes = Resources::Load<TextAsset>("notes");
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->text, "plain text");
    // The asset exists but is text, so asking for a prefab gives null and an error rather than a
    // wrongly typed object.
    EXPECT_EQ(Resources::Load<Prefab>("notes"), nullptr);
    EXPECT_TRUE(Debug::CapturedContains(LogType::Error, "couldn't load \"notes\": it is not an asset of the requested type"));

    // Every builder refusing: nullptr and one line naming the refusal.
    Write("stubborn.lvl", "refuse");
    EXPECT_EQ(Resources::Load("stubborn"), nullptr);
    EXPECT_TRUE(Debug::CapturedContains(LogType::Error, "the .lvl builder refused stubborn.lvl"));
}

TEST_F(AssetsTest, CacheReturnsTheSameObjectUntilUnloaded) {
    int calls = 0;
    Register("lvl", &calls);
    Write("Levels/Level 2.lvl", "two");

    auto first = Resources::Load<Built>("Levels/Level 2");
    auto second = Resources::Load<Built>("Levels/Level 2");
    // Compares the pointers: the second load must return the same object, and the call count
    // confirms that the builder ran once.
    EXPECT_EQ(first, second);
    EXPECT_EQ(calls, 1);

    // The return value is the number of assets dropped. Both pointers have to be released before
    // the asset counts as unused.
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 0) << "held assets stay";
    first.reset();
    second.reset();
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 1);
    EXPECT_EQ(Resources::cachedCount(), 0);

    auto again = Resources::Load<Built>("Levels/Level 2");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(calls, 2) << "an unloaded asset is built afresh";
}

TEST_F(AssetsTest, CodeAssetsWinOverFiles) {
    Write("settings.json", "from file");
    int made = 0;
    // The factory counts its calls through a reference to a local, so it may run only while this
    // test's body does.
    Resources::RegisterAsset("settings", [&made] {
        ++made;
        return std::make_shared<TextAsset>("from code");
    });
    auto a = Resources::Load<TextAsset>("settings");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text, "from code");
    EXPECT_EQ(Resources::Load<TextAsset>("settings"), a);
    EXPECT_EQ(made, 1);
    // The test's own pointer must go first, or the asset would still be in use and the factory
    // would not run a second time.
    a.reset();
    Resources::UnloadUnusedAssets();
    EXPECT_EQ(Resources::Load<TextAsset>("settings")->text, "from code");
    EXPECT_EQ(made, 2);
}

TEST_F(AssetsTest, MissingAssetsAndEscapingPathsAreLoggedAndRefused) {
    int calls = 0;
    Register("lvl", &calls);
    EXPECT_EQ(Resources::Load("Levels/Level 99"), nullptr);
    EXPECT_TRUE(Debug::CapturedContains(LogType::Warning, "no asset at \"Levels/Level 99\""));

    // A file next to the asset folder that a path must never reach.
    std::ofstream(base / "secret.lvl") << "secret";
    // The paths climb directly, start at the root of the disk, climb after going down, or use
    // backslashes. Captured messages are cleared each time so that every path has to log its own
    // error.
    for (const char* path : {"../secret", "/etc/passwd", "Levels/../../secret", "Levels\\..\\..\\secret", ""}) {
        Debug::ClearCaptured();
        EXPECT_EQ(Resources::Load(path), nullptr) << path;
        EXPECT_TRUE(Debug::CapturedContains(LogType::Error, "must stay inside the asset folder")) << path;
    }
    // The file outside has the registered extension, so reading it would have called the builder
    // and raised this count.
    EXPECT_EQ(calls, 0) << "nothing outside the folder was read";
    EXPECT_TRUE(Resources::IsSafePath("Levels/Level 1"));
    // Two dots inside a name are harmless; what climbs is a path segment made of the dots alone.
    EXPECT_TRUE(Resources::IsSafePath("a..b/c"));
}

TEST_F(AssetsTest, DefaultRootComesFromTheEnvironmentThenTheBuild) {
    // The value is copied because the pointer from getenv may become invalid once the variable is
    // changed.
    const char* saved = std::getenv("SW_ASSETS_DIR");
    std::string savedValue = saved ? saved : "";
    // Drops the root chosen in SetUp, so that the environment and the build default can be seen.
    Resources::Reset();
    ::setenv("SW_ASSETS_DIR", "/tmp/elsewhere", 1);
    EXPECT_EQ(Resources::root(), "/tmp/elsewhere");
    ::unsetenv("SW_ASSETS_DIR");
    // There is no Reset in between, so the root is worked out again on each call until one is set
    // explicitly.
    EXPECT_EQ(Resources::root(), SW_DEFAULT_ASSETS_DIR);
    Resources::SetRoot(root.string());
    EXPECT_EQ(Resources::root(), root.string());
    // If the variable was not set before the test, it is already unset here and nothing has to be
    // restored.
    if (saved) ::setenv("SW_ASSETS_DIR", savedValue.c_str(), 1);
}

// Records its lifecycle with the frame and the wired value it saw.
struct Wired : Component {
    // Shared by all instances, so it records the order of calls across objects. It outlives them
    // and must be cleared before use.
    static inline std::vector<std::string> log;
    int value = 0;
    // An entry reads like "Panel:Awake@1=42": object, callback, frame and the value seen at that
    // moment.
    void Note(const char* what) {
        log.push_back(gameObject()->name + ":" + what + "@" + std::to_string(Time::frameCount()) + "=" + std::to_string(value));
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
};

struct Spawner : Component {
    std::shared_ptr<Prefab> prefab;
    GameObject* spawned = nullptr;
    void Update() override {
        // Spawning from an Update on frame 1 puts the creation in the middle of a running frame,
        // and the check makes it happen once.
        if (Time::frameCount() == 1) spawned = Instantiate(*prefab, Vector3{3, 4, 0});
    }
};

TEST_F(AssetsTest, PrefabMadeMidFrameWakesAfterWiringAndStartsNextFrame) {
    // The prefab comes through a builder, as levels do.
    Resources::RegisterBuilder("panel", [](const std::string&, const std::string& contents) -> std::shared_ptr<Asset> {
        // The file's text is parsed once, when the asset is built. The recipe keeps the number by
        // value and runs again for each instance, giving 42 to the panel and 43 to its button.
        int wiredValue = std::stoi(contents);
        return std::make_shared<Prefab>([wiredValue](GameObject* parent) {
            auto* root = GameObject::Create("Panel", parent);
            auto* w = root->AddComponent<Wired>();
            auto* child = GameObject::Create("Button", root)->AddComponent<Wired>();
            w->value = wiredValue;  // wired after AddComponent: Awake must still see it
            child->value = wiredValue + 1;
            return root;
        });
    });
    Write("InternetPanel.panel", "42");
    auto prefab = Resources::Load<Prefab>("InternetPanel");
    ASSERT_NE(prefab, nullptr);

    Wired::log.clear();
    auto* spawner = GameObject::Create("Spawner")->AddComponent<Spawner>();
    spawner->prefab = prefab;
    Frame(4);  // frames 0..3
    // The spawner runs in frame 1, where the new objects only wake and are enabled. In frame 2
    // both start before either updates, and frame 3 brings just updates.
    EXPECT_EQ(Wired::log, (std::vector<std::string>{
                              "Panel:Awake@1=42", "Panel:OnEnable@1=42", "Button:Awake@1=43", "Button:OnEnable@1=43",
                              "Panel:Start@2=42", "Button:Start@2=43", "Panel:Update@2=42", "Button:Update@2=43",
                              "Panel:Update@3=42", "Button:Update@3=43"}));
    ASSERT_NE(spawner->spawned, nullptr);
    EXPECT_EQ(spawner->spawned->transform().position(), (Vector3{3, 4, 0}));

    // Under a parent, at a world position and rotation.
    auto* holder = GameObject::Create("Holder");
    holder->transform().localPosition = {10, 0, 0};
    GameObject* inside = Instantiate(*prefab, Vector3{1, 1, 0}, Quaternion::AngleAxis(90, {0, 0, 1}), holder);
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->parent(), holder);
    // The position passed in is in world space: with the holder at x = 10, world x = 1 becomes
    // local 1 - 10 = -9.
    EXPECT_EQ(inside->transform().localPosition, (Vector3{-9, 1, 0}));
    EXPECT_NEAR(inside->transform().localEulerAngles().z, 90, 1e-3);
}

TEST_F(AssetsTest, FailingRecipesAreLoggedAndEndTheBuild) {
    // Three ways to fail: no recipe at all, a recipe that returns null, and one that throws after
    // it has already created an object.
    Prefab none;
    Prefab empty([](GameObject*) -> GameObject* { return nullptr; });
    Prefab throwing([](GameObject* parent) -> GameObject* {
        GameObject::Create("Half", parent);
        throw std::runtime_error("bad panel");
    });
    EXPECT_EQ(Instantiate(none), nullptr);
    EXPECT_EQ(Instantiate(empty), nullptr);
    // The exception must not leave Instantiate. The caller gets null and the exception's text
    // appears in the log.
    EXPECT_EQ(Instantiate(throwing), nullptr);
    EXPECT_TRUE(Debug::CapturedContains(LogType::Error, "has no recipe"));
    EXPECT_TRUE(Debug::CapturedContains(LogType::Error, "made no object"));
    EXPECT_TRUE(Debug::CapturedContains(LogType::Error, "failed: bad panel"));
    EXPECT_FALSE(rt().building()) << "a failed recipe must not leave the world in build mode";
}

}  // namespace
