#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Rect.h"

namespace Engine {
class Camera;
class RectTransform;
}  // namespace Engine

// Keeps the in-game ad surface (a world-space canvas) where the player sees it on every phone
// shape: in the level's plane, in the band above the drawings, beside the level label where
// the screen is wide enough, else under it, as large as that room allows up to `maxHeight`.
// The camera's fitting changes with the screen's shape, so the place is worked out again
// whenever the screen or the camera changes (not every frame). It sits on an object of its own,
// so the surface has its place before the game first shows it.
class InGameAdPlacement : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> surface;  // the world-space canvas it places
    Engine::Handle<Engine::Camera> camera;
    Engine::Handle<Engine::RectTransform> label;  // the HUD's level label, kept clear
    float safeTop = 7.0f;     // world y (from the spawn point) the drawings stay below
    float originY = 0.0f;     // world y of the spawn point
    float maxHeight = 110.0f; // pixels on a 960-pixel-high screen
    float margin = 10.0f;     // pixels on a 960-pixel-high screen
    float aspect = 1.5f;      // width / height of the card

    void Start() override;
    void LateUpdate() override;
    // Places it now; returns its rectangle in screen pixels (empty without a camera).
    Engine::Rect Place();

private:
    float m_lastW = -1, m_lastH = -1, m_lastSize = -1, m_lastX = 0, m_lastY = 0;
    float m_lastLabelX = 0;
};
