#pragma once
// One app-wide event on every scene load, then exactly one event for the scene's category.
#include <string>

#include "engine/core/events.h"
#include "engine/scene/scene.h"

class SceneDelegates : public engine::Component {
  public:
    using OnSceneLoad = engine::Event<>;
    static inline engine::RunValue<engine::Ref<SceneDelegates>> Instance{};

    OnSceneLoad MainScene, GameScene, ActivityScene, IntroScene, AnyScene, ProfileScene, TownScene,
        TracingMainScene, TracingGame, WordPlayGame;
    engine::Scene currentScene;

    void Awake() override;
    /// Subscribes to the engine's loaded notice, so the load of the scene it starts in is not dispatched.
    void Start() override;
    void OnDestroy() override;
    /// Raises `e` when it has subscribers.
    void OnSceneLoaded(OnSceneLoad& e);
    static std::string GetCurrentSceneName();
    /// The category event for a scene name.
    OnSceneLoad& EventFor(const std::string& sceneName);

  private:
    void Dispatch(engine::Scene scene);
    engine::EventToken token_ = 0;
};
