/*
 * Drives the world one frame at a time: Step advances and publishes the clock, runs component
 * calls, hooks, coroutines and delayed calls in a fixed order, then releases destroyed objects and
 * performs a requested scene load before the render hooks. Components sit in a flat registry where
 * a removed entry turns null until the destroy pass closes the gaps. Destruction has two stages:
 * marking ends the object's timed work at once, finalizing makes the last calls and unlinks it.
 * Callbacks can add or remove work while a list is being walked, so many list changes are deferred
 * to the end of a pass.
 */
#include "engine/core/Runtime.h"
#include "engine/core/FrameBarrier.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/platform/Application.h"

namespace Engine {
namespace {

// Game time is a sum of frame deltas in double precision; a wait of 0.2 s must resume in
// the twelfth frame of 1/60 s even though the sum comes out a hair below 0.2.
constexpr double kTimeEpsilon = 1e-6;

Runtime*& Instance() {
    static Runtime* instance = nullptr;
    return instance;
}

}  // namespace

Runtime& Runtime::Get() {
    Runtime*& rt = Instance();
    if (!rt) rt = new Runtime();
    return *rt;
}

void Runtime::Reset() {
    Runtime*& rt = Instance();
    if (rt) {
        // Shutdown runs while the old instance is still current, so OnDisable and OnDestroy code
        // calling Get reaches the dying world instead of creating another.
        rt->Shutdown();
        delete rt;
    }
    rt = new Runtime();
}

Runtime::Runtime() {
    // The application's background state (window minimised, a full-screen ad or the browser
    // over the game) stops game time and reaches every component.
    m_backgroundListener = Application::AddStateListener([this](bool background) { SetInBackground(background); });
    // Read directly, so a runtime created while the application is already in the background
    // starts with game time stopped.
    m_inBackground = Application::isInBackground();
    // A fresh world starts its published clock at zero too.
    FrameBarrier::Publish({}, false);
}

Runtime::~Runtime() { Application::RemoveStateListener(m_backgroundListener); }

void Runtime::Shutdown() {
    std::vector<GameObject*> roots;
    for (auto* scene : loadedScenes())
        for (auto& r : scene->roots) roots.push_back(r.get());
    for (GameObject* r : roots) MarkDestroyed(r);
    // Objects go first, so their last calls still find the hooks, delayed calls and event
    // listeners in place.
    ProcessDestroyQueue();
    for (auto& r : m_coroutines)
        if (r->handle) {
            // The record holds a bare handle, so a frame that is still suspended must be freed by
            // hand.
            r->handle.destroy();
            r->handle = {};
        }
    m_coroutines.clear();
    m_invokes.clear();
    m_newInvokes.clear();
    m_hooks.clear();
    m_addedHooks.clear();
    sceneLoaded.Clear();
    activeSceneChanged.Clear();
}

// ---------------------------------------------------------------------------------- frame

void Runtime::Step(double realDelta) {
    if (realDelta < 0) realDelta = 0;
    m_inFrame = true;
    // The first frame ignores its delta and runs at time 0 with index 0. Three steps of 0.5 s at
    // normal scale therefore end at time 1.0 and frame 2.
    if (m_framesRun > 0) {
        m_unscaledDeltaTime = realDelta;
        m_unscaledTime += realDelta;
        // With a delta of 0.1 and a time scale of 0.5, game time gains 0.05 while unscaled time
        // gains 0.1. In the background only unscaled time moves.
        m_deltaTime = m_inBackground ? 0.0 : realDelta * double(m_timeScale);
        m_time += m_deltaTime;
        ++m_frameCount;
    } else {
        m_unscaledDeltaTime = m_deltaTime = 0;
        m_frameCount = 0;
    }
    ++m_framesRun;
    // Other threads see this frame's clock from here on, and catch up with it before any
    // component runs (see FrameBarrier).
    FrameBarrier::Publish({m_time, m_unscaledTime, m_frameCount}, true);

    RunPendingStarts();
    RunHooks(FramePhase::Input);
    RunUpdates(false);
    RunSequences();
    RunInvokes();
    RunHooks(FramePhase::Tweens);
    RunUpdates(true);
    ProcessDestroyQueue();
    // A requested load waits until the frame's updates, coroutines and delayed calls are done, so
    // the old scene is not torn down under its own callbacks.
    if (m_pendingSceneLoad) {
        int def = *m_pendingSceneLoad;
        // Cleared before loading, so a request made by the scene builder or a load listener stays
        // pending for the next frame.
        m_pendingSceneLoad.reset();
        LoadSceneByIndex(def);
    }
    RunHooks(FramePhase::Render);
    m_inFrame = false;
}

void Runtime::RunFrames(int frames, double realDelta) {
    for (int i = 0; i < frames; ++i) Step(realDelta);
}

void Runtime::RunFor(double seconds, double realDelta) {
    // Game time must be able to advance: with a zero delta, a zero time scale or the application
    // in the background, the loop below does not reach its end. For 0.2 s at 1/60 s, the tolerance
    // stops it after twelve advancing frames instead of thirteen.
    double end = m_time + seconds - kTimeEpsilon;
    // The zero-delta first frame is spent here, before the loop starts counting time.
    if (m_framesRun == 0) Step(realDelta);
    while (m_time < end) Step(realDelta);
}

void Runtime::SetInBackground(bool background) {
    if (background == m_inBackground) return;
    m_inBackground = background;
    size_t n = m_registry.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = m_registry[i];
        // The pause calls all come before the first focus call, which carries the opposite value:
        // entering the background gives OnApplicationPause(true), then OnApplicationFocus(false).
        if (c && !c->IsDestroyed() && c->m_enableNotified) c->OnApplicationPause(background);
    }
    for (size_t i = 0; i < n && i < m_registry.size(); ++i) {
        Component* c = m_registry[i];
        if (c && !c->IsDestroyed() && c->m_enableNotified) c->OnApplicationFocus(!background);
    }
}

