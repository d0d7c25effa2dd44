#pragma once
// Hosts of stepped routines, a pause/quit hub and a main-thread queue. Nothing in the app calls them;
// they are kept small and working for code that may.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/core.h"

/// Starts and stops routines on a host.
struct ICoroutineService {
    virtual ~ICoroutineService() = default;
    virtual engine::RoutineHandle StartCoroutine(engine::Routine routine) = 0;
    virtual void StopCoroutine(const engine::RoutineHandle& routine) = 0;
};

/// A routine host on an object "CoroutineRunner" of the current scene.
class CoroutineService : public engine::Component, public ICoroutineService {
  public:
    /// The shared host, created on first use.
    static CoroutineService* GetGenericInstance();
    /// Another host on a new object.
    static CoroutineService* GetNewInstance();
    engine::RoutineHandle StartCoroutine(engine::Routine routine) override {
        return Component::StartCoroutine(std::move(routine));
    }
    void StopCoroutine(const engine::RoutineHandle& routine) override { Component::StopCoroutine(routine); }
};

/// The ads layer's own routine host; nothing in the app uses it.
class AdsMaster : public engine::Component, public ICoroutineService {
  public:
    engine::RoutineHandle StartCoroutine(engine::Routine routine) override {
        return Component::StartCoroutine(std::move(routine));
    }
    void StopCoroutine(const engine::RoutineHandle& routine) override { Component::StopCoroutine(routine); }
};

namespace norv::coroutines {

struct ICoroutineService {
    virtual ~ICoroutineService() = default;
    virtual engine::RoutineHandle StartCoroutine(engine::Routine routine) = 0;
    virtual void StopCoroutine(const engine::RoutineHandle& routine) = 0;
    virtual void StopAllCoroutines() = 0;
};

struct ICoroutineObjService : ICoroutineService {
    /// Destroys the host object.
    virtual void Destroy() = 0;
};

/// A routine host whose object survives scene loads.
class AppCoroutine : public engine::Component, public ICoroutineObjService {
  public:
    static AppCoroutine* GetInstance(const std::string& name);
    /// The shared host "GENERIC", created on first use.
    static AppCoroutine* GetGenericInstance();
    engine::RoutineHandle StartCoroutine(engine::Routine routine) override {
        return Component::StartCoroutine(std::move(routine));
    }
    void StopCoroutine(const engine::RoutineHandle& routine) override { Component::StopCoroutine(routine); }
    void StopAllCoroutines() override { Component::StopAllCoroutines(); }
    void Destroy() override { engine::Destroy(gameObject()); }
};

}  // namespace norv::coroutines

namespace norv::appstate {

/// Forwards the app's pause and quit notices to the actions it was given.
class AppStateHub : public engine::Component {
  public:
    static AppStateHub* GenericInstance();
    void SetCallbacks(std::function<void(bool)> onAppPause, std::function<void()> onAppQuit);
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

  private:
    std::vector<std::function<void(bool)>> onPause_;
    std::vector<std::function<void()>> onQuit_;
};

}  // namespace norv::appstate

/// Runs, each frame, the actions any thread queued.
class RunOnMainThread : public engine::Component {
  public:
    /// The host, created on first use (main thread only).
    static RunOnMainThread* Instance();
    /// Queues an action; safe from any thread. The actions run once a host exists.
    static void Enqueue(std::function<void()> action);
    void Update() override;

  private:
    static std::mutex& Mutex();
    static std::vector<std::function<void()>>& Queue();
};
