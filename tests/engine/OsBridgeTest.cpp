#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/os/DesktopOs.h"
#include "engine/os/OsBridge.h"
#include "engine/os/OsBridgeException.h"
#include "engine/os/OsClass.h"
#include "engine/os/OsInstance.h"
#include "engine/os/OsObject.h"
#include "engine/os/OsPreferences.h"
#include "engine/os/Toasts.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlatformDefaults.h"
#include "tests/support/EngineTest.h"

namespace fs = std::filesystem;
using namespace Engine;

namespace {

constexpr const char* ToastClass = "android.widget.Toast";

// A fresh phone and data folder for each test.
class OsBridgeTest : public Testing::EngineTest {
protected:
    // The folder name joins the process id and a random number, so test runs going on at the same
    // time do not share a preferences file.
    void SetUp() override {
        EngineTest::SetUp();
        dataDir = fs::temp_directory_path() /
                  ("sw_osbridge_" + std::to_string(getpid()) + "_" + std::to_string(std::random_device{}()));
        fs::create_directories(dataDir);
        Application::SetPersistentDataPath(dataDir.string());
        DesktopOs::Reset();
    }
    void TearDown() override {
        DesktopOs::Reset();
        PlatformDefaults::Reset();
        std::error_code ec;
        // This overload reports failure through the error code instead of throwing, so a folder
        // that cannot be removed does not fail the test.
        fs::remove_all(dataDir, ec);
        EngineTest::TearDown();
    }
    // The class handle is released on return, while the object has a handle of its own and
    // outlives it. The result is a null object when the phone has no activity.
    static OsObject Activity() {
        OsClass player(OsBridge::PlayerClassName);
        return player.GetStatic<OsObject>("currentActivity");
    }
    fs::path dataDir;
};

TEST_F(OsBridgeTest, UnknownNamesAndWrongArgumentsRaiseTheBridgeException) {
    EXPECT_THROW(OsClass("android.widget.Nothing"), OsBridgeException);
    OsClass toast(ToastClass);
    OsObject activity = Activity();
    ASSERT_FALSE(activity.IsNull());
    // An unknown field, and below it an unknown method, of a class that does exist.
    EXPECT_THROW(toast.GetStatic<int32_t>("LENGTH_MEDIUM"), OsBridgeException);
    EXPECT_THROW(toast.CallStatic("makeToast", activity, "x", 0), OsBridgeException);
    // The duration is a boxed 32-bit integer: a 64-bit one or a string is refused, as is a
    // missing context or a wrong number of arguments.
    EXPECT_THROW(toast.CallStatic("makeText", activity, "x", int64_t{0}), OsBridgeException);
    EXPECT_THROW(toast.CallStatic("makeText", activity, "x", "0"), OsBridgeException);
    EXPECT_THROW(toast.CallStatic("makeText", nullptr, "x", 0), OsBridgeException);
    EXPECT_THROW(toast.CallStatic("makeText", activity, "x"), OsBridgeException);
    // The field exists but holds a 32-bit integer, and reading it as a string is refused, not
    // converted.
    EXPECT_THROW(toast.GetStatic<std::string>("LENGTH_LONG"), OsBridgeException);
    EXPECT_THROW(activity.Call("finish"), OsBridgeException);
    // An object that was never opened refuses calls, and so does a class after Dispose, even for a
    // field that exists.
    EXPECT_THROW(OsObject().Call("show"), OsBridgeException);
    toast.Dispose();
    EXPECT_THROW(toast.GetStatic<int32_t>("LENGTH_LONG"), OsBridgeException);
    // The refused makeText calls above left no toast behind.
    EXPECT_TRUE(Toasts::History().empty());
}

// Counts are compared with those taken at the start, so handles opened earlier in the process do
// not matter.
TEST_F(OsBridgeTest, EveryHandleIsCountedWhenOpenedAndWhenReleased) {
    auto classBefore = OsBridge::ClassHandles(ToastClass);
    auto objectBefore = OsBridge::ObjectHandles(ToastClass);
    {
        OsClass toast(ToastClass);
        OsClass moved(std::move(toast));  // one handle, moved: released once
        OsObject shown = moved.CallStatic<OsObject>("makeText", Activity(), "hello", 0);
        // Two OsClass variables are in scope, but the moved-from one holds nothing, so just one
        // handle is live.
        EXPECT_EQ(OsBridge::ClassHandles(ToastClass).live() - classBefore.live(), 1);
        EXPECT_EQ(OsBridge::ObjectHandles(ToastClass).live() - objectBefore.live(), 1);
        shown.Dispose();
        shown.Dispose();  // a second release counts nothing
        EXPECT_EQ(OsBridge::ObjectHandles(ToastClass).live(), objectBefore.live());
    }
    // Taken after the block, when the destructors have released the class handle.
    auto classAfter = OsBridge::ClassHandles(ToastClass);
    EXPECT_EQ(classAfter.opened - classBefore.opened, 1);
    EXPECT_EQ(classAfter.released - classBefore.released, 1);
    // A failed lookup opens nothing.
    auto missingBefore = OsBridge::ClassHandles("no.such.Class");
    EXPECT_THROW(OsClass("no.such.Class"), OsBridgeException);
    EXPECT_EQ(OsBridge::ClassHandles("no.such.Class").opened, missingBefore.opened);
}

TEST_F(OsBridgeTest, AProviderRegistersItsClassOnTheFirstLookup) {
    // The random suffix keeps the name apart from any class registered earlier in the process, for
    // which the provider would not run.
    const std::string name = "test.lazy.Plugin" + std::to_string(std::random_device{}());
    int runs = 0;
    // The provider captures the test's locals by reference, so the first lookup must happen before
    // the test returns.
    OsBridge::AddClassProvider(name, [&] {
        ++runs;
        OsClassDefinition def(name);
        def.AddStaticMethod("answer", [](const OsArgs&) { return OsValue(42); });
        OsBridge::RegisterClass(std::move(def));
    });
    EXPECT_EQ(OsClass(name).CallStatic<int32_t>("answer"), 42);
    // The second lookup finds the registered class and does not run the provider again, hence runs
    // stays at 1.
    EXPECT_EQ(OsClass(name).CallStatic<int32_t>("answer"), 42);
    EXPECT_EQ(runs, 1);
}

TEST_F(OsBridgeTest, ToastsShowOneAfterAnotherForTheirDurations) {
    OsClass toast(ToastClass);
    OsObject activity = Activity();
    toast.CallStatic<OsObject>("makeText", activity, "short one", toast.GetStatic<int32_t>("LENGTH_SHORT")).Call("show");
    Frame(30);  // 0.5 s of real time
    toast.CallStatic<OsObject>("makeText", activity, "long one", toast.GetStatic<int32_t>("LENGTH_LONG")).Call("show");

    // Both toasts are in the history as soon as show is called. The second is requested at 0.5 s
    // but already carries its planned start of 2.0 s, when the first one ends.
    auto history = Toasts::History();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].text, "short one");
    EXPECT_FALSE(history[0].isLong);
    EXPECT_DOUBLE_EQ(history[0].duration, Toasts::ShortDuration);
    EXPECT_NEAR(history[0].shownAt, 0.0, 1e-9);
    EXPECT_TRUE(history[1].isLong);
    EXPECT_DOUBLE_EQ(history[1].duration, Toasts::LongDuration);
    EXPECT_NEAR(history[1].shownAt, 2.0, 1e-9);  // waits for the first to go
    EXPECT_TRUE(Debug::CapturedContains("short one"));

    ASSERT_EQ(Toasts::Active().size(), 1u);
    EXPECT_EQ(Toasts::Active()[0].text, "short one");
    // Pending counts the toast on screen as well as the one waiting, so it is 2 while Active is 1.
    EXPECT_EQ(Toasts::Pending().size(), 2u);
    rt().RunFor(2.0);  // t = 2.5
    ASSERT_EQ(Toasts::Active().size(), 1u);
    EXPECT_EQ(Toasts::Active()[0].text, "long one");
    // The long toast starts at 2.0 s and is over by 6.0 s, which leaves both lists empty.
    rt().RunFor(3.5);  // t = 6.0
    EXPECT_TRUE(Toasts::Active().empty());
    EXPECT_TRUE(Toasts::Pending().empty());
}