int Runtime::AddPhaseHook(FramePhase phase, std::function<void()> hook, int order) {
    Hook h{++m_nextHookId, phase, order, std::move(hook), false};
    // A hook added by a running hook joins when the running pass ends: inserting now could
    // move the very function that is running, or run the new hook twice in this frame.
    if (m_hookDepth > 0)
        m_addedHooks.push_back(std::move(h));
    else
        InsertHook(std::move(h));
    return m_nextHookId;
}

void Runtime::InsertHook(Hook h) {
    // Keeps the list sorted by phase, then order, with equals in order of registration: adding
    // order 0 to a phase holding 0, 0, 5 puts the new hook third.
    auto pos = std::upper_bound(m_hooks.begin(), m_hooks.end(), h, [](const Hook& a, const Hook& b) {
        return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
    });
    m_hooks.insert(pos, std::move(h));
}

void Runtime::RemovePhaseHook(int id) {
    // A hook still waiting to join is not being called from this list, so it can be erased even in
    // the middle of a pass.
    std::erase_if(m_addedHooks, [id](const Hook& h) { return h.id == id; });
    if (m_hookDepth == 0) {
        std::erase_if(m_hooks, [id](const Hook& h) { return h.id == id; });
        return;
    }
    // Removed while hooks run: it stops being called at once and is erased after the pass,
    // so no function is destroyed while it may still be running.
    for (Hook& h : m_hooks)
        if (h.id == id) h.dead = m_hooksDirty = true;
}

void Runtime::RunHooks(FramePhase phase) {
    ++m_hookDepth;
    for (size_t i = 0; i < m_hooks.size(); ++i)
        if (m_hooks[i].phase == phase && !m_hooks[i].dead) m_hooks[i].fn();
    // Passes can nest when a hook runs a frame itself. Only the outermost one may edit the list,
    // because an outer loop is still inside one of its functions.
    if (--m_hookDepth > 0) return;
    if (m_hooksDirty) {
        std::erase_if(m_hooks, [](const Hook& h) { return h.dead; });
        m_hooksDirty = false;
    }
    // A hook added during the input pass joins here: one for the render phase still runs this
    // frame, one for the input phase waits for the next.
    if (!m_addedHooks.empty()) {
        for (Hook& h : m_addedHooks) InsertHook(std::move(h));
        m_addedHooks.clear();
    }
}

