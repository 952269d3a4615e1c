#include "engine/input/EventSystem.h"

#include <algorithm>
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/input/IDragHandler.h"
#include "engine/input/IPointerClickHandler.h"
#include "engine/input/IPointerDownHandler.h"
#include "engine/input/IPointerEnterHandler.h"
#include "engine/input/IPointerExitHandler.h"
#include "engine/input/IPointerUpHandler.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"

namespace Engine {
namespace {

constexpr int kMousePointer = -1;
constexpr int kDefaultDragThreshold = 10;
constexpr float kDoubleClickTime = 0.3f;

struct PointerState {
    int id = 0;
    PointerEventData data;
    bool pressed = false;
    bool seen = false;
};

// Main thread only. Event systems register while enabled; `awake` counts those that exist
// (created and not destroyed), so that a disabled one can stop the events.
struct Module {
    std::vector<EventSystem*> enabled;
    int awake = 0;
    std::vector<PointerState> pointers;
    std::vector<Canvas*> canvases;
};

Module& M() {
    static Module m;
    return m;
}

bool LiveBehaviour(const Component* c) { return !c->IsDestroyed() && c->isActiveAndEnabled(); }

template <class H>
bool HasHandler(const GameObject* go) {
    for (auto& c : go->components())
        if (LiveBehaviour(c.get()) && dynamic_cast<H*>(c.get())) return true;
    return false;
}

// The nearest object, from `go` up, with a live handler of the kind.
template <class H>
GameObject* FindHandlerObject(GameObject* go) {
    for (GameObject* g = go; g; g = g->parent())
        if (!g->IsDestroyed() && HasHandler<H>(g)) return g;
    return nullptr;
}

// Calls every live handler of the kind on the object. Handlers may add components or
// destroy objects while being called: the list is read by index, each component kept alive.
template <class H>
void ExecuteOn(GameObject* go, void (H::*method)(PointerEventData&), PointerEventData& data) {
    if (!go || go->IsDestroyed()) return;
    const auto& comps = go->components();
    for (size_t i = 0; i < comps.size(); ++i) {
        std::shared_ptr<Component> c = comps[i];
        if (!LiveBehaviour(c.get())) continue;
        if (auto* h = dynamic_cast<H*>(c.get())) (h->*method)(data);
    }
}

template <class H>
GameObject* ExecuteHierarchy(GameObject* go, void (H::*method)(PointerEventData&), PointerEventData& data) {
    GameObject* target = FindHandlerObject<H>(go);
    if (target) ExecuteOn(target, method, data);
    return target;
}

bool DispatchEnabled() {
    const Module& m = M();
    for (EventSystem* es : m.enabled)
        if (LiveBehaviour(es)) return true;
    return m.awake == 0;
}

int DragThreshold() {
    EventSystem* es = EventSystem::current();
    return es ? es->pixelDragThreshold : kDefaultDragThreshold;
}

void RaycastFront(Vector2 screen, RaycastResult& hit) {
    hit.Clear();
    auto& canvases = M().canvases;
    Canvas::GetSortedCanvases(canvases, true);
    for (Canvas* c : canvases)
        if (c->RaycastFront(screen, hit)) return;
}

PointerState& StateFor(int id) {
    auto& ps = M().pointers;
    for (PointerState& p : ps)
        if (p.id == id) return p;
    PointerState fresh;
    fresh.id = id;
    fresh.data = PointerEventData(EventSystem::current());
    fresh.data.pointerId = id;
    ps.push_back(std::move(fresh));
    return ps.back();
}

void UpdateHover(PointerEventData& d, GameObject* target) {
    GameObject* old = d.pointerEnter.Get();
    if (old == target) return;
    GameObject* exitObj = FindHandlerObject<IPointerExitHandler>(old);
    GameObject* enterObj = FindHandlerObject<IPointerEnterHandler>(target);
    d.pointerEnter = target;
    // Moving between parts of one handler's object is no exit and entry.
    if (exitObj && exitObj == enterObj) return;
    if (exitObj) ExecuteOn<IPointerExitHandler>(exitObj, &IPointerExitHandler::OnPointerExit, d);
    if (enterObj) ExecuteOn<IPointerEnterHandler>(enterObj, &IPointerEnterHandler::OnPointerEnter, d);
}

void Release(PointerState& s, bool canceled) {
    PointerEventData& d = s.data;
    GameObject* press = d.pointerPress.Get();
    ExecuteOn<IPointerUpHandler>(press, &IPointerUpHandler::OnPointerUp, d);
    GameObject* over = d.pointerCurrentRaycast.gameObject.Get();
    GameObject* clickObj = FindHandlerObject<IPointerClickHandler>(over);
    if (!canceled && d.eligibleForClick && press && clickObj == press) {
        float now = float(Runtime::Get().unscaledTime());
        d.clickCount = (d.clickCount > 0 && now - d.clickTime < kDoubleClickTime) ? d.clickCount + 1 : 1;
        d.clickTime = now;
        ExecuteOn<IPointerClickHandler>(press, &IPointerClickHandler::OnPointerClick, d);
    }
    d.eligibleForClick = false;
    d.dragging = false;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    d.pointerDrag = nullptr;
    s.pressed = false;
}

void Press(PointerState& s) {
    PointerEventData& d = s.data;
    if (s.pressed) Release(s, true);  // a press whose release never arrived
    GameObject* over = d.pointerCurrentRaycast.gameObject.Get();
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    d.eligibleForClick = true;
    d.dragging = false;
    d.delta = {};
    d.Reset();
    GameObject* target = ExecuteHierarchy<IPointerDownHandler>(over, &IPointerDownHandler::OnPointerDown, d);
    // An object that only wants clicks or ups still takes the press.
    if (!target) target = FindHandlerObject<IPointerClickHandler>(over);
    if (!target) target = FindHandlerObject<IPointerUpHandler>(over);
    d.pointerPress = target;
    d.rawPointerPress = over;
    d.pointerDrag = FindHandlerObject<IDragHandler>(over);
    s.pressed = true;
}

void Drag(PointerState& s) {
    PointerEventData& d = s.data;
    GameObject* drag = d.pointerDrag.Get();
    if (!drag || !d.IsPointerMoving()) return;
    if (!d.dragging) {
        Vector2 moved = d.position - d.pressPosition;
        float t = float(DragThreshold());
        if (moved.x * moved.x + moved.y * moved.y < t * t) return;
        d.dragging = true;
    }
    ExecuteOn<IDragHandler>(drag, &IDragHandler::OnDrag, d);
}

void ProcessPointer(PointerState& s, Vector2 pos, bool pressed, bool released, bool canceled, bool finger) {
    PointerEventData& d = s.data;
    d.delta = pos - d.position;
    d.position = pos;
    d.pointerId = s.id;
    d.button = PointerEventData::InputButton::Left;
    RaycastFront(pos, d.pointerCurrentRaycast);
    GameObject* over = d.pointerCurrentRaycast.gameObject.Get();
    s.seen = true;
    if (pressed) {
        UpdateHover(d, over);
        Press(s);
    } else if (released) {
        if (s.pressed) Release(s, canceled);
        UpdateHover(d, finger ? nullptr : over);
    } else {
        // A finger is over things only while it is down.
        UpdateHover(d, (finger && !s.pressed) ? nullptr : over);
        if (s.pressed) Drag(s);
    }
}

}  // namespace

EventSystem* EventSystem::current() {
    auto& en = M().enabled;
    for (auto it = en.rbegin(); it != en.rend(); ++it)
        if (LiveBehaviour(*it)) return *it;
    return nullptr;
}

void EventSystem::Awake() {
    ++M().awake;
    Input::Attach();
}

void EventSystem::OnDestroy() { --M().awake; }

void EventSystem::OnEnable() {
    auto& en = M().enabled;
    std::erase(en, this);
    en.push_back(this);
}

void EventSystem::OnDisable() { std::erase(M().enabled, this); }

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    Input::Attach();  // pointers of an earlier world are not this one's
    for (const PointerState& p : M().pointers)
        if (p.id == pointerId) return p.data.pointerCurrentRaycast.isValid();
    return false;
}

