/*
 * Passes button presses on to the ads manager, which is looked up again at every call rather than
 * kept, so without one a press ends in a logged warning. Rewards come back through
 * OnRewardGranted, which counts them and refreshes the label. The two scene-loading operations go
 * to the engine's runtime instead and need no ads manager.
 */
#include "src/ads/TestAds.h"

#include <string>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/log/Debug.h"
#include "src/ads/AdsManager.h"

namespace {

AdsManager* Ads() {
    AdsManager* ads = AdsManager::Instance.Get();
    if (!ads) Engine::Debug::LogWarning("Ads test: there is no ads manager; the button does nothing");
    return ads;
}

}  // namespace

void TestAds::Awake() {
    // The game plays with one finger and switches multi-touch off; the three-finger switch
    // below needs every finger the screen reports.
    Engine::Input::SetMultiTouchEnabled(true);
}

void TestAds::Start() { BannerShow(); }

void TestAds::Update() {
    // The flag goes up before the manager is looked up, so the switch is spent even when there is
    // none, and the warning comes once instead of every frame the fingers stay down.
    if (Engine::Input::touchCount() > 2 && !flag) {
        flag = true;
        if (AdsManager* ads = Ads()) ads->SetAppOpenAutoShow(false);
    }
}

void TestAds::ShowInterstitial() {
    if (AdsManager* ads = Ads()) ads->ShowInterstitial("TestAds");
}

void TestAds::ShowRewarded() {
    Engine::Action<> reward;
    reward.Subscribe(this, &TestAds::OnRewardGranted);
    if (AdsManager* ads = Ads()) ads->ShowRewarded(reward, "TestAds_Count");
}

void TestAds::OnRewardGranted() {
    ++rewardCount;
    // The count advances even without a label; the first reward reads "Reward Count : 1".
    if (Engine::Text* text = RewardCounter.Get()) text->text = "Reward Count : " + std::to_string(rewardCount);
}

void TestAds::BannerShow() {
    if (AdsManager* ads = Ads()) ads->ShowBanner();
}

void TestAds::BannerHide() {
    if (AdsManager* ads = Ads()) ads->HideBanner();
}

void TestAds::BannerDestroy() {
    if (AdsManager* ads = Ads()) ads->DestroyBanner();
}

void TestAds::MrecShow() {
    if (AdsManager* ads = Ads()) ads->ShowMREC();
}

void TestAds::MrecHide() {
    if (AdsManager* ads = Ads()) ads->HideMREC();
}

void TestAds::MrecDestroy() {
    if (AdsManager* ads = Ads()) ads->DestroyMREC();
}

void TestAds::ShowPrivacyPolicy() {
    if (AdsManager* ads = Ads()) ads->VisitPrivacyPolicy();
}

void TestAds::ReloadScene() {
    Engine::Runtime& rt = Engine::Runtime::Get();
    rt.RequestLoadScene(rt.activeScene().buildIndex);
}

void TestAds::BackToGame() { Engine::Runtime::Get().RequestLoadScene(backSceneIndex); }