void Runtime::RunPendingStarts() {
    // Components enabled by a Start land in the emptied queue and are started in another round of
    // this loop, before the frame goes on.
    while (!m_startQueue.empty()) {
        m_startScratch.swap(m_startQueue);
        for (Component* c : m_startScratch) {
            // Cleared before the checks, so a component that is disabled now can be queued again
            // by its next enable.
            c->m_startQueued = false;
            if (!c->IsDestroyed() && c->m_enableNotified && !c->m_started) {
                // Set before the call, so a component that is disabled and enabled again inside
                // its own Start is not queued a second time.
                c->m_started = true;
                c->Start();
            }
        }
        m_startScratch.clear();
    }
}

void Runtime::RunUpdates(bool late) {
    // The count is taken once, so components added during the pass wait for the next one.
    size_t n = m_registry.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = m_registry[i];
        // A component enabled after this frame's starts has m_started false, so it gets neither
        // Update nor LateUpdate until the next frame has run its Start.
        if (!c || c->IsDestroyed() || !c->m_enableNotified || !c->m_started) continue;
        if (late)
            c->LateUpdate();
        else
            c->Update();
    }
}

// ------------------------------------------------------------------------------ lifecycle

void Runtime::OnObjectCreated(GameObject* go) {
    // Inside a build the object is only listed. Its components wake in EndBuild, in listing order,
    // when the whole tree exists.
    if (m_buildDepth > 0) {
        go->m_building = true;
        m_buildList.push_back(go);
    }
}

void Runtime::OnComponentAdded(Component* c) {
    // The slot is remembered so that FinalizeComponent can clear it without a search.
    c->m_registryIndex = int(m_registry.size());
    m_registry.push_back(c);
    GameObject* go = c->m_gameObject;
    // An object from before the build joins the list as well when it gains a component, so the new
    // component waits like the others.
    if (m_buildDepth > 0 && !go->m_building) {
        go->m_building = true;
        m_buildList.push_back(go);
    }
    if (go->m_building || go->IsDestroyed()) return;
    // Outside a build, Awake and OnEnable have run by the time AddComponent returns, if the object
    // is active.
    if (go->activeInHierarchy()) ActivateComponent(c);
}

void Runtime::BeginBuild() { ++m_buildDepth; }

void Runtime::EndBuild() {
    // Builds nest, and only the outermost end activates anything. An end without a matching begin
    // is ignored.
    if (m_buildDepth == 0 || --m_buildDepth > 0) return;
    std::vector<GameObject*> list;
    list.swap(m_buildList);
    // All flags are cleared before the first Awake, because an Awake may activate another listed
    // object, and ActivateObject ignores objects still marked as building.
    for (GameObject* go : list) go->m_building = false;
    for (GameObject* go : list) {
        if (go->IsDestroyed() || !go->activeInHierarchy()) continue;
        // The size is read again on each turn, since an Awake may add components. Those already
        // awake and enabled are passed over by their own flags.
        for (size_t i = 0; i < go->m_components.size(); ++i) {
            ActivateComponent(go->m_components[i].get());
            if (!go->activeInHierarchy()) break;
        }
    }
}

// Wakes the object's own components before its children. Each call may deactivate the object
// again, so its state is checked after every step and the walk stops once it is off.
void Runtime::ActivateObject(GameObject* go) {
    if (go->m_building || go->IsDestroyed()) return;
    for (size_t i = 0; i < go->m_components.size(); ++i) {
        ActivateComponent(go->m_components[i].get());
        if (!go->activeInHierarchy()) return;
    }
    for (size_t i = 0; i < go->m_children.size(); ++i) {
        GameObject* child = go->m_children[i].get();
        // A child switched off by its own flag keeps its whole subtree asleep.
        if (child->m_activeSelf) ActivateObject(child);
        if (!go->activeInHierarchy()) return;
    }
}

