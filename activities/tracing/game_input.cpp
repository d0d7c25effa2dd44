/*
 * Records the name of each newly active scene except "Game" and turns a back press into a scene
 * change. The subscription made in Start lasts until OnDestroy drops it by its token.
 */
#include "activities/tracing/game_input.h"

#include "engine/scene/scene.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "framework/startup/scene_delegates.h"

namespace Tessel::Tracing {

void GameInput::Start() {
    if (SceneDelegates* d = InstanceOf<SceneDelegates>())
        token_ = d->AnyScene.Subscribe(
            [this] {
                const std::string active = engine::SceneManager::GetActiveScene().name;
                if (active != "Game") sceneName = active;
            },
            engine::Ref<engine::Object>(this));
}

void GameInput::OnDestroy() {
    if (SceneDelegates* d = InstanceOf<SceneDelegates>()) d->AnyScene.Unsubscribe(token_);
    token_ = 0;
}

void GameInput::OnEscapePress() {
    UserInput::OnEscapePress();
    GameSceneChanger* changer = InstanceOf<GameSceneChanger>();
    // The base class has handled the press by now; without a changer nothing more happens.
    if (!changer) return;
    const std::string active = engine::SceneManager::GetActiveScene().name;
    if (active == "TracingMain")
        changer->Home();
    else if (active == "Game")
        changer->Back();
    else
        changer->ChangeScene("TracingMain", true);
}

}  // namespace Tessel::Tracing
