/*
 * Turns the Escape key and pointer presses into navigation. UserInput polls them and calls virtual
 * handlers, while EscapeListener polls Escape itself and picks between the activity's own back and
 * the navigation button. GameSceneChanger is looked up at each use, and without one those requests
 * do nothing.
 */
#include "framework/startup/user_input.h"

#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "framework/hooks.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"

void UserInput::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        if (engine::SceneManager::GetActiveScene().name == sceneName) OnEscapePress();
        // Escape uses up the frame even in another scene, so a pointer press in the same frame is
        // not handled.
        return;
    }
    if (engine::Input::GetMouseButtonDown(0)) OnMouseButtonDown();
}

bool UserInput::IsPointerOverUIObject() {
    return engine::EventSystem::IsPointerOverGameObject();
}

void GameInput::OnEscapePress() {
    UserInput::OnEscapePress();
    if (GameSceneChanger* c = InstanceOf<GameSceneChanger>()) c->Home();
}

void EscapeListener::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) escapeclosepanel();
}

void EscapeListener::escapeclosepanel() {
    engine::Debug::Log("EscapeListener ...... 1");
    engine::GameObject* activity = activitysc.Get();
    if (activity && activity->activeInHierarchy()) {
        std::string scene = engine::SceneManager::GetActiveScene().name;
        if (scene == "PuzzleActivity") {
            // This scene's back is a direct reload of itself, without the fade or the SceneBack
            // hook.
            engine::SceneManager::LoadScene(scene);
        } else {
            AppHooks::SceneBack.Call(scene, gameObject());
        }
    } else {
        if (GameSceneChanger* c = InstanceOf<GameSceneChanger>()) c->Navigate();
    }
    // The menu's state only selects the log line; navigation is already decided above.
    engine::GameObject* menu = menusc.Get();
    engine::Debug::Log(menu && menu->activeInHierarchy() ? "EscapeListener .. . .. .2"
                                                         : "EscapeListener .. . .. .3");
    engine::Debug::Log("EscapeListener .. . .. .END ");
}

void NSMainScene::ChangeScene::LoadScene() {
    if (GameSceneChanger* c = InstanceOf<GameSceneChanger>()) c->ChangeScene(sceneName, autoFadeOut);
}
