// The ad kits as the player sees them, through the real renderer, headless: a banner and the
// MREC over the game, an interstitial with its close button, a rewarded ad counting down;
// saved under build/screenshots. A finger's tap on the close button closes the ad.
#include <cmath>
#include <filesystem>

#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/sdl/HeadlessRenderer.h"
#include "kits/mediation_ads/MediationSdk.h"
#include "kits/primary_ads/BannerView.h"
#include "kits/primary_ads/InterstitialAd.h"
#include "kits/primary_ads/RewardedAd.h"
#include "tests/kits/AdKitsFixture.h"

namespace {

using Engine::Sdl::Rgba8;
using namespace PrimaryAds;

class AdScreenshotTest : public Testing::AdKitsFixture {
protected:
    static std::filesystem::path Folder() {
        std::filesystem::path dir = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "screenshots";
        std::filesystem::create_directories(dir);
        return dir;
    }
    void Shot(const char* name) {
        renderer.Render();
        EXPECT_TRUE(renderer.SaveScreenshot((Folder() / name).string())) << name;
    }
    int Brightness(float x, float y) const {
        const Rgba8 c = renderer.PixelAt(int(x), int(y));
        return (c.r + c.g + c.b) / 3;
    }
    template <class Ad>
    std::shared_ptr<Ad> Load(const std::string& unit) {
        std::shared_ptr<Ad> got;
        Ad::Load(unit, AdRequest(), [&](std::shared_ptr<Ad> ad, auto) { got = ad; });
        Seconds(1.1);
        EXPECT_TRUE(got);
        return got;
    }
    Engine::Sdl::HeadlessRenderer renderer;
};

TEST_F(AdScreenshotTest, BannerMrecInterstitialAndRewardedAreDrawnOverTheGame) {
    ASSERT_TRUE(renderer.ready());
    Profile(R"({"primary": {"init_latency": 0.1, "close_button_after": 2, "headless_close": "tap", "reward_after": 5,
                   "formats": {"Banner": {"fill": 1, "latency": 0.2}, "MREC": {"fill": 1, "latency": 0.2},
                               "Interstitial": {"fill": 1, "latency": 1}, "Rewarded": {"fill": 1, "latency": 1}}},
                "mediation": {"init_latency": 0.1, "formats": {"Banner": {"latency": 0.2}},
                              "sources": [{"name": "Corvid Exchange", "fill": 1, "price": 8}]}})");
    Engine::GameObject* camObject = Engine::GameObject::Create("Camera");
    camObject->tag = "MainCamera";
    auto* cam = camObject->AddComponent<Engine::Camera>();
    cam->backgroundColor = {0.55f, 0.75f, 0.6f, 1};  // the game's ground, a green to tell apart
    Frame();
    PrimaryAdsSdk::Initialize(nullptr);
    MediationAds::MediationSdk::SetSdkKey("key");
    MediationAds::MediationSdk::InitializeSdk({"m-banner"});
    Seconds(0.2);

    // The primary banner at the bottom, the MREC above it on the left, the mediation banner
    // at the top on its black strip.
    BannerView banner("primary-banner", AdSize::AnchoredAdaptive(AdSize::FullWidth), AdPosition::Bottom);
    BannerView mrec("primary-mrec", AdSize::MediumRectangle(), AdPosition::Center);
    banner.LoadAd(AdRequest());
    mrec.LoadAd(AdRequest());
    MediationAds::MediationSdk::CreateBanner("m-banner", MediationAds::BannerPosition::TopCenter);
    MediationAds::MediationSdk::SetBannerExtraParameter("m-banner", "adaptive_banner", "true");
    MediationAds::MediationSdk::SetBannerWidth("m-banner", 320);
    MediationAds::MediationSdk::ShowBanner("m-banner");
    Seconds(0.5);
    Shot("ads-banner-mrec.png");
    const float w = float(Engine::Screen::width()), h = float(Engine::Screen::height());
    const float d = AdKit::AdScreen::Density();
    EXPECT_GT(Brightness(w / 2, 20 * d), 180) << "the primary banner's light card at the bottom";
    EXPECT_GT(Brightness(w / 2, h / 2), 180) << "the MREC in the centre";
    EXPECT_LT(Brightness(4, h - 20 * d), 30) << "the mediation banner's strip, beside its 320 dp ad";
    EXPECT_GT(Brightness(w / 2, h - 20 * d), 180) << "the mediation banner's card";
    EXPECT_NEAR(Brightness(w / 2, h * 0.25f), (140 + 191 + 153) / 3, 8) << "the game shows between the ads";

    // An interstitial covers it all; its close button appears after 2 s.
    auto inter = Load<InterstitialAd>("primary-inter");
    inter->Show();
    Seconds(2.1);
    Shot("ads-interstitial.png");
    Engine::Rect close;
    ASSERT_TRUE(AdKit::AdScreen::CloseButtonRect(close));
    EXPECT_GT(Brightness(close.x + 3, close.y + 3), 200) << "the close button's light face";
    EXPECT_LT(Brightness(w / 2, 20 * d), 40) << "the banner is covered";

    // A finger's tap on the close button closes it, through the event system.
    Engine::Input::QueueFingerDown(0, close.Center());
    Frame();
    Engine::Input::QueueFingerUp(0, close.Center());
    Frame();
    EXPECT_FALSE(AdKit::AdScreen::FullScreenShowing());
    EXPECT_FALSE(Engine::Application::isInBackground());

    // A rewarded ad counting down, no close button yet.
    auto rewarded = Load<RewardedAd>("primary-reward");
    rewarded->Show([](Reward) {});
    Seconds(2.5);
    Shot("ads-rewarded-countdown.png");
    EXPECT_FALSE(AdKit::AdScreen::CloseButtonRect(close));
    Seconds(3);
    EXPECT_TRUE(AdKit::AdScreen::PressClose());
}

}  // namespace