void Runtime::DeactivateObject(GameObject* go) {
    if (go->m_building) return;
    for (size_t i = 0; i < go->m_components.size(); ++i) {
        Component* c = go->m_components[i].get();
        // Coroutines end for good here and do not resume on reactivation. Delayed calls are left
        // alone, so they still fire while the object is inactive.
        StopAllCoroutines(c);
        DisableComponent(c);
    }
    for (size_t i = 0; i < go->m_children.size(); ++i) {
        GameObject* child = go->m_children[i].get();
        // A child whose own flag is off was already inactive, so its subtree needs no calls.
        if (child->m_activeSelf) DeactivateObject(child);
    }
}

void Runtime::ActivateComponent(Component* c) {
    if (c->IsDestroyed()) return;
    if (!c->m_awoken) {
        // Set before the call so that a nested activation cannot run Awake twice. Awake runs even
        // when the component itself is disabled; only OnEnable depends on m_enabled.
        c->m_awoken = true;
        c->Awake();
        // Awake may have destroyed the component or switched its object off, and then OnEnable
        // must not follow.
        if (c->IsDestroyed() || !c->m_gameObject->activeInHierarchy()) return;
    }
    if (c->m_enabled) EnableComponent(c);
}

void Runtime::EnableComponent(Component* c) {
    if (c->m_enableNotified || c->IsDestroyed()) return;
    // Set first, so that disabling the component from inside its OnEnable finds the flag and sends
    // the matching OnDisable.
    c->m_enableNotified = true;
    c->OnEnable();
    // Start is queued, not called, and only once in a component's life. RunPendingStarts checks
    // again whether it is still enabled.
    if (!c->m_started && !c->m_startQueued && !c->IsDestroyed()) {
        c->m_startQueued = true;
        m_startQueue.push_back(c);
    }
}

void Runtime::DisableComponent(Component* c) {
    if (!c->m_enableNotified) return;
    c->m_enableNotified = false;
    c->OnDisable();
}

void Runtime::MarkDestroyed(Object* o) {
    if (o->m_destroyed) return;
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        MarkGameObjectDestroyed(go);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
        MarkComponentDestroyed(c);
    } else {
        o->m_destroyed = true;
    }
    // The queue's shared reference keeps the object alive until the destroy pass, even if its
    // parent is released first.
    if (auto sp = o->weak_from_this().lock()) m_destroyQueue.push_back(std::move(sp));
}

// Flags the whole subtree at once, so handles to descendants read empty immediately. The
// descendants are not queued; they are finalized through this object.
void Runtime::MarkGameObjectDestroyed(GameObject* go) {
    if (go->m_destroyed) return;
    go->m_destroyed = true;
    for (auto& c : go->m_components) MarkComponentDestroyed(c.get());
    for (auto& child : go->m_children) MarkGameObjectDestroyed(child.get());
}

void Runtime::MarkComponentDestroyed(Component* c) {
    if (c->m_destroyed) return;
    c->m_destroyed = true;
    StopAllCoroutines(c);
    CancelInvokes(c, nullptr);
}

void Runtime::FinalizeComponent(Component* c) {
    // A component can be reached twice, through its own Destroy and through its object's; the -2
    // mark lets the last calls run once.
    if (c->m_registryIndex == -2) return;  // already finalized
    if (c->m_enableNotified) {
        c->m_enableNotified = false;
        c->OnDisable();
    }
    // A component that never woke gets no OnDestroy.
    if (c->m_awoken) c->OnDestroy();
    StopAllCoroutines(c);
    // OnDisable and OnDestroy may have scheduled calls again, and those records hold a raw pointer
    // to a component about to be freed.
    CancelInvokes(c, nullptr);
    if (c->m_registryIndex >= 0 && size_t(c->m_registryIndex) < m_registry.size() &&
        m_registry[size_t(c->m_registryIndex)] == c) {
        // The slot is emptied, not erased, so the other components keep their indices until
        // CompactRegistry runs.
        m_registry[size_t(c->m_registryIndex)] = nullptr;
        ++m_registryHoles;
    }
    c->m_registryIndex = -2;
    if (c->m_startQueued) {
        // The start queue holds raw pointers, so the entry must go before the memory does.
        std::erase(m_startQueue, c);
        c->m_startQueued = false;
    }
}

