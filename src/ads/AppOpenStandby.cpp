/*
 * Polls input each frame and hides its object on an accepted press; a finger held through the
 * first second still counts, whereas a mouse press counts only on its own frame.
 */
#include "src/ads/AppOpenStandby.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "src/ads/AdsManager.h"

void AppOpenStandby::Start() { gameObject()->SetActive(flag); }

void AppOpenStandby::Update() {
    timer += Engine::Time::unscaledDeltaTime();
    const bool touched = (flag && Engine::Input::touchCount() > 0) || Engine::Input::GetMouseButtonDown(0);
    if (!touched || !(timer > 1.0f)) return;
    flag = false;
    gameObject()->SetActive(false);
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->SetAppOpenAutoShow(false);
}
