/*
 * Turns the engine's scene-loaded notice into the app's own events. Start subscribes Dispatch,
 * which raises AnyScene and then the one event that EventFor picks by scene name; OnDestroy ends
 * the subscription. currentScene is set before either event, so handlers can read it.
 */
#include "framework/startup/scene_delegates.h"

#include "framework/singletons/instance.h"
#include "framework/startup/app_constants.h"

void SceneDelegates::Awake() {
    if (!ClaimInstance(Instance, this, OnDuplicate::RemoveComponent)) return;
}

void SceneDelegates::Start() {
    token_ = engine::SceneManager::sceneLoaded.Subscribe(
        [this](engine::Scene s, engine::LoadSceneMode) { Dispatch(s); }, engine::Ref<engine::Object>(this));
}

void SceneDelegates::OnDestroy() {
    engine::SceneManager::sceneLoaded.Unsubscribe(token_);
}

void SceneDelegates::OnSceneLoaded(OnSceneLoad& e) {
    if (!e.Empty()) e.Invoke();
}

std::string SceneDelegates::GetCurrentSceneName() {
    return engine::SceneManager::GetActiveScene().name;
}

SceneDelegates::OnSceneLoad& SceneDelegates::EventFor(const std::string& n) {
    if (n == "IntroScene") return IntroScene;
    if (n == "MainScene") return MainScene;
    if (n == "Town") return TownScene;
    if (n == "Progress Report") return ProfileScene;
    if (n == "TracingMain") return TracingMainScene;
    if (n == "GameWordplay") return WordPlayGame;
    if (n == "Game") return TracingGame;
    // Tested after the exact names, so a scene listed above keeps its own event even if
    // IsGameScene accepts it.
    if (AppConstants::IsGameScene(n)) return GameScene;
    return ActivityScene;
}

void SceneDelegates::Dispatch(engine::Scene scene) {
    currentScene = scene;
    OnSceneLoaded(AnyScene);
    OnSceneLoaded(EventFor(scene.name));
}
