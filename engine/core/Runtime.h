#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Coroutine.h"
#include "engine/core/SmallPool.h"
#include "engine/core/MethodKey.h"

namespace Engine {

class Component;
class GameObject;
class Object;

// The steps of a frame that subsystems outside the core take part in. Hooks of one phase
// run in the order of their `order`, then of registration.
enum class FramePhase { Input, Tweens, Render };

// The objects of one loaded scene.
class SceneData {
public:
    std::string name;
    int buildIndex = -1;
    int handle = 0;
    std::vector<std::shared_ptr<GameObject>> roots;
};

// A scene as its users see it: a value naming a loaded (or the survivors') scene.
struct Scene {
    std::string name;
    int buildIndex = -1;
    int handle = 0;
    bool IsValid() const { return handle != 0; }
    bool operator==(const Scene& o) const { return handle == o.handle; }
};

enum class LoadSceneMode { Single, Additive };

enum class WaitKind : uint8_t { None, GameTime, RealTime, NextFrame, Until, Child };

struct CoroutineRecord {
    static void* operator new(std::size_t bytes) { return SmallPool::Allocate(bytes); }
    static void operator delete(void* p) noexcept { SmallPool::Free(p); }
    uint64_t id = 0;
    Component* owner = nullptr;
    Coroutine::HandleType handle;
    WaitKind wait = WaitKind::None;
    double target = 0;
    int64_t awaitFrame = 0;
    const std::function<bool()>* until = nullptr;
    CoroutineRecord* child = nullptr;
    CoroutineRecord* parent = nullptr;
    bool running = false;
    bool stopped = false;
    bool finished = false;
};

// The world: every scene and object, the clock, the timed sequences and delayed calls, and
// the frame loop that drives them. One per process; tests start each case from Reset().
//
// A frame runs, in order: pending Start calls; input and pointer events; Update; sequences
// whose wait is over and delayed calls that are due; tweens; LateUpdate; deferred
// destruction; scene loads requested during the frame; rendering.
class Runtime {
public:
    static Runtime& Get();
    // Destroys every object (with their disable and destroy calls), forgets scenes, hooks,
    // sequences and the clock. Registered scene builders are forgotten too.
    static void Reset();

    // One frame of `realDelta` seconds of real time. The first frame of a run is at time 0.
    void Step(double realDelta);
    void RunFrames(int frames, double realDelta);
    // Runs frames of `realDelta` until game time has advanced by at least `seconds`.
    void RunFor(double seconds, double realDelta = 1.0 / 60.0);

    // Clock.
    double time() const { return m_time; }
    double deltaTime() const { return m_deltaTime; }
    double unscaledTime() const { return m_unscaledTime; }
    double unscaledDeltaTime() const { return m_unscaledDeltaTime; }
    double realtimeSinceStartup() const { return m_unscaledTime; }
    float timeScale() const { return m_timeScale; }
    void SetTimeScale(float scale) { m_timeScale = scale < 0 ? 0 : scale; }
    // Index of the current frame: 0 during the first frame.
    int64_t frameCount() const { return m_frameCount; }
    bool inBackground() const { return m_inBackground; }
    void SetInBackground(bool background);

    int AddPhaseHook(FramePhase phase, std::function<void()> hook, int order = 0);
    void RemovePhaseHook(int id);

    // Scenes.
    void RegisterScene(int buildIndex, std::string name, std::function<void()> build);
    bool HasScene(int buildIndex) const;
    int sceneCountInBuildSettings() const { return int(m_sceneDefs.size()); }
    // Requests a load at the scene step of the current frame (or the next frame, outside one).
    bool RequestLoadScene(int buildIndex);
    bool RequestLoadScene(const std::string& name);
    // Loads at once: for start-up and tests.
    bool LoadSceneNow(int buildIndex);
    bool LoadSceneNow(const std::string& name);
    Scene activeScene() const;
    SceneData* activeSceneData() const { return m_activeScene.get(); }
    SceneData* dontDestroySceneData() const { return m_dontDestroyScene.get(); }
    std::vector<SceneData*> loadedScenes() const;
    Action<Scene, LoadSceneMode> sceneLoaded;
    Action<Scene, Scene> activeSceneChanged;

    // Prefab and scene builds: objects created between these calls get their lifecycle calls
    // only when the outermost build ends, so that their fields can be wired first.
    void BeginBuild();
    void EndBuild();
    bool building() const { return m_buildDepth > 0; }

    // Every object in hierarchy order, active or not (roots of all scenes, then depth first).
    void ForEachObject(const std::function<void(GameObject*)>& fn) const;

    uint64_t NextInstanceId() { return ++m_nextInstanceId; }

private:
    friend class Object;
    friend class GameObject;
    friend class Component;
    friend class Coroutine;
    friend struct CoroutineHandle;
    friend struct WaitForSeconds;
    friend struct WaitForSecondsRealtime;
    friend struct NextFrame;
    friend struct WaitUntil;
    friend struct WaitWhile;
    friend struct Coroutine::promise_type;

