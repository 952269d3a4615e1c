/*
 * Lays out an object by recursion: FrameOf climbs the parents to a root canvas or the screen, then
 * ComputeFrame derives each child's frame on the way back. Both rectangle getters read the last
 * frame. Nothing is cached here, so each call repeats the climb.
 */
#include "engine/ui/RectTransform.h"

#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"

namespace Engine {

RectTransform* RectTransform::Of(GameObject* go) {
    if (!go) return nullptr;
    if (auto* rt = go->GetComponent<RectTransform>()) return rt;
    return go->AddComponent<RectTransform>();
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

UiFrame RectTransform::ComputeFrame(const UiFrame& parent) const {
    const Rect& p = parent.localRect;
    // A parent 200 wide with x = -100 and anchors 0.25 to 0.75 give -50 to 50, a span of 100;
    // sizeDelta 20 makes the width 120, and with a centred pivot localRect starts at -60.
    Vector2 amin{p.x + anchorMin.x * p.width, p.y + anchorMin.y * p.height};
    Vector2 amax{p.x + anchorMax.x * p.width, p.y + anchorMax.y * p.height};
    Vector2 span = amax - amin;
    Vector2 size = span + sizeDelta;
    Vector2 pivotPos{amin.x + span.x * pivot.x + anchoredPosition.x, amin.y + span.y * pivot.y + anchoredPosition.y};
    const Vector3& s = transform().localScale;
    UiFrame f;
    f.localRect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    f.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    // Mapped with the parent's scale alone, so the object's own scale leaves its pivot in place.
    f.offset = parent.ToScreen(pivotPos);
    return f;
}

UiFrame RectTransform::FrameOf(const GameObject* go) {
    if (!go) {
        UiFrame screen;
        screen.localRect = {0, 0, float(Screen::width()), float(Screen::height())};
        return screen;
    }
    // A nested canvas falls through and is laid out like any other child.
    if (auto* canvas = go->GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) return canvas->rootFrame();
    UiFrame parent = FrameOf(go->parent());
    auto* rt = go->GetComponent<RectTransform>();
    return rt ? rt->ComputeFrame(parent) : parent;
}

Rect RectTransform::GetScreenRect() const { return FrameOf(gameObject()).screenRect(); }
Rect RectTransform::rect() const { return FrameOf(gameObject()).localRect; }

}  // namespace Engine
