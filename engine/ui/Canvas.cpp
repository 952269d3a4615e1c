/*
 * Puts enabled canvases in back-to-front order and walks their object trees to produce draw items
 * or pointer hits. Enabling and disabling maintain a shared registry, which GetSortedCanvases
 * filters and sorts. Drawing and hit testing share one walk, which carries the frame, group alpha
 * and raycast gate down the tree and numbers graphics in drawing order, so both agree on what is
 * in front. Overlay state, camera and scale factor come from the outermost canvas, so nested
 * canvases follow it.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Engine {
namespace {

// Enabled canvases in enabling order; OnDisable runs before a component is released, so no
// entry dangles. Main thread only.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
uint64_t nextEnableSerial = 0;

// Skips destroyed canvases but still returns a disabled one: callers must tell a disabled canvas,
// which hides its branch, from no canvas at all.
const Canvas* LiveCanvas(const GameObject* go) {
    for (auto& c : go->components())
        if (!c->IsDestroyed())
            if (auto* canvas = dynamic_cast<const Canvas*>(c.get())) return canvas;
    return nullptr;
}

// Visits an object's own graphics before its children, so a later visit means further in front.
// alpha and blocks are passed by value, so a group affects only its own branch; depth is one
// counter shared by the whole walk, so it keeps rising from sibling to sibling.
template <class Visit>
void WalkNode(const GameObject* go, const UiFrame& frame, float alpha, bool blocks, int& depth, Visit& visit) {
    bool interactable = true;
    CanvasGroup::Accumulate(go, alpha, interactable, blocks);
    const auto& comps = go->components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
        if (auto* g = dynamic_cast<Graphic*>(c)) visit(g, frame, alpha, blocks, depth++);
    }
    const auto& children = go->children();
    for (size_t i = 0; i < children.size(); ++i) {
        const GameObject* child = children[i].get();
        if (child->IsDestroyed() || !child->activeSelf()) continue;
        if (const Canvas* nested = LiveCanvas(child)) {
            // A disabled canvas hides its branch; an overriding one is drawn in its own place.
            if (!nested->enabled() || nested->overrideSorting) continue;
        }
        // An object without a RectTransform passes its parent's frame on unchanged, so plain
        // grouping objects do not disturb the layout below them.
        const auto* rt = child->GetComponent<RectTransform>();
        if (rt)
            WalkNode(child, rt->ComputeFrame(frame), alpha, blocks, depth, visit);
        else
            WalkNode(child, frame, alpha, blocks, depth, visit);
    }
}

}  // namespace

void Canvas::OnEnable() {
    auto& reg = Registry();
    // Erasing first keeps a single entry per canvas even if it is enabled twice, and moves it to
    // the end.
    std::erase(reg, this);
    reg.push_back(this);
    m_enableSerial = ++nextEnableSerial;
}

void Canvas::OnDisable() { std::erase(Registry(), this); }

bool Canvas::Usable() const { return !IsDestroyed() && isActiveAndEnabled(); }

bool Canvas::isRootCanvas() const {
    for (const GameObject* g = gameObject() ? gameObject()->parent() : nullptr; g; g = g->parent())
        if (LiveCanvas(g)) return false;
    return true;
}

// Keeps climbing after the first match, so the last canvas found is the outermost. Disabled
// canvases count too, and a canvas with none above it returns itself.
Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (const GameObject* g = gameObject() ? gameObject()->parent() : nullptr; g; g = g->parent())
        if (const Canvas* c = LiveCanvas(g)) root = c;
    return const_cast<Canvas*>(root);
}

bool Canvas::sortsOnItsOwn() const { return overrideSorting || isRootCanvas(); }

bool Canvas::isOverlay() const {
    const Canvas* root = rootCanvas();
    return root->renderMode == RenderMode::ScreenSpaceOverlay ||
           (root->renderMode == RenderMode::ScreenSpaceCamera && !root->worldCamera);
}

Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    switch (root->renderMode) {
        case RenderMode::ScreenSpaceOverlay: return nullptr;
        case RenderMode::ScreenSpaceCamera: return root->worldCamera.Get();
        case RenderMode::WorldSpace: return root->worldCamera ? root->worldCamera.Get() : Camera::main();
    }
    return nullptr;
}

// The result is never zero or non-finite, because ComputeScaleFactor replaces such values with 1;
// rootFrame relies on that when it divides by it.
float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode == RenderMode::WorldSpace) return 1.0f;
    auto* scaler = root->GetComponent<CanvasScaler>();
    if (!scaler || !scaler->enabled()) return 1.0f;
    return scaler->ComputeScaleFactor(Screen::width(), Screen::height());
}

UiFrame Canvas::rootFrame() const {
    UiFrame f;
    if (renderMode != RenderMode::WorldSpace) {
        float w = float(Screen::width()), h = float(Screen::height());
        float s = scaleFactor();
        // The rectangle is centred on the origin in canvas units. A 1080 by 1920 screen at scale 2
        // gives -270, -480, 540, 960; scaling by 2 and moving by 540, 960 covers the screen again.
        f.localRect = {-w / s * 0.5f, -h / s * 0.5f, w / s, h / s};
        f.scale = {s, s};
        f.offset = {w * 0.5f, h * 0.5f};
        return f;
    }
    // A world canvas is a rectangle on the plane of its transform. Facing the camera, its
    // picture is that rectangle scaled and moved, so two projected points give the map.
    const auto* rt = GetComponent<RectTransform>();
    Vector2 size = rt ? rt->sizeDelta : Vector2{100, 100};
    Vector2 pivot = rt ? rt->pivot : Vector2{0.5f, 0.5f};
    // Places the pivot at the origin: size 200 by 100 with pivot 0.5, 0 starts at -100, 0.
    f.localRect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    Camera* cam = eventCamera();
    if (!cam) {
        f.scale = {0, 0};  // nothing to see it with: no area on screen
        return f;
    }
    const Transform& t = transform();
    // Projects the origin and a point one unit along each axis; the differences are screen pixels
    // per unit. If the origin lands at x 400 and the x point at 403, scale.x is 3.
    Vector3 o = cam->WorldToScreenPoint(t.TransformPoint({0, 0, 0}));
    Vector3 ex = cam->WorldToScreenPoint(t.TransformPoint({1, 0, 0}));
    Vector3 ey = cam->WorldToScreenPoint(t.TransformPoint({0, 1, 0}));
    f.offset = o.XY();
    f.scale = {ex.x - o.x, ey.y - o.y};
    // A projection that yields infinity or NaN becomes an empty frame, so no broken numbers reach
    // the layout.
    if (!std::isfinite(f.scale.x) || !std::isfinite(f.scale.y) || !std::isfinite(o.x) || !std::isfinite(o.y)) {
        f.scale = {0, 0};
        f.offset = {0, 0};
    }
    return f;
}

// Ancestor groups are folded in first because WalkNode only gathers groups from the canvas's own
// object downwards. Depth restarts at 0 for each walk, so depths are comparable only within one
// canvas.
template <class Visit>
void Canvas::Walk(Visit&& visit) const {
    const GameObject* go = gameObject();
    float alpha = 1;
    bool interactable = true, blocks = true;
    // Groups above a nested canvas still fade and gate it.
    for (const GameObject* p = go->parent(); p; p = p->parent()) CanvasGroup::Accumulate(p, alpha, interactable, blocks);
    int depth = 0;
    WalkNode(go, RectTransform::FrameOf(go), alpha, blocks, depth, visit);
}

void Canvas::GetSortedCanvases(std::vector<Canvas*>& out, bool frontToBack) {
    out.clear();
    for (Canvas* c : Registry()) {
        if (!c->Usable() || !c->sortsOnItsOwn()) continue;
        bool hidden = false;  // a nested canvas is hidden by a disabled canvas above it
        for (const GameObject* g = c->gameObject()->parent(); g && !hidden; g = g->parent())
            if (const Canvas* above = LiveCanvas(g)) hidden = !above->enabled();
        if (!hidden) out.push_back(c);
    }
    // Each enabling takes a new serial, so no two entries tie and the result is the same every
    // time although std::sort is not stable.
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        bool ao = a->isOverlay(), bo = b->isOverlay();
        if (ao != bo) return bo;  // overlay after (in front of) the others
        return a->m_enableSerial < b->m_enableSerial;
    });
    if (frontToBack) std::reverse(out.begin(), out.end());
}

void Canvas::CollectDrawItems(std::vector<UiDrawItem>& out) const {
    if (!Usable()) return;
    Canvas* self = const_cast<Canvas*>(this);
    Walk([&](Graphic* g, const UiFrame& frame, float alpha, bool, int) {
        Rect r = frame.screenRect();
        // Written as "not greater than zero" so that NaN sizes are dropped along with zero and
        // negative ones; the alpha test below does the same.
        if (!(r.width > 0) || !(r.height > 0)) return;
        Color color = g->ColorWithGroupAlpha(alpha);
        if (!(color.a > 0)) return;
        // The scale is made positive because a mirrored canvas has a negative one. The item names
        // the canvas being walked, even for a graphic under a nested canvas that does not override
        // sorting.
        out.push_back({self, g, r, color, std::fabs(frame.scale.y)});
    });
}

void Canvas::CollectAllDrawItems(std::vector<UiDrawItem>& out) {
    out.clear();
    // Kept between calls to reuse its memory, so calls must not overlap or nest.
    static std::vector<Canvas*> canvases;
    GetSortedCanvases(canvases, false);
    for (Canvas* c : canvases) c->CollectDrawItems(out);
}

void Canvas::Raycast(Vector2 screen, std::vector<RaycastResult>& out) const {
    if (!Usable()) return;
    // Remembers where this canvas's hits begin, so the final reverse leaves the caller's earlier
    // results alone: with X already present and A, then B visited, the list becomes X, B, A.
    size_t first = out.size();
    Canvas* self = const_cast<Canvas*>(this);
    Walk([&](Graphic* g, const UiFrame& frame, float, bool blocks, int depth) {
        if (!g->raycastTarget || !blocks || !frame.screenRect().Contains(screen)) return;
        RaycastResult r;
        r.gameObject = g->gameObject();
        r.canvas = self;
        r.sortingOrder = sortingOrder;
        r.depth = depth;
        r.screenPosition = screen;
        out.push_back(std::move(r));
    });
    std::reverse(out.begin() + std::ptrdiff_t(first), out.end());
}

// Gives the same hit as the first entry of Raycast without building a list: each match replaces
// the one before, so of depths 2 and 5 the graphic at 5 remains. hit is left untouched when
// nothing matches.
bool Canvas::RaycastFront(Vector2 screen, RaycastResult& hit) const {
    if (!Usable()) return false;
    Graphic* front = nullptr;
    int frontDepth = 0;
    Walk([&](Graphic* g, const UiFrame& frame, float, bool blocks, int depth) {
        if (g->raycastTarget && blocks && frame.screenRect().Contains(screen)) {
            front = g;
            frontDepth = depth;
        }
    });
    if (!front) return false;
    hit.gameObject = front->gameObject();
    hit.canvas = const_cast<Canvas*>(this);
    hit.sortingOrder = sortingOrder;
    hit.depth = frontDepth;
    hit.screenPosition = screen;
    return true;
}

}  // namespace Engine
