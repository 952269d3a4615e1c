/*
 * Connects game events to what the player sees during a level. Events subscribed in OnEnable drive
 * it: a win slides the bar away, pops a badge and then brings up the next button, a restart undoes
 * that state, and failures are counted until a warning is due. The animations are chained through
 * tween completion callbacks and delayed Invoke calls, and those callbacks hold handles instead of
 * raw pointers because the objects may be gone by then. isGameCompleted, set by a win and cleared
 * by a restart, keeps OpenDialog from opening a panel over the success presentation.
 */
#include "src/presentation/UiManager.h"

#include "engine/input/Input.h"
#include "engine/log/Debug.h"
#include "engine/platform/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "kits/tween/TransformTweens.h"
#include "kits/tween/UiTweens.h"
#include "src/ads/AdsManager.h"
#include "src/ads/FirstAdLaunchTimer.h"
#include "src/analytics/AnalyticsManager.h"
#include "src/game/AppConstants.h"
#include "src/game/Delegates.h"
#include "src/game/GameManager.h"
#include "src/presentation/PulseAnimator.h"
#include "src/presentation/SoundManager.h"

using Engine::GameObject;

namespace {
constexpr float kBarHiddenY = -200.0f;
}  // namespace

void UiManager::Awake() { instance = this; }

// The list must stay the mirror of the one in OnDisable: a pair added here alone would remain
// subscribed after the component is disabled.
void UiManager::OnEnable() {
    Delegates::OnLevelCompleteEvent.Subscribe(this, &UiManager::OnGameComplete);
    Delegates::OnGameRestartEvent.Subscribe(this, &UiManager::OnGameRestart);
    Delegates::OnLevelFailedEvent.Subscribe(this, &UiManager::OnLevelFailed);
    Delegates::OnGameStartEvent.Subscribe(this, &UiManager::OnGameInit);
    Delegates::OnHintShown.Subscribe(this, &UiManager::OnHintShown);
    Delegates::OnHintHide.Subscribe(this, &UiManager::OnHintHide);
}

void UiManager::OnDisable() {
    Delegates::OnLevelCompleteEvent.Unsubscribe(this, &UiManager::OnGameComplete);
    Delegates::OnGameRestartEvent.Unsubscribe(this, &UiManager::OnGameRestart);
    Delegates::OnLevelFailedEvent.Unsubscribe(this, &UiManager::OnLevelFailed);
    Delegates::OnGameStartEvent.Unsubscribe(this, &UiManager::OnGameInit);
    Delegates::OnHintShown.Unsubscribe(this, &UiManager::OnHintShown);
    Delegates::OnHintHide.Unsubscribe(this, &UiManager::OnHintHide);
}

void UiManager::Start() { Initialize(); }

// Key for analytics events, written without a space: level 7 gives "Level7", while the on-screen
// text from UpdateLevelNumber reads "LEVEL 7".
std::string UiManager::LevelLabel() { return "Level" + std::to_string(GameManager::currentLevelIndex); }

void UiManager::Initialize() {
    // The line tracer follows one finger only.
    Engine::Input::SetMultiTouchEnabled(false);
    // A nonzero "FTUE" means the tutorial has been closed once before. Only then does the first-ad
    // timer start here; on the first launch it has to wait for that first close.
    if (Engine::PlayerPrefs::GetInt("FTUE", 0) != 0) {
        if (FirstAdLaunchTimer* timer = FirstAdLaunchTimer::instance.Get()) timer->StartTimer();
        if (AppConstants::showGadsmeAd)
            if (GameManager* gm = GameManager::Instance.Get())
                if (GameObject* surface = gm->GadsmeAdObject.Get()) surface->SetActive(true);
    } else if (GameObject* tutorial = initialTutorialPopUp.Get()) {
        // The very first launch: the tutorial opens by itself.
        tutorial->SetActive(true);
    }
    // The size is read at start-up so that OnGameInit has a resting size to go back to when it
    // switches the pulse off.
    if (PulseAnimator* animator = nextBtnAnimator.Get()) {
        nextBtnTransform = Engine::RectTransform::Of(animator->gameObject());
        nextBtnInititalSize = nextBtnTransform->sizeDelta;
    }
}

void UiManager::Update() {
    // The phone's back button arrives as the Escape key.
    if (!Engine::Input::GetKeyDown(Engine::KeyCode::Escape)) return;
    Engine::Debug::Log("Exit Game");
    AnalyticsManager::ReportCustomEvent(AnalyticsType::GameData, {LevelLabel(), "GameLeft"});
    Engine::Application::Quit();
}

void UiManager::UpdateLevelNumber() {
    if (Engine::Text* label = levelNumTextGameplay.Get()) label->text = "LEVEL " + std::to_string(GameManager::currentLevelIndex);
}