// Finalizes own components first, then the children. Only the top object is unlinked; descendants
// stay attached and are released along with it.
void Runtime::FinalizeGameObject(GameObject* go, bool detach) {
    for (size_t i = 0; i < go->m_components.size(); ++i) FinalizeComponent(go->m_components[i].get());
    for (size_t i = 0; i < go->m_children.size(); ++i) FinalizeGameObject(go->m_children[i].get(), false);
    if (!detach) return;
    auto& list = go->m_parent ? go->m_parent->m_children : go->scene()->roots;
    auto it = std::find_if(list.begin(), list.end(), [go](auto& p) { return p.get() == go; });
    // This may drop the tree's owning reference; the object lives on through the one in the
    // destroy queue.
    if (it != list.end()) list.erase(it);
}

void Runtime::ProcessDestroyQueue() {
    while (!m_destroyQueue.empty()) {
        std::vector<std::shared_ptr<Object>> queue;
        // OnDisable and OnDestroy may destroy further objects. These go into the emptied member
        // queue and are handled in another round, so nothing is left over for the next frame.
        queue.swap(m_destroyQueue);
        for (auto& o : queue) {
            if (auto* go = dynamic_cast<GameObject*>(o.get())) {
                // An object already taken out of its parent's list has been finalized with it.
                bool attached = go->m_parent ? std::any_of(go->m_parent->m_children.begin(),
                                                           go->m_parent->m_children.end(),
                                                           [go](auto& p) { return p.get() == go; })
                                             : true;
                if (attached) FinalizeGameObject(go, true);
            } else if (auto* c = dynamic_cast<Component*>(o.get())) {
                FinalizeComponent(c);
                if (GameObject* owner = c->m_gameObject)
                    std::erase_if(owner->m_components, [c](auto& p) { return p.get() == c; });
            }
        }
    }
    CompactRegistry();
}

void Runtime::CompactRegistry() {
    if (m_registryHoles == 0) return;
    size_t w = 0;
    // Closes the gaps in place and keeps the order, so update order does not change: A, null, B
    // becomes A, B, and the index stored in B drops from 2 to 1.
    for (size_t r = 0; r < m_registry.size(); ++r) {
        if (!m_registry[r]) continue;
        m_registry[w] = m_registry[r];
        m_registry[w]->m_registryIndex = int(w);
        ++w;
    }
    m_registry.resize(w);
    m_registryHoles = 0;
}

void Runtime::ForEachObject(const std::function<void(GameObject*)>& fn) const {
    std::function<void(GameObject*)> walk = [&](GameObject* go) {
        // Visits a parent before its children, including inactive and destroyed objects, which
        // callers must filter out.
        fn(go);
        for (size_t i = 0; i < go->m_children.size(); ++i) walk(go->m_children[i].get());
    };
    // The active scene is walked before the surviving one, so a search that keeps its first match
    // prefers the active scene.
    for (auto* scene : loadedScenes())
        for (size_t i = 0; i < scene->roots.size(); ++i) walk(scene->roots[i].get());
}

// --------------------------------------------------------------------------------- scenes

void Runtime::RegisterScene(int buildIndex, std::string name, std::function<void()> build) {
    for (auto& d : m_sceneDefs)
        if (d.buildIndex == buildIndex) {
            // Replacing in place keeps positions in the list stable, which matters because
            // m_pendingSceneLoad stores a position.
            d.name = std::move(name);
            d.build = std::move(build);
            return;
        }
    m_sceneDefs.push_back({buildIndex, std::move(name), std::move(build)});
}

bool Runtime::HasScene(int buildIndex) const {
    return std::any_of(m_sceneDefs.begin(), m_sceneDefs.end(), [&](auto& d) { return d.buildIndex == buildIndex; });
}

