#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Component.h"

// Applies the two visual experiments once the game's remote values are in: the dark theme
// (day or night) and the red vignette of the failure indication. Each has a switch in the ads
// remote settings (darkThemeTest, redVignettTest) and a game remote string (DarkThemeTest,
// RedVignettTest of FirebaseInitialize):
//
//   switch 0 -> default case; 2 -> new variant; 1 -> the string decides: "0" default,
//   "1" new variant, anything else nothing; any other switch -> nothing.
//
// Subscription: enabled -> both handlers subscribe to Delegates::OnRemoteValuesFetched; before
// the first frame, if the values are already in (isAbTestConfigured), the event is raised for
// every subscriber and both handlers unsubscribe; otherwise they stay subscribed and run when
// the values arrive, mid-level if need be. Disabled before the values came -> unsubscribed.
// Destroyed -> unsubscribed in any case, so the event never reaches a destroyed handler.
// It must start after the game manager (which loads the first level and sets the day theme
// before the first frame): the Gameplay scene adds it after the HUD.
class AbTestGameHandler : public Engine::Component {
public:
    // The game's remote values have been applied (set by FirebaseInitialize after the event).
    static inline bool isAbTestConfigured = false;

    void AbTestDarkModeConfigured();
    void AbTestRedVignetteConfigured();

    // The experiment table: false = default case, true = new variant, nothing = leave as is.
    static std::optional<bool> ChooseVariant(int32_t adsSwitch, const std::string& gameString);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void LightModeDefaultCase();
    void DarkModeNewVarientCase();
    void RedVignetteEffect_DefaultCase();
    void RedVignetteEffect_NewVarientCase();
    void Subscribe();
    void Unsubscribe();
};
