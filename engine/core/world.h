#pragma once
// Engine internals shared by core, time and scene. Not for app code.
#include <coroutine>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/scene/scene.h"
#include "engine/time/routine.h"

namespace engine {

class Engine;

namespace detail {
/// Wires the other modules into a new run (paths, preferences, input, random, hooks).
void InstallModules(Engine& engine);
/// What the run keeps at quit (the preference store).
void SaveOnQuit();
/// What the run keeps when the app goes to the background: unsaved preference changes.
void SaveOnPause();
/// Drops what points into the ending run.
void UninstallModules();
}  // namespace detail

struct SceneRecord {
    int handle = 0;
    std::string name;
    bool loaded = false;
    bool surviving = false;  // the surviving set
    bool prototype = false;  // templates: never woken, never found
    std::vector<Transform*> roots;
};

enum class WaitKind { None, NextFrame, Seconds, SecondsRealtime, Until, While, EndOfFrame, Routine };

struct RoutineState {
    Ref<Component> owner;
    Component* ownerRaw = nullptr;
    std::string name;
    Routine::Handle root;
    std::coroutine_handle<> leaf;
    WaitKind wait = WaitKind::None;
    double waitStart = 0;
    double waitFor = 0;
    std::function<bool()> predicate;
    std::shared_ptr<RoutineState> waitOn;
    int startFrame = 0;
    bool running = false;
    bool done = false;
    bool stopped = false;
    ~RoutineState();
};

struct DelayedCall {
    Ref<Component> owner;
    Component* ownerRaw = nullptr;
    std::string name;
    double due = 0;
    double period = 0;
    bool repeating = false;
    bool cancelled = false;
    uint64_t seq = 0;
    int scheduledFrame = 0;
    std::function<void()> call;
};

struct DelayedDestroy {
    Ref<Object> target;
    double due = 0;
    int scheduledFrame = 0;
};

struct PendingLoad {
    std::string name;
    std::shared_ptr<AsyncOperation> op;
};

/// Per-run state of the engine. One exists while an Engine lives.
struct World {
    static World* current;
    static World& Get();

    // Scenes.
    std::vector<std::unique_ptr<SceneRecord>> scenes;  // index 0 surviving set, 1 prototypes
    SceneRecord* activeScene = nullptr;
    SceneRecord* buildTarget = nullptr;  // scene a builder is filling, if any
    int nextSceneHandle = 1;
    int deferWake = 0;  // > 0 while a scene or template is being built
    std::unique_ptr<PendingLoad> pendingLoad;
    double sceneLoadTime = 0;

    // Objects and per-phase lists (creation order; null entries are compacted away).
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Component*> updateList, lateUpdateList, fixedUpdateList, guiList;
    std::vector<Component*> pendingStart;
    bool listsDirty = false;
    std::vector<Ref<Object>> destroyQueue;
    std::vector<DelayedDestroy> delayedDestroys;

    // Routines and delayed calls.
    std::vector<std::shared_ptr<RoutineState>> routines;
    std::vector<DelayedCall> delayedCalls;
    uint64_t nextCallSeq = 1;

    // Time.
    double time = 0, unscaledTime = 0, realtime = 0, fixedTime = 0, fixedAccumulator = 0;
    float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1, fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int frameCount = 0;
    bool inFixedStep = false;
    bool inFrame = false;
    bool shuttingDown = false;

    World();
    ~World();

    SceneRecord* Surviving() { return scenes[0].get(); }
    SceneRecord* Prototypes() { return scenes[1].get(); }
    SceneRecord* CreationScene() { return buildTarget ? buildTarget : activeScene; }

    // Objects.
    GameObject* NewObject(std::string name, SceneRecord* scene);
    void RegisterComponent(Component* c);
    void SetRoot(Transform* t, SceneRecord* scene);
    void RemoveRoot(Transform* t);
    void SetSceneRecursive(GameObject* go, SceneRecord* scene);
    void UpdateActiveInHierarchy(GameObject* go, bool parentActive);
    /// Wakes and enables everything active under `go` that has not woken yet (hierarchy order).
    void Wake(GameObject* go);
    void WakeComponent(Component* c);
    void Disable(GameObject* go);
    void CallEnable(Component* c);
    void CallDisable(Component* c);

    /// Copies `src`'s tree into `scene` (unattached root, not woken); Refs inside remapped.
    GameObject* Clone(const GameObject* src, SceneRecord* scene);

    Component* CloneComponent(const Component* c, GameObject* into);
    /// Puts `t` in place of the object's transform, keeping placement, parent, children and order.
    void ReplaceTransform(GameObject* go, std::unique_ptr<Transform> t);
    /// A transform of a derived kind (a RectTransform) is copied whole into the clone.
    void CopyTransformKind(const Transform* src, GameObject* into);

    // Destruction.
    void MarkDestroy(Object* o, DestroyReason reason);
    void MarkTree(GameObject* go, DestroyReason reason);
    void RunDestroySteps(Component* c);
    void RunDestroySteps(GameObject* go);
    void FreeObject(GameObject* go);
    /// Runs destroy steps for everything queued (and queued meanwhile), then frees the memory. In the
    /// middle of a phase (`immediate`) the per-phase lists are nulled rather than compacted.
    void FlushDestroyed(bool immediate = false);
    void NullOutDestroyed();
    void Compact();

    // Routines and delayed calls.
    RoutineHandle Start(Component* owner, Routine routine, std::string name);
    void Stop(RoutineState* s);
    void StopRoutinesOf(Component* c);
    void StopRoutinesUnder(GameObject* go);
    void Resume(RoutineState* s);
    void RunRoutines(bool endOfFrame);
    void SweepRoutines();
    void RunDelayedCalls();
    void CancelCalls(Component* c, std::string_view name, bool all);

    // Scenes.
    void PerformLoad(const std::string& name, const std::shared_ptr<AsyncOperation>& op);
    void UnloadScene(SceneRecord* scene);

    // Phases.
    void RunStartPhase();
    void RunUpdatePhase(int which);  // 0 Update, 1 LateUpdate, 2 FixedUpdate, 3 OnGUI
};

/// Logs the exception being handled, naming the component and the step. Call only inside a catch.
void ReportStepException(const Component* c, const char* step);
/// Calls a life-cycle step; an exception is logged and goes no further.
template <class F>
inline void SafeStep(const Component* c, const char* step, F&& fn) {
    try {
        fn();
    } catch (...) {
        ReportStepException(c, step);
    }
}

}  // namespace engine