namespace {
// Returns the position in the list, not the build index, or -1. With duplicate names the first
// registered wins.
template <class Defs, class Pred>
int FindDef(const Defs& defs, Pred pred) {
    for (size_t i = 0; i < defs.size(); ++i)
        if (pred(defs[i])) return int(i);
    return -1;
}
}  // namespace

bool Runtime::RequestLoadScene(int buildIndex) {
    int i = FindDef(m_sceneDefs, [&](auto& d) { return d.buildIndex == buildIndex; });
    if (i < 0) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: it is not registered");
        return false;
    }
    // Only one request is kept: a later one in the same frame replaces it.
    m_pendingSceneLoad = i;
    return true;
}

bool Runtime::RequestLoadScene(const std::string& name) {
    int i = FindDef(m_sceneDefs, [&](auto& d) { return d.name == name; });
    if (i < 0) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded: it is not registered");
        return false;
    }
    m_pendingSceneLoad = i;
    return true;
}

// Loads inside the caller's own call, without waiting for the end of the frame. An unknown scene
// returns false and logs nothing.
bool Runtime::LoadSceneNow(int buildIndex) {
    int i = FindDef(m_sceneDefs, [&](auto& d) { return d.buildIndex == buildIndex; });
    return i >= 0 && LoadSceneByIndex(i);
}

bool Runtime::LoadSceneNow(const std::string& name) {
    int i = FindDef(m_sceneDefs, [&](auto& d) { return d.name == name; });
    return i >= 0 && LoadSceneByIndex(i);
}

Scene Runtime::activeScene() const {
    if (!m_activeScene) return {};
    return {m_activeScene->name, m_activeScene->buildIndex, m_activeScene->handle};
}

std::vector<SceneData*> Runtime::loadedScenes() const {
    std::vector<SceneData*> out;
    if (m_activeScene) out.push_back(m_activeScene.get());
    if (m_dontDestroyScene) out.push_back(m_dontDestroyScene.get());
    return out;
}

void Runtime::DestroySceneNow(SceneData* scene) {
    std::vector<GameObject*> roots;
    for (auto& r : scene->roots) roots.push_back(r.get());
    for (GameObject* r : roots) MarkDestroyed(r);
    // This empties the whole queue, so objects destroyed earlier in other scenes are released now
    // as well.
    ProcessDestroyQueue();
}

bool Runtime::LoadSceneByIndex(int defIndex) {
    SceneDef def = m_sceneDefs[size_t(defIndex)];  // a copy: the builder may register scenes
    // Taken by value before the teardown, because activeSceneChanged needs the old scene's name
    // and handle after its data is gone.
    Scene old = activeScene();
    if (m_activeScene) DestroySceneNow(m_activeScene.get());
    m_activeScene = std::make_shared<SceneData>();
    m_activeScene->name = def.name;
    m_activeScene->buildIndex = def.buildIndex;
    m_activeScene->handle = ++m_nextSceneHandle;
    // Between these two calls components are only collected, so an Awake can already find objects
    // that the builder creates later.
    BeginBuild();
    if (def.build) def.build();
    EndBuild();
    Scene now = activeScene();
    // Listeners run after the new objects' Awake and OnEnable. In a load made by Step, their Start
    // comes at the beginning of the next frame.
    activeSceneChanged.Invoke(old, now);
    sceneLoaded.Invoke(now, LoadSceneMode::Single);
    return true;
}

void Runtime::DontDestroyOnLoad(GameObject* go) {
    while (go->m_parent) go = go->m_parent;
    if (!m_dontDestroyScene) {
        m_dontDestroyScene = std::make_shared<SceneData>();
        m_dontDestroyScene->name = "DontDestroyOnLoad";
        m_dontDestroyScene->handle = ++m_nextSceneHandle;
    }
    SceneData* from = go->m_scene;
    if (!from || from == m_dontDestroyScene.get()) return;
    auto it = std::find_if(from->roots.begin(), from->roots.end(), [go](auto& p) { return p.get() == go; });
    if (it == from->roots.end()) return;
    // Only ownership moves to the other list, with no lifecycle calls. A later load destroys just
    // the active scene's roots, so the object survives it.
    m_dontDestroyScene->roots.push_back(std::move(*it));
    from->roots.erase(it);
    go->m_scene = m_dontDestroyScene.get();
}

