/*
 * Turns the drawn share of a spline into a distance along the corner polyline, then each frame
 * puts the hand at that distance and fills the piece images up to it.
 */
#include "src/presentation/TutorialStrokeDemo.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "kits/splines/SplineRenderer.h"

namespace {
float Distance(Engine::Vector2 a, Engine::Vector2 b) { return std::hypot(b.x - a.x, b.y - a.y); }
}  // namespace

float TutorialStrokeDemo::Length() const {
    float total = 0;
    for (size_t i = 1; i < corners.size(); ++i) total += Distance(corners[i - 1], corners[i]);
    return total;
}

Engine::Vector2 TutorialStrokeDemo::PointAt(float distance) const {
    if (corners.empty()) return {};
    for (size_t i = 1; i < corners.size(); ++i) {
        const float piece = Distance(corners[i - 1], corners[i]);
        // A distance past this piece is reduced by its length. With corners (0,0), (100,0),
        // (100,50), distance 120 leaves 20 for the second piece, giving (100,20).
        if (distance <= piece && piece > 0) {
            const float t = std::max(distance, 0.0f) / piece;
            return corners[i - 1] + (corners[i] - corners[i - 1]) * t;
        }
        distance -= piece;
    }
    return corners.back();
}

void TutorialStrokeDemo::LateUpdate() {
    Splines::SplineRenderer* renderer = line.Get();
    if (!renderer) return;
    const float drawn = float(std::clamp(renderer->clipTo() - renderer->clipFrom(), 0.0, 1.0)) * Length();
    if (Engine::RectTransform* h = hand.Get()) h->anchoredPosition = PointAt(drawn);
    float start = 0;
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
        const float piece = Distance(corners[i], corners[i + 1]);
        // With that walk half drawn, 75 of 150 units, piece 0 fills to 0.75 and piece 1 stays at
        // 0.
        if (i < pieces.size())
            if (Engine::Image* image = pieces[i].Get())
                image->fillAmount = piece > 0 ? std::clamp((drawn - start) / piece, 0.0f, 1.0f) : 1.0f;
        start += piece;
    }
}
