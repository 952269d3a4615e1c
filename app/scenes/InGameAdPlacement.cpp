#include "app/scenes/InGameAdPlacement.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"

void InGameAdPlacement::Start() { LateUpdate(); }

void InGameAdPlacement::LateUpdate() {
    Engine::Camera* cam = camera.Get();
    if (!cam) return;
    const float w = float(Engine::Screen::width()), h = float(Engine::Screen::height());
    const Engine::Vector3 p = cam->transform().position();
    Engine::RectTransform* rt = label.Get();
    const float labelX = rt ? rt->GetScreenRect().x : 0.0f;
    if (w == m_lastW && h == m_lastH && cam->orthographicSize == m_lastSize && p.x == m_lastX && p.y == m_lastY &&
        labelX == m_lastLabelX)
        return;
    m_lastW = w;
    m_lastH = h;
    m_lastSize = cam->orthographicSize;
    m_lastX = p.x;
    m_lastY = p.y;
    m_lastLabelX = labelX;
    Place();
}

Engine::Rect InGameAdPlacement::Place() {
    Engine::Camera* cam = camera.Get();
    if (!cam || !cam->orthographic || cam->orthographicSize <= 0) return {};
    const float w = float(Engine::Screen::width()), h = float(Engine::Screen::height());
    const float scale = h / 960.0f;
    const float m = margin * scale;
    const float pixelsPerUnit = h / (2.0f * cam->orthographicSize);
    // Screen pixels, origin bottom-left.
    const float bandBottom = cam->WorldToScreenPoint({0, originY + safeTop, 0}).y + m;
    Engine::Rect labelRect{w * 0.5f, h, 0, 0};
    if (Engine::RectTransform* rt = label.Get()) labelRect = rt->GetScreenRect();

    // A card of the aspect, as large as fits in a room, capped at maxHeight.
    auto fit = [&](float roomW, float roomH) {
        float ch = std::min({maxHeight * scale, roomH, roomW / aspect});
        return std::max(ch, 0.0f);
    };
    // Beside the label: from the left edge to the label, from the top down to the band's bottom.
    const float besideH = fit(labelRect.x - 2 * m, h - m - bandBottom);
    // Under the label: the full width, from the label down to the band's bottom.
    const float underH = fit(w - 2 * m, labelRect.y - m - bandBottom);
    Engine::Rect card;
    if (besideH >= underH) {
        card = {m, h - m - besideH, besideH * aspect, besideH};
    } else {
        card = {m, labelRect.y - m - underH, underH * aspect, underH};
    }
    if (card.height <= 0) return {};

    // The canvas's rectangle keeps its canvas units; its scale and place make it this card.
    Engine::GameObject* go = surface.Get();
    if (!go) return {};
    Engine::RectTransform* self = Engine::RectTransform::Of(go);
    const float worldH = card.height / pixelsPerUnit;
    const float unitsPerCanvasUnit = worldH / std::max(self->sizeDelta.y, 1.0f);
    const Engine::Vector3 centre =
        cam->ScreenToWorldPoint({card.x + card.width * 0.5f, card.y + card.height * 0.5f, 10.0f});
    go->transform().localPosition = {centre.x, centre.y, go->transform().localPosition.z};
    go->transform().localScale = {unitsPerCanvasUnit, unitsPerCanvasUnit, 1};
    self->sizeDelta.x = self->sizeDelta.y * aspect;
    return card;
}