// ---------------------------------------------------------------------- timed sequences

CoroutineHandle Runtime::StartCoroutine(Component* owner, Coroutine routine) {
    if (!routine) return {};
    if (owner->IsDestroyed() || !owner->m_gameObject || !owner->m_gameObject->activeInHierarchy()) {
        Debug::LogWarning("Coroutine couldn't be started because the game object '" +
                          (owner->m_gameObject ? owner->m_gameObject->name : std::string("?")) + "' is inactive!");
        return {};
    }
    // The record takes over the coroutine frame, and the first stretch runs before this returns.
    // The handle may therefore name a coroutine that has already finished.
    CoroutineRecord* r = StartRecord(owner, routine.Release(), nullptr);
    return CoroutineHandle{r->id};
}

CoroutineRecord* Runtime::StartRecord(Component* owner, Coroutine::HandleType h, CoroutineRecord* parent) {
    auto rec = std::make_unique<CoroutineRecord>();
    CoroutineRecord* r = rec.get();
    r->id = ++m_nextCoroutineId;
    r->owner = owner;
    r->handle = h;
    r->parent = parent;
    // Linked before ResumeRecord, which already runs the routine's code.
    h.promise().record = r;
    // Each record is allocated on its own, so r stays valid when coroutines started from the
    // routine make the vector grow.
    m_coroutines.push_back(std::move(rec));
    ResumeRecord(r);
    return r;
}

void Runtime::ResumeRecord(CoroutineRecord* r) {
    r->wait = WaitKind::None;
    r->until = nullptr;
    r->running = true;
    r->handle.resume();
    r->running = false;
    // A coroutine frame must not be destroyed while its code runs. StopRecord only sets the flag
    // in that case, and the frame is freed here once control has come back.
    if (r->stopped) {
        if (r->handle) {
            r->handle.destroy();
            r->handle = {};
        }
        r->finished = true;
    } else if (r->handle.done()) {
        FinishRecord(r);
    }
}

void Runtime::FinishRecord(CoroutineRecord* r) {
    r->finished = true;
    r->handle.destroy();
    r->handle = {};
    CoroutineRecord* p = r->parent;
    r->parent = nullptr;
    // The parent goes on in the same frame in which its child ended, provided it is still waiting
    // for this very child.
    if (p && !p->stopped && !p->finished && p->wait == WaitKind::Child && p->child == r) {
        p->child = nullptr;
        ResumeRecord(p);
    }
}

void Runtime::StopRecord(CoroutineRecord* r) {
    if (r->finished || r->stopped) return;
    r->stopped = true;
    if (r->child) {
        // The link is cut first, so the child being stopped no longer points back at a parent that
        // is ending too.
        r->child->parent = nullptr;
        StopRecord(r->child);
        r->child = nullptr;
    }
    // A suspended coroutine can be freed at once; a running one is left for ResumeRecord to clean
    // up.
    if (!r->running) {
        if (r->handle) {
            r->handle.destroy();
            r->handle = {};
        }
        r->finished = true;
    }
}

void Runtime::StopCoroutine(uint64_t id) {
    for (size_t i = 0; i < m_coroutines.size(); ++i)
        if (m_coroutines[i]->id == id) {
            StopRecord(m_coroutines[i].get());
            return;
        }
}

void Runtime::StopAllCoroutines(Component* owner) {
    for (size_t i = 0; i < m_coroutines.size(); ++i) {
        CoroutineRecord* r = m_coroutines[i].get();
        if (r->owner == owner) StopRecord(r);
    }
}

bool Runtime::IsCoroutineRunning(uint64_t id) const {
    for (auto& r : m_coroutines)
        if (r->id == id) return !r->finished && !r->stopped;
    return false;
}

