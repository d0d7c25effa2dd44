// The Engine, the frame loop and Time.
#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>

#include "engine/core/world.h"
#include "engine/debug/debug.h"
#include "engine/debug/gui.h"
#include "engine/time/time.h"

namespace engine {

namespace {
// Drives the game frame by frame: an Engine owns the current World, and each Step advances its
// clocks and then runs the phases in FramePhase order. A phase does its built-in work on the
// World's component lists, then calls the hooks registered for it. Time reads the same World, so
// its values change as Step and the fixed-step loop write them. MainThread collects actions under
// a mutex, and the MainThreadQueue phase runs them. The Engine must exist before stepping, since
// its constructor creates the World.
Engine* g_engine = nullptr;

struct MainQueue {
    std::mutex mutex;
    std::deque<std::function<void()>> actions;
};
// Built on first use, so code running during static initialisation can reach the queue whatever
// the order of the source files.
MainQueue& Queue() {
    static MainQueue q;
    return q;
}

// Actions left over from an earlier run belong to objects that are gone.
const bool g_queueReset = [] {
    OnNewRun([] {
        std::lock_guard lock(Queue().mutex);
        Queue().actions.clear();
    });
    return true;
}();

// Indexed by the numeric value of FramePhase, so the order here must match the enum.
const char* const kPhaseNames[] = {"Input",       "MainThreadQueue", "WebPolls",   "FixedStep",
                                   "EventSystem", "Start",           "Update",     "DelayedCalls",
                                   "Routines",    "TweensAnimators", "LateUpdate", "Render",
                                   "EndOfFrame",  "Destruction",     "SceneLoad"};
}  // namespace

const char* FramePhaseName(FramePhase phase) {
    return kPhaseNames[static_cast<int>(phase)];
}

// MainThread ------------------------------------------------------------------------------------------
void MainThread::Enqueue(std::function<void()> action) {
    std::lock_guard lock(Queue().mutex);
    Queue().actions.push_back(std::move(action));
}

// A snapshot that other threads can outdate at once. Actions already taken by a running drain are
// not counted.
size_t MainThread::Pending() {
    std::lock_guard lock(Queue().mutex);
    return Queue().actions.size();
}

namespace {
// Swaps the whole queue out under the lock and runs it unlocked, so an action can call Enqueue
// without deadlocking. What it adds waits for the next drain, which keeps a self-queuing action
// from looping forever.
void DrainMainThreadQueue() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(Queue().mutex);
        batch.swap(Queue().actions);
    }
    for (auto& a : batch) {
        // Calling an empty std::function would throw.
        if (!a) continue;
        // Caught per action, so one that throws does not cost the rest of the batch their turn.
        try {
            a();
        } catch (...) {
            ReportStepException(nullptr, "main-thread action");
        }
    }
}
}  // namespace

// Time --------------------------------------------------------------------------------------------------
float Time::deltaTime() {
    // During a fixed step this gives the fixed length, so the same movement code works in both
    // FixedUpdate and Update.
    if (!World::current) return 0;
    World& w = *World::current;
    return w.inFixedStep ? w.fixedDeltaTime : w.deltaTime;
}
float Time::unscaledDeltaTime() {
    return World::current ? World::current->unscaledDeltaTime : 0;
}
float Time::time() {
    return World::current ? static_cast<float>(World::current->time) : 0;
}
double Time::timeAsDouble() {
    return World::current ? World::current->time : 0;
}
float Time::unscaledTime() {
    return World::current ? static_cast<float>(World::current->unscaledTime) : 0;
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(realtimeSinceStartupAsDouble());
}
double Time::realtimeSinceStartupAsDouble() {
    return World::current ? World::current->realtime : 0;
}
float Time::timeSinceLevelLoad() {
    // Subtracted in double before narrowing, which keeps small differences exact late in a long
    // run.
    return World::current ? static_cast<float>(World::current->time - World::current->sceneLoadTime) : 0;
}
int Time::frameCount() {
    return World::current ? World::current->frameCount : 0;
}
float Time::timeScale() {
    return World::current ? World::current->timeScale : 1;
}
void Time::SetTimeScale(float scale) {
    // Negative and NaN scales both become 0. Step has already computed this frame's deltaTime, so
    // a change shows from the next Step.
    if (World::current) World::current->timeScale = std::max(0.0f, scale);
}
float Time::fixedDeltaTime() {
    return World::current ? World::current->fixedDeltaTime : 0.02f;
}
void Time::SetFixedDeltaTime(float seconds) {
    // Zero, negative or NaN is ignored; a zero length would keep the FixedStep loop from ever
    // ending.
    if (World::current && seconds > 0) World::current->fixedDeltaTime = seconds;
}
float Time::maximumDeltaTime() {
    return World::current ? World::current->maximumDeltaTime : 1.0f / 3.0f;
}

