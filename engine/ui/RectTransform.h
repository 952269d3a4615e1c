#pragma once
#include "engine/core/Component.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/UiFrame.h"

namespace Engine {

// The layout rectangle of an interface object, relative to its parent's rectangle. Anchors
// are fractions of the parent's rectangle (equal anchors pin a point, different anchors
// stretch); sizeDelta is the size beyond the anchors' span; anchoredPosition places the pivot
// relative to the anchors' reference point. The object's transform scale scales it (and its
// children) about the pivot. Units are those of the canvas (screen pixels divided by the
// canvas scale factor).
//
// An interface object without a RectTransform fills its parent's rectangle.
class RectTransform final : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100.0f, 100.0f};

    // The object's RectTransform, added when it has none.
    static RectTransform* Of(GameObject* go);

    // Anchors 0..1 and no size beyond them: fills the parent.
    void Stretch();

    // This rectangle in screen pixels, computed through the parents up to the root canvas.
    Rect GetScreenRect() const;
    // This rectangle in its own units, origin at the pivot.
    Rect rect() const;

    // The frame of this rectangle inside its parent's frame.
    UiFrame ComputeFrame(const UiFrame& parent) const;
    // The frame of any interface object: that of its root canvas for the canvas object,
    // the parent's for an object without a RectTransform, the screen's for objects outside
    // any canvas.
    static UiFrame FrameOf(const GameObject* go);
};

}  // namespace Engine
