/*
 * Exercises MobileToast::Show against the desktop side of the OS bridge and checks what was shown,
 * which duration was chosen and whether class handles were given back. SetUp resets the desktop OS
 * and notes the handle counts; a test then calls Show and ExpectReleased compares the counts
 * again. Some tests read Toasts::History, while others register their own toast class under the
 * same name to observe the calls or make them fail. Such a class has to be registered before Show
 * is called.
 */
#include "src/platform/MobileToast.h"

#include "engine/os/DesktopOs.h"
#include "engine/os/OsBridge.h"
#include "engine/os/OsBridgeException.h"
#include "engine/os/OsInstance.h"
#include "engine/os/Toasts.h"
#include "tests/support/EngineTest.h"

using namespace Engine;

namespace {

constexpr const char* ToastClass = "android.widget.Toast";

class MobileToastTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        DesktopOs::Reset();
        // The counts are read after the reset, so whatever the reset does to handles stays out of
        // the differences taken later.
        toastBefore = OsBridge::ClassHandles(ToastClass);
        playerBefore = OsBridge::ClassHandles(OsBridge::PlayerClassName);
    }
    void TearDown() override {
        DesktopOs::Reset();
        EngineTest::TearDown();
    }
    // Class handles opened and released since the test began.
    static void ExpectReleased(const OsBridge::HandleCounts& before, const char* className, int64_t opened) {
        auto now = OsBridge::ClassHandles(className);
        // Counts run on from earlier tests, so only growth is compared. Both must grow by the same
        // number: 2 opened and 1 released fails on the second line.
        EXPECT_EQ(now.opened - before.opened, opened) << className;
        EXPECT_EQ(now.released - before.released, opened) << className;
    }
    OsBridge::HandleCounts toastBefore, playerBefore;
};

TEST_F(MobileToastTest, ShortAndLongToastsShowForTheirTimes) {
    MobileToast::Show("Sorry, No Video Available!", false);
    MobileToast::Show("Sorry, No Internet Connection!", true);
    auto shown = Toasts::History();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Sorry, No Video Available!");
    EXPECT_FALSE(shown[0].isLong);
    EXPECT_DOUBLE_EQ(shown[0].duration, 2.0);
    EXPECT_EQ(shown[1].text, "Sorry, No Internet Connection!");
    EXPECT_TRUE(shown[1].isLong);
    EXPECT_DOUBLE_EQ(shown[1].duration, 3.5);
    // One handle of each class per Show, so two calls give 2 opened and 2 released.
    ExpectReleased(toastBefore, ToastClass, 2);
    ExpectReleased(playerBefore, OsBridge::PlayerClassName, 2);
}

// A toast class whose constants tell which one was read, and which records what makeText got.
struct RecordedCall {
    std::string contextClass;
    std::string text;
    int32_t duration = -1;
};

TEST_F(MobileToastTest, TheLengthConstantFollowsIsLongAndMakeTextGetsActivityTextAndDuration) {
    std::vector<RecordedCall> calls;
    OsClassDefinition recorder(ToastClass);
    // 70 and 90 differ from each other and from the -1 default, so the recorded duration tells
    // which constant was read.
    recorder.AddStaticField("LENGTH_SHORT", OsValue(int32_t{70}));
    recorder.AddStaticField("LENGTH_LONG", OsValue(int32_t{90}));
    // The lambdas hold references to the locals calls and shows, so the registered class must not
    // be used once this test body has returned.
    recorder.AddStaticMethod("makeText", [&](const OsArgs& args) {
        calls.push_back({args.at(0).AsInstance()->className(), args.at(1).AsString(), args.at(2).AsInt()});
        return OsValue(OsBridge::NewInstance(ToastClass));
    });
    int shows = 0;
    recorder.AddMethod("show", [&](OsInstance&, const OsArgs&) {
        ++shows;
        return OsValue();
    });
    OsBridge::RegisterClass(std::move(recorder));

    MobileToast::Show("short", false);
    MobileToast::Show("long", true);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].contextClass, "android.app.Activity");
    EXPECT_EQ(calls[0].text, "short");
    EXPECT_EQ(calls[0].duration, 70);
    EXPECT_EQ(calls[1].text, "long");
    EXPECT_EQ(calls[1].duration, 90);
    EXPECT_EQ(shows, 2);
    ExpectReleased(toastBefore, ToastClass, 2);
}

TEST_F(MobileToastTest, WithoutAnActivityNothingIsShownNothingIsLoggedAndTheClassIsReleased) {
    DesktopOs::SetActivityPresent(false);
    MobileToast::Show("Logs Enabled", false);
    EXPECT_TRUE(Toasts::History().empty());
    EXPECT_TRUE(Debug::Captured().empty());
    // Even with no activity both classes are opened, once each, so the early way out must release
    // them too.
    ExpectReleased(toastBefore, ToastClass, 1);
    ExpectReleased(playerBefore, OsBridge::PlayerClassName, 1);
}

TEST_F(MobileToastTest, FailuresOnTheOtherSideAreSwallowedAndTheClassIsReleased) {
    // A toast class without the long constant, and one whose show fails.
    OsClassDefinition partial(ToastClass);
    // LENGTH_LONG is left out, so the long toast fails on reading the constant, while the short
    // one gets as far as show and fails there.
    partial.AddStaticField("LENGTH_SHORT", OsValue(int32_t{0}));
    partial.AddStaticMethod("makeText", [](const OsArgs&) { return OsValue(OsBridge::NewInstance(ToastClass)); });
    // The return type is spelled out because a body that only throws would be deduced as void.
    partial.AddMethod("show", [](OsInstance&, const OsArgs&) -> OsValue { throw OsBridgeException("window gone"); });
    OsBridge::RegisterClass(std::move(partial));

    EXPECT_NO_THROW(MobileToast::Show("long", true));
    EXPECT_NO_THROW(MobileToast::Show("short", false));
    EXPECT_TRUE(Toasts::History().empty());
    EXPECT_TRUE(Debug::Captured().empty());
    ExpectReleased(toastBefore, ToastClass, 2);
}

}  // namespace
