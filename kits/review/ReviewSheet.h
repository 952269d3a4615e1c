#pragma once

namespace Review {

// The store's review sheet as it lies over the game: what the window layer draws (a card
// with five stars, "Submit" and "Not now") and what the player does with it. The window
// reads this state every frame and forwards the player's taps; headless, the kit closes the
// sheet by itself after ReviewKit::autoDismissSeconds. Main thread only.
class ReviewSheet {
public:
    bool visible() const { return m_visible; }
    // The stars picked so far: 0 until the player picks, then 1 to 5.
    int stars() const { return m_stars; }
    // Real time of the engine when the sheet was shown.
    double shownAt() const { return m_shownAt; }

    // Picks 1 to 5 stars; false (nothing changes) for any other count or while hidden.
    bool SetStars(int stars);
    // Sends the review with the stars picked and closes the sheet; false (the sheet stays)
    // while hidden or before any star is picked.
    bool Submit();
    // Closes the sheet without a review ("Not now", the back key, a tap outside the card).
    void Dismiss();

private:
    friend class ReviewKit;
    void Show(double now);
    void Hide();

    bool m_visible = false;
    int m_stars = 0;
    double m_shownAt = 0;
};

}  // namespace Review