bool Runtime::WaitOver(const CoroutineRecord& r) const {
    // A wait begun in frame 5 cannot end before frame 6, however short it is.
    if (m_frameCount <= r.awaitFrame) return false;
    switch (r.wait) {
        case WaitKind::GameTime: return m_time + kTimeEpsilon >= r.target;
        // Unscaled time keeps moving in the background and ignores the time scale, so these waits
        // end even while game time stands still.
        case WaitKind::RealTime: return m_unscaledTime + kTimeEpsilon >= r.target;
        case WaitKind::NextFrame: return true;
        case WaitKind::Until: return r.until && (*r.until)();
        default: return false;
    }
}

void Runtime::RunSequences() {
    m_iteratingCoroutines = true;
    // Coroutines started during the pass lie beyond n; their first stretch has already run in
    // StartRecord.
    size_t n = m_coroutines.size();
    for (size_t i = 0; i < n; ++i) {
        CoroutineRecord* r = m_coroutines[i].get();
        if (r->finished || r->stopped || r->running) continue;
        // A coroutine waiting for a child is resumed by FinishRecord, not by polling.
        if (r->wait == WaitKind::None || r->wait == WaitKind::Child) continue;
        if (WaitOver(*r)) ResumeRecord(r);
    }
    m_iteratingCoroutines = false;
    // Records are erased only after the loop, so its indices stay valid while coroutines finish or
    // stop.
    std::erase_if(m_coroutines, [](const std::unique_ptr<CoroutineRecord>& r) { return r->finished; });
}

// ---------------------------------------------------------------------------- delayed calls

void Runtime::ScheduleInvoke(Component* owner, MethodKey key, void (*call)(Component*, const MethodKey&), float delay,
                             float repeat) {
    // A call never runs in the frame that scheduled it, even with zero delay. Before the first
    // frame the value -1 lets it run in frame 0.
    InvokeRecord rec{owner, key, call, m_time + double(delay), double(repeat),
                     m_framesRun == 0 ? -1 : m_frameCount, false};
    (m_iteratingInvokes ? m_newInvokes : m_invokes).push_back(std::move(rec));
}

void Runtime::CancelInvokes(Component* owner, const MethodKey* key) {
    // Records are only marked, since RunInvokes may be walking the list; it erases them after its
    // pass. A null key matches all calls of the owner.
    for (auto* list : {&m_invokes, &m_newInvokes})
        for (auto& r : *list)
            if (r.owner == owner && (!key || r.key == *key)) r.dead = true;
}

bool Runtime::IsInvoking(const Component* owner, const MethodKey* key) const {
    for (auto* list : {&m_invokes, &m_newInvokes})
        for (auto& r : *list)
            if (!r.dead && r.owner == owner && (!key || r.key == *key)) return true;
    return false;
}

void Runtime::RunInvokes() {
    m_iteratingInvokes = true;
    for (size_t i = 0; i < m_invokes.size(); ++i) {
        InvokeRecord& r = m_invokes[i];
        if (r.dead || m_frameCount <= r.frame || m_time + kTimeEpsilon < r.due) continue;
        if (r.repeat > 0) {
            // The next due time counts from the previous one, not from now, so lateness does not
            // add up: due at 1.0 with a repeat of 0.5 and called at 1.01, it is next due at 1.5.
            r.due += r.repeat;
            // Limits a repeating call to once per frame; after a long frame the missed calls are
            // made up one frame at a time.
            r.frame = m_frameCount;
        } else {
            // Marked before the call, so inside it IsInvoking no longer counts this record and the
            // method can schedule itself anew.
            r.dead = true;
        }
        // New calls scheduled from here go to m_newInvokes, so `r` stays valid.
        r.call(r.owner, r.key);
    }
    m_iteratingInvokes = false;
    std::erase_if(m_invokes, [](const InvokeRecord& r) { return r.dead; });
    // Calls scheduled during the pass join now and get their first chance in the next frame.
    for (auto& r : m_newInvokes) m_invokes.push_back(std::move(r));
    m_newInvokes.clear();
}

}  // namespace Engine
