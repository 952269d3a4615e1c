/*
 * Turns a tap on a star into lit stars, a delayed close and a stored mark that a rating was given.
 * High ratings also start the store review, which runs on its own while the dialog closes.
 */
#include "src/presentation/RatePopUp.h"

#include "engine/log/Debug.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "kits/tween/UiTweens.h"
#include "src/game/AppConstants.h"
#include "src/presentation/InAppReview.h"

void RatePopUp::Start() {
    for (auto& star : rateBtns)
        if (Engine::Image* image = star.Get()) Tween::DOFade(image, 0.0f, 0.3f);
}

void RatePopUp::RateBtn(int rateIndex) {
    for (size_t i = 0; i < rateBtns.size(); ++i) {
        Engine::Image* image = rateBtns[i].Get();
        if (!image) continue;
        // The rating counts from 1 and i from 0, so a rating of 3 lights indices 0, 1 and 2.
        if (int(i) < rateIndex)
            Tween::DOFade(image, 1.0f, 0.5f);
        else
            Tween::DOFade(image, 0.0f, 0.3f);
    }
    if (rateIndex >= 4) {
        Invoke(&RatePopUp::ClosePanel, 0.5f);
        if (InAppReview* review = InAppReview::Instance.Get())
            review->ShowInGameRating();
        else
            Engine::Debug::LogWarning("Rate: no store review component in the scene");
    } else {
        Invoke(&RatePopUp::ClosePanel, 0.3f);
    }
    AppConstants::RatePanelCalled = true;
    Engine::PlayerPrefs::SetInt("IsRated", 1);
    PlayClick();
}
