/*
 * Creates shared hosts on demand and passes work to them. Each accessor answers from a cached
 * handle and builds a new object when the handle is empty. AppCoroutine and AppStateHub objects
 * are marked to outlive scene loads; the other two hosts are not marked here. RunOnMainThread adds
 * a locked queue, filled by Enqueue and emptied by Update.
 */
#include "framework/singletons/dormant_services.h"

#include "framework/singletons/do_not_destroy_util.h"

namespace {
engine::RunValue<engine::Ref<CoroutineService>> g_coroutineService;
engine::RunValue<engine::Ref<norv::coroutines::AppCoroutine>> g_appCoroutine;
engine::RunValue<engine::Ref<norv::appstate::AppStateHub>> g_stateHub;
engine::RunValue<engine::Ref<RunOnMainThread>> g_mainThreadHost;
}  // namespace

CoroutineService* CoroutineService::GetGenericInstance() {
    if (CoroutineService* s = (*g_coroutineService).Get()) return s;
    *g_coroutineService = GetNewInstance();
    return (*g_coroutineService).Get();
}

CoroutineService* CoroutineService::GetNewInstance() {
    return engine::GameObject::Create("CoroutineRunner")->AddComponent<CoroutineService>();
}

namespace norv::coroutines {

AppCoroutine* AppCoroutine::GetInstance(const std::string& name) {
    engine::GameObject* go = engine::GameObject::Create(name);
    auto* c = go->AddComponent<AppCoroutine>();
    // Marked at creation, whereas AppStateHub waits for its Start step.
    DoNotDestroyUtil::DontDestroyChildOnLoad(go);
    return c;
}

AppCoroutine* AppCoroutine::GetGenericInstance() {
    if (AppCoroutine* c = (*g_appCoroutine).Get()) return c;
    *g_appCoroutine = GetInstance("GENERIC");
    return (*g_appCoroutine).Get();
}

}  // namespace norv::coroutines

namespace norv::appstate {

AppStateHub* AppStateHub::GenericInstance() {
    if (AppStateHub* h = (*g_stateHub).Get()) return h;
    *g_stateHub = engine::GameObject::Create("GENERIC")->AddComponent<AppStateHub>();
    return (*g_stateHub).Get();
}

// Adds to the lists rather than replacing them, so passing the same action twice runs it twice.
// Empty actions are dropped here, which lets the pause and quit loops call without a check.
void AppStateHub::SetCallbacks(std::function<void(bool)> onAppPause, std::function<void()> onAppQuit) {
    if (onAppPause) onPause_.push_back(std::move(onAppPause));
    if (onAppQuit) onQuit_.push_back(std::move(onAppQuit));
}

void AppStateHub::Start() {
    DoNotDestroyUtil::DontDestroyChildOnLoad(gameObject());
}

void AppStateHub::OnApplicationPause(bool paused) {
    for (auto& f : onPause_) f(paused);
}

void AppStateHub::OnApplicationQuit() {
    for (auto& f : onQuit_) f();
}

}  // namespace norv::appstate

std::mutex& RunOnMainThread::Mutex() {
    // A function-local static is built on first use, and the language makes that thread-safe, so
    // the first Enqueue may come from another thread.
    static std::mutex m;
    return m;
}

std::vector<std::function<void()>>& RunOnMainThread::Queue() {
    static std::vector<std::function<void()>> q;
    // The initialiser runs once, so the hook that empties the queue for a new run is registered a
    // single time.
    static const bool reset = [] {
        engine::OnNewRun([] {
            std::lock_guard lock(Mutex());
            q.clear();
        });
        return true;
    }();
    (void)reset;
    return q;
}

RunOnMainThread* RunOnMainThread::Instance() {
    if (RunOnMainThread* h = (*g_mainThreadHost).Get()) return h;
    *g_mainThreadHost = engine::GameObject::Create("RunOnMainThread")->AddComponent<RunOnMainThread>();
    return (*g_mainThreadHost).Get();
}

void RunOnMainThread::Enqueue(std::function<void()> action) {
    // The lock comes before Queue(), because the vector itself has no protection.
    std::lock_guard lock(Mutex());
    Queue().push_back(std::move(action));
}

void RunOnMainThread::Update() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(Mutex());
        // Taking the whole batch and releasing the lock before running it lets an action call
        // Enqueue without deadlock. If A and B are queued and A adds C, then C waits for the next
        // Update.
        batch.swap(Queue());
    }
    for (auto& a : batch)
        if (a) a();
}
