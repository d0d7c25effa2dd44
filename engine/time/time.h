#pragma once
// Time, the frame loop and the Engine that owns a run.
//
// One frame runs these phases, in this order (pinned by a test):
//   1 Input            input snapshot of the events queued since the last frame
//   2 MainThreadQueue  actions posted from any thread
//   3 WebPolls         web requests advance
//   4 FixedStep        FixedUpdate and physics, 0 or more steps of fixedDeltaTime
//   5 EventSystem      pointer and collider notices (down, enter, click, up, drag, drop)
//   6 Start            Start of components woken since the last Start phase
//   7 Update           in creation order
//   8 DelayedCalls     due delayed calls, by due time, then scheduling order
//   9 Routines         routines whose wait is over, at most one segment each
//  10 TweensAnimators  tweens, then animators
//  11 LateUpdate
//  12 Render
//  13 EndOfFrame       routines waiting for the end of the frame
//  14 Destruction      objects destroyed during the frame: disable and destroy steps, then memory
//  15 SceneLoad        a scene load requested during the frame
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"

namespace engine {

enum class FramePhase {
    Input,
    MainThreadQueue,
    WebPolls,
    FixedStep,
    EventSystem,
    Start,
    Update,
    DelayedCalls,
    Routines,
    TweensAnimators,
    LateUpdate,
    Render,
    EndOfFrame,
    Destruction,
    SceneLoad,
};
const char* FramePhaseName(FramePhase phase);

/// The run's clocks, read by components. Seconds throughout.
class Time {
  public:
    /// Scaled seconds of the current frame (fixedDeltaTime inside FixedUpdate).
    static float deltaTime();
    static float unscaledDeltaTime();
    /// Scaled game time since the run started, at the start of this frame.
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    /// Real seconds since start-up, independent of the time scale (simulated in headless runs).
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    static float timeSinceLevelLoad();
    static int frameCount();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    /// Largest delta a frame may have (a long stall counts as this much).
    static float maximumDeltaTime();
};

/// Actions posted from any thread run on the main thread in the next MainThreadQueue phase.
class MainThread {
  public:
    static void Enqueue(std::function<void()> action);
    static size_t Pending();
};

struct EngineConfig {
    std::string dataPath;                ///< private data folder; empty keeps preferences in memory
    std::string streamingAssetsPath;     ///< folder of streaming assets
    std::string resourcesPath;           ///< folder of resource files found by path
    double fixedFrameTime = 1.0 / 60.0;  ///< frame time of Step() without an argument
    uint32_t seed = 0;
    int screenWidth = 1280;
    int screenHeight = 720;
};

/// Owns one run: constructing an Engine starts a new run (every run-reset runs), destroying it ends the
/// run (every object's destroy step runs). One Engine exists at a time.
class Engine {
  public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The running engine, or null.
    static Engine* Current();
    const EngineConfig& config() const { return config_; }

    /// Builds the first scene now: loaded notice before any Start. False for an unknown name.
    bool LoadFirstScene(const std::string& name);

    /// Runs one frame of `dt` seconds (the configured fixed frame time without an argument).
    void Step();
    void Step(double dt);
    void StepFrames(int frames);
    /// Runs frames of the fixed frame time until at least `seconds` of time have passed.
    void StepSeconds(double seconds);

    /// Quit notice to every component, then the preference store is saved. Nothing is created after.
    void Quit();
    bool IsQuitting() const { return quitting_; }
    /// Pause/resume notice to every component (the app moving to the background and back); a pause
    /// then saves unsaved preference changes.
    void SetPaused(bool paused);
    void SetFocused(bool focused);

    /// Adds work to a phase of every later frame (modules such as tweens and rendering use this).
    void AddPhaseHook(FramePhase phase, std::function<void()> hook);
    /// Called at the start of every phase (tests record the frame order with it).
    void SetPhaseObserver(std::function<void(FramePhase)> observer) { observer_ = std::move(observer); }

  private:
    void RunPhase(FramePhase phase);
    EngineConfig config_;
    bool quitting_ = false;
    std::vector<std::function<void()>> hooks_[static_cast<int>(FramePhase::SceneLoad) + 1];
    std::function<void(FramePhase)> observer_;
};

}  // namespace engine