void UiManager::OnGameInit() {
    // The comparison is strict: with a threshold of 10, level 10 still pulses and level 11 is the
    // first that does not.
    if (AppConstants::StopNextBtnAnimator && AppConstants::StopNextBtnAnimatorAfterLevelNum < GameManager::currentLevelIndex) {
        if (PulseAnimator* animator = nextBtnAnimator.Get()) {
            animator->Rebind();
            animator->SetEnabled(false);
            // Written after the animator is disabled, so the button does not stay at whatever size
            // the pulse had reached. If Initialize has not run yet, the handle is empty and the
            // unset size is not applied.
            if (Engine::RectTransform* rect = nextBtnTransform.Get()) rect->sizeDelta = nextBtnInititalSize;
        }
    }
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->ShowBanner();
    AciveHintBtnAgain();
    AnalyticsManager::ReportCustomEvent(AnalyticsType::GameData, {LevelLabel(), "Start"});
    UpdateLevelNumber();
}

void UiManager::SetBottomBarInteractable(bool interactable) {
    if (GameObject* bar = bottomUi.Get())
        if (auto* group = bar->GetComponent<Engine::CanvasGroup>()) group->interactable = interactable;
}

// Two sequences run side by side. The bar slides out in 0.5 s and is then deactivated. The badge
// grows for 0.3 s, holds for 0.5 s and shrinks for 0.3 s, while ShowNextBtn is due 0.5 s after the
// growth ends, at about 0.8 s. The next button therefore arrives after the bar has gone, just as
// the badge starts to shrink. Without a badge image ShowNextBtn is not scheduled at all.
void UiManager::OnGameComplete() {
    isGameCompleted = true;
    GameObject* bar = bottomUi.Get();
    if (bar) {
        Engine::RectTransform* rect = Engine::RectTransform::Of(bar);
        // Must be read before the slide starts, because OnGameRestart puts the bar back at this
        // position.
        startPos = Engine::Vector3(rect->anchoredPosition.x, rect->anchoredPosition.y, 0.0f);
        // The bar leaves with the win: a retry or a skip tapped while it slides away would
        // start a level under the success presentation, with the bar hidden for all of it.
        SetBottomBarInteractable(false);
        // The bar's anchor point is its parent's pivot, so its local y is its anchored y.
        Engine::Handle<GameObject> barHandle = bar;
        Tween::DOAnchorPosY(rect, kBarHiddenY, 0.5f)->OnComplete([barHandle] {
            if (GameObject* b = barHandle.Get()) b->SetActive(false);
        });
    }
    if (Engine::Image* badge = LevelCompleteImage.Get()) {
        GameObject* badgeObject = badge->gameObject();
        badgeObject->transform().localScale = Engine::Vector3(0, 0, 0);
        Engine::Handle<UiManager> self = this;
        Engine::Handle<GameObject> badgeHandle = badgeObject;
        Tween::DOScale(badgeObject, 1.5f, 0.3f)->OnComplete([self, badgeHandle] {
            if (GameObject* b = badgeHandle.Get()) Tween::DOScale(b, 0.0f, 0.3f)->SetDelay(0.5f);
            if (UiManager* me = self.Get()) me->Invoke(&UiManager::ShowNextBtn, 0.5f);
        });
    }
}

void UiManager::ShowNextBtn() {
    if (Engine::Image* dimmer = levelCompleteScreen.Get()) {
        dimmer->gameObject()->SetActive(true);
        // Alpha goes to zero before the fade because the dimmer may still hold 0.65 from the
        // previous win.
        dimmer->color = Engine::Color(0, 0, 0, 0);
        Tween::DOFade(dimmer, 0.65f, 2.0f);
    }
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->ShowMREC();
    if (GameObject* next = nextBtn.Get()) {
        next->SetActive(true);
        // Starting from zero scale makes the button grow in again after each win; it was left at
        // full scale by the last one.
        next->transform().localScale = Engine::Vector3(0, 0, 0);
        Tween::DOScale(next, 1.0f, 0.5f);
    }
}

