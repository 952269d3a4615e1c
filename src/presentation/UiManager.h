#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace Engine
class PulseAnimator;

// The heads-up display of the gameplay scene: the level number, the bottom bar of gameplay
// buttons, the hint button with its video badge, the success presentation with the next-level
// button, the failure indication, and the entry points into the dialogs. It has no game logic
// of its own: it follows the events hub, reads the global values and the level number, and
// asks the ads manager for the banner and the medium rectangle. Its buttons are wired in the
// scene, to its operations and to those of the game manager.
class UiManager : public Engine::Component {
public:
    // The HUD of the loaded gameplay scene; a later HUD replaces an earlier one.
    static inline Engine::Handle<UiManager> instance;

    // Dialog roots; showing one opens it.
    Engine::Handle<Engine::GameObject> settingsPopUp;
    Engine::Handle<Engine::GameObject> hintPopUp;
    Engine::Handle<Engine::GameObject> initialTutorialPopUp;
    Engine::Handle<Engine::GameObject> ratePopUp;
    // Full-screen dimmer behind the next-level button.
    Engine::Handle<Engine::Image> levelCompleteScreen;
    // The badge that pops up when the level is won.
    Engine::Handle<Engine::Image> LevelCompleteImage;
    // Red vignette over the screen edges, part of the failure indication when switched on.
    Engine::Handle<Engine::Image> redVignetteImage;
    // The failure warning sign.
    Engine::Handle<Engine::GameObject> FailedWarningImage;
    Engine::Handle<Engine::Text> levelNumTextGameplay;
    Engine::Handle<Engine::GameObject> bottomUi;
    Engine::Handle<Engine::GameObject> nextBtn;
    Engine::Handle<Engine::GameObject> hintAdsIcon;
    Engine::Handle<Engine::Button> hintBtn;
    // The attention animation of the next-level button, and its layout rectangle and size as
    // they were at start-up.
    Engine::Handle<PulseAnimator> nextBtnAnimator;
    Engine::Handle<Engine::RectTransform> nextBtnTransform;
    Engine::Vector2 nextBtnInititalSize;
    // The bottom bar's anchored position at the last win (z = 0); zero until the first win.
    Engine::Vector3 startPos;
    bool isGameCompleted = false;

    // Recoloured and re-skinned by the game manager's theme switch; the HUD only carries them.
    Engine::Handle<Engine::Image> tutorialBgImage;
    Engine::Handle<Engine::Image> tutorialHeadingImage;
    Engine::Handle<Engine::Text> tutorialText;
    Engine::Handle<Engine::Image> tutorialBaseShapeImage;
    Engine::Handle<Engine::Image> tutorialUiBtn;
    Engine::Handle<Engine::Image> settingsUiBtn;
    Engine::Handle<Engine::Image> hintUiBtn;
    Engine::Handle<Engine::Image> skipUiBtn;
    Engine::Handle<Engine::Image> retryUiBtn;
    Engine::Handle<Engine::Image> gotItUiBtn;
    Engine::Handle<Engine::Image> nextUiBtn;
    Engine::Handle<Engine::Image> crossUiIndicator;
    Engine::Handle<Engine::Image> tickUiIndicator;
    Engine::Handle<Engine::Image> hintVideoIcon;
    Engine::Handle<Engine::Image> skipVideoIcon;

    // "LEVEL " and the player's level number.
    void UpdateLevelNumber();
    void ShowLevelFailedIndication();
    void OpenSettingsPanel();
    void OpenInitialTutorialScreen();
    void ShowHintPopUp();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    void Initialize();
    void OnGameComplete();
    void OnGameRestart();
    void OnLevelFailed();
    void OnGameInit();
    void OnHintShown();
    void OnHintHide();
    void DeActivateHintBtn();
    void AciveHintBtnAgain();
    void ShowNextBtn();
    void OpenDialog(Engine::GameObject* root);
    void HideWarningSign();
    void SetBottomBarInteractable(bool interactable);
    static std::string LevelLabel();
};
