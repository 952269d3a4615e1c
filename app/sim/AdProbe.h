#pragma once
#include "engine/core/GameObject.h"
#include "engine/math/Vector2.h"

namespace Sim {

// What a modelled player sees of the ads and the consent form, and what it answers: the
// only places where the simulator looks at the simulated kits' screens.
namespace AdProbe {

// A full-screen ad covers the game.
bool FullScreenAdShowing();
// The centre of the ad's close button in screen pixels (y up), once it shows.
bool CloseButtonPoint(Engine::Vector2& at);
// The consent form covers the game (the headless kit answers it as the profile says).
bool ConsentFormShowing();
// Full-screen ads wait for the player's tap instead of closing by themselves.
void PlayerTaps();
// How the consent form of this session is answered ("consent", "do_not_consent", "never"):
// the headless consent kit answers for the player, as the profile says.
bool AnswerConsentForm(const char* answer, std::string& error);

}  // namespace AdProbe

}  // namespace Sim