// Reverses what OnGameComplete and ShowNextBtn did, then counts towards the rate dialog. The
// countdown part returns early on several paths, so work needed on every restart belongs above it.
void UiManager::OnGameRestart() {
    isGameCompleted = false;
    if (GameObject* bar = bottomUi.Get()) bar->SetActive(true);
    SetBottomBarInteractable(true);
    if (GameObject* next = nextBtn.Get()) next->SetActive(false);
    if (Engine::Image* dimmer = levelCompleteScreen.Get()) dimmer->gameObject()->SetActive(false);
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->HideMREC();
    if (GameObject* bar = bottomUi.Get()) Engine::RectTransform::Of(bar)->anchoredPosition = Engine::Vector2(startPos.x, startPos.y);

    // The rate countdown.
    if (AppConstants::RatePanelCalled || Engine::PlayerPrefs::GetInt("IsRated", 0) != 0) return;
    // With the counter at 3, the first two restarts only count down and the third opens the
    // dialog, after which the counter is reloaded from currentLevelToShowRatePopUp. Restarts are
    // not counted once the panel has been called or the game is rated.
    --AppConstants::RatePopUpShownAfterLevel;
    if (AppConstants::RatePopUpShownAfterLevel > 0) return;
    if (GameObject* rate = ratePopUp.Get()) rate->SetActive(true);
    AppConstants::RatePopUpShownAfterLevel = AppConstants::currentLevelToShowRatePopUp;
}

// Shows the warning only when the counter runs out. After the reload to 5, the next four failures
// pass without it and the fifth shows it again.
void UiManager::OnLevelFailed() {
    --AppConstants::levelFailedCrossAttempts;
    if (AppConstants::levelFailedCrossAttempts > 0) return;
    ShowLevelFailedIndication();
    AppConstants::levelFailedCrossAttempts = 5;
}

void UiManager::HideWarningSign() {
    if (GameObject* sign = FailedWarningImage.Get()) {
        // The tween has to be killed before the scale is reset, or it would go on writing its own
        // scale over the zero.
        Tween::Kill(sign);
        sign->transform().localScale = Engine::Vector3(0, 0, 0);
    }
}

// The sign and the vignette come up together in 0.3 s. The sign then holds for 0.5 s and shrinks,
// gone at about 1.1 s; the vignette waits 0.2 s and fades over 1.2 s, gone at about 1.7 s.
void UiManager::ShowLevelFailedIndication() {
    HideWarningSign();
    Engine::Image* vignette = redVignetteImage.Get();
    if (AppConstants::isRedVignettEffect && vignette) {
        // A fade-out left from the previous indication would otherwise work against the new
        // fade-in on the same image.
        Tween::Kill(vignette);
        Tween::DOFade(vignette, 0.55f, 0.3f);
    }
    GameObject* sign = FailedWarningImage.Get();
    if (!sign) return;
    Engine::Handle<GameObject> signHandle = sign;
    Engine::Handle<Engine::Image> vignetteHandle = vignette;
    Tween::DOScale(sign, 1.5f, 0.3f)->OnComplete([signHandle, vignetteHandle] {
        if (GameObject* s = signHandle.Get()) Tween::DOScale(s, 0.0f, 0.3f)->SetDelay(0.5f);
        // Read again: the switch may have changed while the sign grew.
        if (AppConstants::isRedVignettEffect)
            if (Engine::Image* v = vignetteHandle.Get()) Tween::DOFade(v, 0.0f, 1.2f)->SetDelay(0.2f);
    });
}

void UiManager::OnHintShown() { DeActivateHintBtn(); }

// The button comes back a second after the hide event. OpenDialog raises that event too, so
// opening a dialog also leads here.
void UiManager::OnHintHide() { Invoke(&UiManager::AciveHintBtnAgain, 1.0f); }

void UiManager::DeActivateHintBtn() {
    if (Engine::Button* button = hintBtn.Get()) button->interactable = false;
    if (GameObject* badge = hintAdsIcon.Get()) badge->SetActive(false);
}

void UiManager::AciveHintBtnAgain() {
    if (Engine::Button* button = hintBtn.Get()) button->interactable = true;
    if (GameObject* badge = hintAdsIcon.Get()) badge->SetActive(true);
}

// Common path for the settings and tutorial dialogs; a null root still dismisses the hint and
// plays the click.
void UiManager::OpenDialog(GameObject* root) {
    if (isGameCompleted) return;
    // Dismisses a hint on show.
    Delegates::OnHintHide.Invoke();
    // A running failure indication vanishes at once; a vignette fade is left alone.
    HideWarningSign();
    if (SoundManager* sound = SoundManager::instance.Get()) sound->PlaySFX_UI(sound->gameSoundSFX.buttonClickSound, 1.0f);
    if (root) root->SetActive(true);
}

void UiManager::OpenSettingsPanel() { OpenDialog(settingsPopUp.Get()); }

void UiManager::OpenInitialTutorialScreen() { OpenDialog(initialTutorialPopUp.Get()); }

// Does not go through OpenDialog, so it neither checks for a completed level nor dismisses a hint,
// and it plays no click sound.
void UiManager::ShowHintPopUp() {
    if (GameObject* root = hintPopUp.Get()) root->SetActive(true);
}
