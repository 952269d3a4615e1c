/*
 * Keeps the sheet's visibility and picked stars, and reports a submit to ReviewKit with its star
 * count and a dismissal with 0.
 */
#include "kits/review/ReviewSheet.h"

#include "kits/review/ReviewKit.h"

namespace Review {

bool ReviewSheet::SetStars(int stars) {
    if (!m_visible || stars < 1 || stars > 5) return false;
    m_stars = stars;
    return true;
}

bool ReviewSheet::Submit() {
    if (!m_visible || m_stars == 0) return false;
    // Copied first because Hide sets m_stars back to 0.
    const int stars = m_stars;
    Hide();
    ReviewKit::OnSheetClosed(stars);
    return true;
}

void ReviewSheet::Dismiss() {
    if (!m_visible) return;
    Hide();
    ReviewKit::OnSheetClosed(0);
}

void ReviewSheet::Show(double now) {
    m_visible = true;
    m_stars = 0;
    m_shownAt = now;
}

void ReviewSheet::Hide() {
    m_visible = false;
    m_stars = 0;
}

}  // namespace Review