void EventSystem::RaycastAll(Vector2 screen, std::vector<RaycastResult>& out) {
    out.clear();
    auto& canvases = M().canvases;
    Canvas::GetSortedCanvases(canvases, true);
    for (Canvas* c : canvases) c->Raycast(screen, out);
}

RaycastResult EventSystem::Raycast(Vector2 screen) {
    RaycastResult hit;
    RaycastFront(screen, hit);
    return hit;
}

void EventSystem::ResetPointers() { M().pointers.clear(); }

void EventSystem::ProcessPointers() {
    Module& m = M();
    if (!DispatchEnabled()) {
        // Pointers are forgotten while the events are stopped; a finger that is still down
        // when they resume is treated as not pressed.
        for (PointerState& p : m.pointers) p.pressed = false;
        return;
    }
    for (PointerState& p : m.pointers) p.seen = false;

    if (Input::mousePresent()) {
        PointerState& s = StateFor(kMousePointer);
        bool down = Input::GetMouseButtonDown(0), up = Input::GetMouseButtonUp(0);
        ProcessPointer(s, Input::mousePosition().XY(), down, up, false, false);
    }
    // Handlers may switch multi-touch off while being called; that only takes effect in the
    // next frame, so the touches read here stay put.
    int n = Input::touchCount();
    for (int i = 0; i < n; ++i) {
        Touch t = Input::GetTouch(i);
        bool began = t.phase == TouchPhase::Began;
        bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        PointerState& s = StateFor(t.fingerId);
        if (began && !s.pressed) s.data.position = t.position;
        ProcessPointer(s, t.position, began, ended, t.phase == TouchPhase::Canceled, true);
    }
    // Fingers that vanished without a lift (multi-touch switched off, a new world) are
    // released without a click; lifted fingers are done.
    for (PointerState& p : m.pointers)
        if (p.id >= 0 && !p.seen && p.pressed) {
            Release(p, true);
            UpdateHover(p.data, nullptr);
        }
    std::erase_if(m.pointers, [](const PointerState& p) { return p.id >= 0 && (!p.seen || !p.pressed); });
}

}  // namespace Engine
