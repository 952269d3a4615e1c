/*
 * Passes the simulator's questions and the player's answers straight to the static state of the ad
 * and consent kits, and keeps nothing itself.
 */
#include "app/sim/AdProbe.h"

#include "engine/math/Rect.h"
#include "kits/ad_screen/AdScreen.h"
#include "kits/consent/ConsentForm.h"
#include "kits/consent/ConsentSheet.h"
#include "kits/services/ServicesProfile.h"

namespace Sim::AdProbe {

bool FullScreenAdShowing() { return AdKit::AdScreen::FullScreenShowing(); }

bool CloseButtonPoint(Engine::Vector2& at) {
    Engine::Rect r;
    if (!AdKit::AdScreen::CloseButtonRect(r)) return false;
    at = r.Center();
    return true;
}

bool ConsentFormShowing() { return ConsentKit::ConsentForm::Sheet().visible(); }

void PlayerTaps() { AdKit::AdScreen::SetInteractive(true); }

// Changes one key in a local copy of the whole profile and reloads it as text under the same
// source, so the other settings survive.
bool AnswerConsentForm(const char* answer, std::string& error) {
    nlohmann::json profile = Services::ServicesProfile::Whole();
    profile["consent"]["answer"] = answer;
    return Services::ServicesProfile::LoadText(profile.dump(), error, Services::ServicesProfile::Source());
}

}  // namespace Sim::AdProbe
