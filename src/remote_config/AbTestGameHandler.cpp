/*
 * Picks a variant for the theme and for the failure vignette from two remote sources and applies
 * it. Each handler pairs the ads switch with the game string, passes both to ChooseVariant and
 * leaves the current look alone when no answer comes back. The theme is applied at once through
 * the game manager, while the vignette is only a flag that the HUD reads when it shows a failure.
 */
#include "src/remote_config/AbTestGameHandler.h"

#include "engine/log/Debug.h"
#include "src/game/AppConstants.h"
#include "src/game/Delegates.h"
#include "src/game/GameManager.h"
#include "src/remote_config/AdsRemoteSettings.h"
#include "src/remote_config/FirebaseInitialize.h"

std::optional<bool> AbTestGameHandler::ChooseVariant(int32_t adsSwitch, const std::string& gameString) {
    switch (adsSwitch) {
        case 0: return false;
        case 2: return true;
        case 1:
            // The match is exact, so "1 " or "true" decides nothing.
            if (gameString == "0") return false;
            if (gameString == "1") return true;
            return std::nullopt;
        default: return std::nullopt;
    }
}

namespace {
std::string GameString(std::string FirebaseInitialize::*field) {
    FirebaseInitialize* remote = FirebaseInitialize::Instance.Get();
    // Without a FirebaseInitialize instance the string counts as "0", so a switch of 1 gives the
    // default case.
    return remote ? remote->*field : std::string("0");
}
}  // namespace

void AbTestGameHandler::AbTestDarkModeConfigured() {
    const auto variant =
        ChooseVariant(AdsRemoteSettings::InForce().darkThemeTest, GameString(&FirebaseInitialize::DarkThemeTest));
    if (!variant) return;
    if (*variant) DarkModeNewVarientCase();
    else LightModeDefaultCase();
}

void AbTestGameHandler::AbTestRedVignetteConfigured() {
    const auto variant =
        ChooseVariant(AdsRemoteSettings::InForce().redVignettTest, GameString(&FirebaseInitialize::RedVignettTest));
    if (!variant) return;
    if (*variant) RedVignetteEffect_NewVarientCase();
    else RedVignetteEffect_DefaultCase();
}

void AbTestGameHandler::LightModeDefaultCase() {
    if (GameManager* gm = GameManager::Instance.Get()) gm->SetDayNightMode(false);
}

void AbTestGameHandler::DarkModeNewVarientCase() {
    if (GameManager* gm = GameManager::Instance.Get()) gm->SetDayNightMode(true);
}

void AbTestGameHandler::RedVignetteEffect_DefaultCase() { AppConstants::isRedVignettEffect = false; }

void AbTestGameHandler::RedVignetteEffect_NewVarientCase() { AppConstants::isRedVignettEffect = true; }

void AbTestGameHandler::Subscribe() {
    Delegates::OnRemoteValuesFetched.Subscribe(this, &AbTestGameHandler::AbTestDarkModeConfigured);
    Delegates::OnRemoteValuesFetched.Subscribe(this, &AbTestGameHandler::AbTestRedVignetteConfigured);
}

void AbTestGameHandler::Unsubscribe() {
    Delegates::OnRemoteValuesFetched.Unsubscribe(this, &AbTestGameHandler::AbTestDarkModeConfigured);
    Delegates::OnRemoteValuesFetched.Unsubscribe(this, &AbTestGameHandler::AbTestRedVignetteConfigured);
}

void AbTestGameHandler::OnEnable() { Subscribe(); }

void AbTestGameHandler::Start() {
    if (!isAbTestConfigured) return;
    // The values arrived before this scene: every subscriber hears the event now.
    Delegates::OnRemoteValuesFetched.Invoke();
    Unsubscribe();
}

void AbTestGameHandler::OnDisable() {
    if (!isAbTestConfigured) Unsubscribe();
}

void AbTestGameHandler::OnDestroy() {
    // Every pair this handler may still hold, however often it was enabled.
    for (size_t before = Delegates::OnRemoteValuesFetched.Count();;) {
        Unsubscribe();
        const size_t after = Delegates::OnRemoteValuesFetched.Count();
        if (after == before) break;
        before = after;
    }
}