TEST_F(OsBridgeTest, ThePlayerHasNoActivityWhenTakenAway) {
    EXPECT_FALSE(Activity().IsNull());
    // A missing activity is no bridge error: the field still reads, but as a null object.
    DesktopOs::SetActivityPresent(false);
    EXPECT_TRUE(Activity().IsNull());
}

TEST_F(OsBridgeTest, IntentsOpenTheWifiPickerOrTheBrowserAndRefuseTheRest) {
    OsObject activity = Activity();
    // The Wi-Fi picker, the way the no-internet panel asks for it.
    std::string pick = OsClass("android.net.wifi.WifiManager").GetStatic<std::string>("ACTION_PICK_WIFI_NETWORK");
    // Built without an action, which setAction supplies afterwards. The view intent below takes
    // its action and address in the constructor instead.
    OsObject intent("android.content.Intent");
    intent.Call<OsObject>("setAction", pick);
    activity.Call("startActivity", intent);
    // An address to view.
    OsObject uri = OsClass("android.net.Uri").CallStatic<OsObject>("parse", "https://example.org/privacy");
    OsObject view("android.content.Intent", OsClass("android.content.Intent").GetStatic<std::string>("ACTION_VIEW"), uri);
    activity.Call("startActivity", view);

    auto started = DesktopOs::StartedIntents();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].action, DesktopOs::ActionPickWifiNetwork);
    EXPECT_EQ(started[1].action, DesktopOs::ActionView);
    EXPECT_EQ(started[1].data, "https://example.org/privacy");
    // A view intent also goes through the application's record of opened addresses, so code that
    // checks there sees it too.
    EXPECT_EQ(Application::LastOpenedURL(), "https://example.org/privacy");

    // Three refusals: an intent with no action, one with an unknown action, and an object that is
    // not an intent at all.
    EXPECT_THROW(activity.Call("startActivity", OsObject("android.content.Intent")), OsBridgeException);
    EXPECT_THROW(activity.Call("startActivity", OsObject("android.content.Intent", "com.example.UNKNOWN")),
                 OsBridgeException);
    EXPECT_THROW(activity.Call("startActivity", uri), OsBridgeException);
    // Refused intents are not recorded, so the count is still the two from above.
    EXPECT_EQ(DesktopOs::StartedIntents().size(), 2u);
}

