#pragma once
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/input/RaycastResult.h"
#include "engine/math/Vector2.h"
#include "engine/ui/UiDrawItem.h"
#include "engine/ui/UiFrame.h"

namespace Engine {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// The root of a piece of interface. Screen-space canvases cover the whole screen (in canvas
// units: pixels divided by the scale factor of a CanvasScaler on the same object); a
// world-space canvas is a rectangle in the world (its RectTransform, in world units through
// its transform) seen by its camera.
//
// Canvases sort by sortingOrder (higher in front); at equal order, overlay canvases are in
// front of camera and world canvases, and a canvas enabled later is in front of one enabled
// earlier. Inside a canvas, objects later in the hierarchy are in front, children in front
// of their parent. A canvas nested in another is part of it, unless it sets overrideSorting.
class Canvas final : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // The camera of a ScreenSpaceCamera or WorldSpace canvas. A camera canvas without one
    // behaves as an overlay; a world canvas without one uses the main camera.
    Handle<Camera> worldCamera;
    int sortingOrder = 0;
    bool overrideSorting = false;
    // Distance of a ScreenSpaceCamera canvas's plane in front of its camera.
    float planeDistance = 100.0f;

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // Sorted by itself rather than drawn as part of an enclosing canvas.
    bool sortsOnItsOwn() const;
    // Drawn over every camera's picture.
    bool isOverlay() const;
    // The camera that maps a world canvas to the screen (null for screen-space canvases).
    Camera* eventCamera() const;
    // The canvas's own layout space.
    UiFrame rootFrame() const;

    // Enabled canvases that sort on their own, back to front (or front to back).
    static void GetSortedCanvases(std::vector<Canvas*>& out, bool frontToBack = false);
    // Every graphic of every canvas in drawing order (back to front). `out` is cleared first;
    // fully transparent and empty graphics are left out.
    static void CollectAllDrawItems(std::vector<UiDrawItem>& out);
    // This canvas's graphics in drawing order, appended to `out`.
    void CollectDrawItems(std::vector<UiDrawItem>& out) const;

    // Raycast targets of this canvas under a screen point, front to back, appended to `out`.
    void Raycast(Vector2 screen, std::vector<RaycastResult>& out) const;
    // The front-most raycast target of this canvas under the point.
    bool RaycastFront(Vector2 screen, RaycastResult& hit) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    template <class Visit>
    void Walk(Visit&& visit) const;
    bool Usable() const;
    uint64_t m_enableSerial = 0;
};

}  // namespace Engine