// Phases ------------------------------------------------------------------------------------------------
void World::RunStartPhase() {
    // The count is taken up front, so components added by a Start wait for a later pass. The
    // second bound in the loop covers a list that shrinks meanwhile.
    size_t n = pendingStart.size();
    for (size_t i = 0; i < n && i < pendingStart.size(); ++i) {
        Component* c = pendingStart[i];
        if (!c || c->started_ || c->destroyed_ || c->IsPendingDestroy() || !c->isActiveAndEnabled()) continue;
        // Set before the call, so code reached from Start already sees the component as started
        // and cannot start it twice.
        c->started_ = true;
        SafeStep(c, "Start", [&] { c->Start(); });
        listsDirty = true;  // started ones leave the pending list
    }
}

void World::RunUpdatePhase(int which) {
    std::vector<Component*>& list = which == 0   ? updateList
                                    : which == 1 ? lateUpdateList
                                    : which == 2 ? fixedUpdateList
                                                 : guiList;
    // Flag for the chosen callback: 1 for Update, 2 for LateUpdate, 4 for FixedUpdate, 8 for
    // OnGUI. The values of updateFlags_ must use the same order.
    const uint8_t bit = static_cast<uint8_t>(1u << which);
    static const char* const names[] = {"Update", "LateUpdate", "FixedUpdate", "OnGUI"};
    // Components added during the loop wait for their Start; index access survives growth.
    size_t n = list.size();
    // The bound is fixed at entry, so callbacks must not shrink the list while this runs.
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || !(c->updateFlags_ & bit) || !c->started_ || !c->enabled_ ||
            !c->gameObject_->activeInHierarchy())
            continue;
        try {
            switch (which) {
                case 0:
                    c->Update();
                    break;
                case 1:
                    c->LateUpdate();
                    break;
                case 2:
                    c->FixedUpdate();
                    break;
                default:
                    c->OnGUI();
                    break;
            }
        } catch (...) {
            ReportStepException(c, names[which]);
        }
    }
}

// Engine ------------------------------------------------------------------------------------------------
Engine::Engine(EngineConfig config) : config_(std::move(config)) {
    if (g_engine) {
        Debug::LogError("Engine: a second engine replaces the running one");
        delete World::current;
        World::current = nullptr;
    }
    // The run is reset before the new World exists, and modules are installed last, when both
    // g_engine and World::current are set.
    ResetRun();
    g_engine = this;
    World::current = new World();
    detail::InstallModules(*this);
}

Engine::~Engine() {
    // An engine that was replaced no longer owns the globals, so it must leave its successor's
    // World alone.
    if (g_engine != this) return;
    // Modules go first, while the World is still there.
    detail::UninstallModules();
    delete World::current;
    World::current = nullptr;
    g_engine = nullptr;
}

Engine* Engine::Current() {
    return g_engine;
}

// Hooks run in the order added. A hook must not add another to the phase being run, as growing the
// vector would invalidate the loop over it.
void Engine::AddPhaseHook(FramePhase phase, std::function<void()> hook) {
    hooks_[static_cast<int>(phase)].push_back(std::move(hook));
}