TEST_F(OsBridgeTest, PreferencesKeepStringsAndIntsInTheDataFolder) {
    OsObject prefs = OsClass("android.preference.PreferenceManager")
                         .CallStatic<OsObject>("getDefaultSharedPreferences", Activity());
    // A null default comes back as nullopt, so the caller can tell a missing string from an empty
    // one.
    EXPECT_EQ(prefs.Call<std::optional<std::string>>("getString", "IABTCF_PurposeConsents", nullptr), std::nullopt);
    EXPECT_EQ(prefs.Call<int32_t>("getInt", "IABTCF_gdprApplies", 0), 0);

    // The consent kit writes through an editor.
    prefs.Call<OsObject>("edit")
        .Call<OsObject>("putString", "IABTCF_PurposeConsents", "1111111111")
        .Call<OsObject>("putInt", "IABTCF_gdprApplies", 1)
        .Call("apply");
    // The written values are readable right after apply, through the same preferences object.
    EXPECT_EQ(prefs.Call<std::string>("getString", "IABTCF_PurposeConsents", ""), "1111111111");
    EXPECT_EQ(prefs.Call<int32_t>("getInt", "IABTCF_gdprApplies", 0), 1);
    EXPECT_TRUE(prefs.Call<bool>("contains", "IABTCF_gdprApplies"));
    // A value of the other kind is refused, as on the phone.
    EXPECT_THROW(prefs.Call("getInt", "IABTCF_PurposeConsents", 0), OsBridgeException);

    // The store is a file of the data folder: another folder is another store, and coming back
    // reads it again.
    EXPECT_TRUE(fs::exists(dataDir / "os_preferences.json"));
    fs::path other = dataDir / "other";
    Application::SetPersistentDataPath(other.string());
    // Asked directly and not through the bridge, since both work on the same store.
    EXPECT_FALSE(OsPreferences::Contains("IABTCF_gdprApplies"));
    Application::SetPersistentDataPath(dataDir.string());
    // The other folder's store was loaded in between, so this value comes from the file and proves
    // that it was written to disk.
    ASSERT_TRUE(OsPreferences::Get("IABTCF_gdprApplies").has_value());
    EXPECT_EQ(std::get<int32_t>(*OsPreferences::Get("IABTCF_gdprApplies")), 1);

    // Unlike apply above, commit gives back a bool. Removing one key leaves the other in place.
    prefs.Call<OsObject>("edit").Call<OsObject>("remove", "IABTCF_gdprApplies").Call<bool>("commit");
    EXPECT_FALSE(OsPreferences::Contains("IABTCF_gdprApplies"));
    EXPECT_TRUE(OsPreferences::Contains("IABTCF_PurposeConsents"));
}

TEST_F(OsBridgeTest, ADamagedPreferencesFileIsKeptAsideAndUnknownEntriesSurvive) {
    const fs::path file = dataDir / "os_preferences.json";
    // A store whose path is not the loaded one is read afresh.
    Application::SetPersistentDataPath((dataDir / "elsewhere").string());
    // The lookup itself is what loads the other store; the answer does not matter. Without it, the
    // first folder's store could still count as loaded, and the file written next would not be
    // read.
    OsPreferences::Contains("x");
    { std::ofstream(file) << "{ \"IABTCF_gdprApplies\": 1, \"future\": [1, 2], "; }
    Application::SetPersistentDataPath(dataDir.string());
    // The text breaks off in the middle, so even the complete entry at its start is not taken
    // over. The store begins empty, and the damaged file is kept under a new name.
    EXPECT_FALSE(OsPreferences::Contains("IABTCF_gdprApplies"));
    EXPECT_TRUE(Debug::CapturedContains(LogType::Error, "not a preferences file"));
    EXPECT_TRUE(fs::exists(dataDir / "os_preferences.json.bad"));

    // The first folder's store is loaded again by now, so the same detour is needed before the
    // next file is written by hand.
    Application::SetPersistentDataPath((dataDir / "elsewhere").string());
    OsPreferences::Contains("x");
    { std::ofstream(file) << R"({"IABTCF_gdprApplies": 1, "future": [1, 2]})"; }
    Application::SetPersistentDataPath(dataDir.string());
    // Setting one string rewrites the file. The "future" entry is an array, neither a string nor
    // an integer, and must still be there afterwards, along with the integer that was not touched.
    OsPreferences::SetString("IABTCF_PurposeConsents", "01");
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"future\""), std::string::npos);
    EXPECT_NE(text.find("IABTCF_gdprApplies"), std::string::npos);
    EXPECT_NE(text.find("IABTCF_PurposeConsents"), std::string::npos);
}

}  // namespace