    Runtime();
    ~Runtime();
    void Shutdown();

    // Lifecycle.
    void OnObjectCreated(GameObject* go);
    void OnComponentAdded(Component* c);
    void ActivateObject(GameObject* go);      // go became active in hierarchy
    void DeactivateObject(GameObject* go);    // go stopped being active in hierarchy
    void ActivateComponent(Component* c);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void MarkDestroyed(Object* o);
    void MarkGameObjectDestroyed(GameObject* go);
    void MarkComponentDestroyed(Component* c);
    void FinalizeGameObject(GameObject* go, bool detach);
    void FinalizeComponent(Component* c);
    void ProcessDestroyQueue();
    void RunPendingStarts();
    void RunUpdates(bool late);
    void RunHooks(FramePhase phase);
    void DontDestroyOnLoad(GameObject* go);
    void DestroySceneNow(SceneData* scene);
    bool LoadSceneByIndex(int defIndex);
    void CompactRegistry();

    // Sequences and delayed calls.
    CoroutineHandle StartCoroutine(Component* owner, Coroutine routine);
    CoroutineRecord* StartRecord(Component* owner, Coroutine::HandleType h, CoroutineRecord* parent);
    void ResumeRecord(CoroutineRecord* r);
    void FinishRecord(CoroutineRecord* r);
    void StopRecord(CoroutineRecord* r);
    void StopCoroutine(uint64_t id);
    void StopAllCoroutines(Component* owner);
    bool IsCoroutineRunning(uint64_t id) const;
    CoroutineRecord* CurrentRecord(Coroutine::HandleType h) const;
    void RunSequences();
    void RunInvokes();
    void ScheduleInvoke(Component* owner, MethodKey key, void (*call)(Component*, const MethodKey&), float delay,
                        float repeat);
    void CancelInvokes(Component* owner, const MethodKey* key);
    bool IsInvoking(const Component* owner, const MethodKey* key) const;
    bool WaitOver(const CoroutineRecord& r) const;

    struct SceneDef {
        int buildIndex;
        std::string name;
        std::function<void()> build;
    };
    struct Hook {
        int id;
        FramePhase phase;
        int order;
        std::function<void()> fn;
        bool dead;  // removed while hooks were running; erased after the pass
    };
    void InsertHook(Hook h);
    struct InvokeRecord {
        Component* owner;
        MethodKey key;
        void (*call)(Component*, const MethodKey&);
        double due;
        double repeat;
        int64_t frame;
        bool dead;
    };

    double m_time = 0, m_deltaTime = 0, m_unscaledTime = 0, m_unscaledDeltaTime = 0;
    float m_timeScale = 1;
    int64_t m_frameCount = 0;
    int64_t m_framesRun = 0;
    bool m_inBackground = false;
    bool m_inFrame = false;
    uint64_t m_nextInstanceId = 0;

    std::vector<SceneDef> m_sceneDefs;
    std::shared_ptr<SceneData> m_activeScene;
    std::shared_ptr<SceneData> m_dontDestroyScene;
    int m_nextSceneHandle = 0;
    std::optional<int> m_pendingSceneLoad;

    std::vector<Component*> m_registry;
    std::vector<Component*> m_startQueue;
    std::vector<Component*> m_startScratch;
    int m_registryHoles = 0;
    std::vector<std::shared_ptr<Object>> m_destroyQueue;
    int m_buildDepth = 0;
    std::vector<GameObject*> m_buildList;

    std::vector<std::unique_ptr<CoroutineRecord>> m_coroutines;
    uint64_t m_nextCoroutineId = 0;
    bool m_iteratingCoroutines = false;
    std::vector<InvokeRecord> m_invokes;
    std::vector<InvokeRecord> m_newInvokes;
    bool m_iteratingInvokes = false;

    std::vector<Hook> m_hooks;
    std::vector<Hook> m_addedHooks;  // added while hooks were running
    int m_hookDepth = 0;
    bool m_hooksDirty = false;
    int m_nextHookId = 0;
    int m_backgroundListener = 0;
};

// The clock as the game reads it.
struct Time {
    static float time() { return float(Runtime::Get().time()); }
    static double timeAsDouble() { return Runtime::Get().time(); }
    static float deltaTime() { return float(Runtime::Get().deltaTime()); }
    static float unscaledTime() { return float(Runtime::Get().unscaledTime()); }
    static float unscaledDeltaTime() { return float(Runtime::Get().unscaledDeltaTime()); }
    static float realtimeSinceStartup() { return float(Runtime::Get().realtimeSinceStartup()); }
    static float timeScale() { return Runtime::Get().timeScale(); }
    static void SetTimeScale(float s) { Runtime::Get().SetTimeScale(s); }
    static int64_t frameCount() { return Runtime::Get().frameCount(); }
};

}  // namespace Engine