void Engine::RunPhase(FramePhase phase) {
    // Told once per phase, before its work, even when FixedStep runs no step or several.
    if (observer_) observer_(phase);
    World& w = World::Get();
    switch (phase) {
        case FramePhase::MainThreadQueue:
            DrainMainThreadQueue();
            break;
        case FramePhase::FixedStep: {
            // The remainder carries over: a deltaTime of 0.05 with 0.02 steps runs two and leaves
            // about 0.01 for the next frame.
            w.fixedAccumulator += w.deltaTime;
            // Fixed steps are whole; the slack keeps 0.02 s steps from drifting at 50 fps.
            while (w.fixedAccumulator + 1e-6 >= w.fixedDeltaTime) {
                w.fixedAccumulator -= w.fixedDeltaTime;
                w.fixedTime += w.fixedDeltaTime;
                w.inFixedStep = true;
                w.RunUpdatePhase(2);
                // Hooks run once per fixed step, inside it; the return below skips the common hook
                // loop, which would run them again.
                for (auto& h : hooks_[static_cast<int>(phase)]) h();
                w.inFixedStep = false;
            }
            return;
        }
        case FramePhase::Start:
            w.RunStartPhase();
            break;
        case FramePhase::Update:
            w.RunUpdatePhase(0);
            break;
        case FramePhase::DelayedCalls:
            w.RunDelayedCalls();
            break;
        case FramePhase::Routines:
            w.RunRoutines(false);
            break;
        case FramePhase::LateUpdate:
            w.RunUpdatePhase(1);
            break;
        case FramePhase::Render:
            Gui::BeginFrame();
            w.RunUpdatePhase(3);
            break;
        case FramePhase::EndOfFrame:
            w.RunRoutines(true);
            break;
        case FramePhase::Destruction:
            w.FlushDestroyed();
            if (w.listsDirty) w.Compact();
            break;
        case FramePhase::SceneLoad:
            if (w.pendingLoad) {
                // Held in a local, so the name and op outlive any change to pendingLoad during the
                // load.
                auto load = std::move(w.pendingLoad);
                w.PerformLoad(load->name, load->op);
            }
            break;
        default:
            break;
    }
    for (auto& h : hooks_[static_cast<int>(phase)]) h();
}

void Engine::Step() {
    Step(config_.fixedFrameTime);
}

void Engine::Step(double dt) {
    World& w = World::Get();
    if (w.inFrame) {
        Debug::LogError("Engine::Step called inside a frame; ignored");
        return;
    }
    // Written as a negation so that NaN also becomes 0.
    if (!(dt >= 0)) dt = 0;
    w.inFrame = true;
    // Caps game time after a long stall, while realtime takes the full dt. With dt 0.5, a cap of
    // 0.25 and a timeScale of 0.5, unscaledTime gains 0.25, time 0.125 and realtime 0.5.
    float capped = static_cast<float>(std::min<double>(dt, w.maximumDeltaTime));
    ++w.frameCount;
    w.unscaledDeltaTime = capped;
    w.deltaTime = capped * w.timeScale;
    w.time += w.deltaTime;
    w.unscaledTime += capped;
    w.realtime += dt;
    for (int p = 0; p <= static_cast<int>(FramePhase::SceneLoad); ++p) RunPhase(static_cast<FramePhase>(p));
    w.inFrame = false;
}

void Engine::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) Step();
}

// Counts unscaledTime, so timeScale has no effect. Whole frames only: 0.6 seconds at 0.25 per
// frame takes three steps and ends at 0.75.
void Engine::StepSeconds(double seconds) {
    double start = World::Get().unscaledTime;
    while (World::Get().unscaledTime - start + 1e-9 < seconds) Step();
}

void Engine::Quit() {
    if (quitting_) return;
    // Set before the callbacks, so a Quit from OnApplicationQuit returns at once. Saving comes
    // after them, so it can include what they changed.
    quitting_ = true;
    detail::ForEachLiveComponent(false, [](Component* c) {
        SafeStep(c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
        return true;
    });
    detail::SaveOnQuit();
}

void Engine::SetPaused(bool paused) {
    detail::ForEachLiveComponent(false, [&](Component* c) {
        SafeStep(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
        return true;
    });
    // A paused app may be killed without a quit notice.
    if (paused) detail::SaveOnPause();
}

void Engine::SetFocused(bool focused) {
    detail::ForEachLiveComponent(false, [&](Component* c) {
        SafeStep(c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
        return true;
    });
}

// Loads at once instead of waiting for the SceneLoad phase. The result says only whether the name
// was known beforehand.
bool Engine::LoadFirstScene(const std::string& name) {
    bool known = SceneManager::HasScene(name);
    World::Get().PerformLoad(name, nullptr);  // an unknown name is reported there
    return known;
}

}  // namespace engine
