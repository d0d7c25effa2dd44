#pragma once
// The scene changer as the launch scene sets it up, for tests that build their own launch: a canvas over
// everything with the navigation button and the black overlay that carries the changer.
#include <string>

#include "engine/ui/ui.h"
#include "framework/startup/game_scene_changer.h"

namespace tessel::test {

inline GameSceneChanger* BuildSceneChanger(float fadeToBlack = 0.4f, float fadeInClear = 0.6f,
                                           const std::string& canvasName = "changerCanvas") {
    engine::GameObject* canvas = engine::CreateUIObject(canvasName);
    canvas->AddComponent<engine::Canvas>()->sortingOrder = 1000;
    engine::GameObject* nav = engine::CreateUIObject("nav", canvas->transform());
    nav->AddComponent<engine::Image>();
    nav->AddComponent<engine::Button>();
    engine::GameObject* overlay = engine::CreateUIObject("overlay", canvas->transform());
    auto* rt = dynamic_cast<engine::RectTransform*>(overlay->transform());
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetSizeDelta({0, 0});
    overlay->AddComponent<engine::Image>()->color = engine::Color::black();
    overlay->AddComponent<engine::CanvasGroup>();
    auto* changer = overlay->AddComponent<GameSceneChanger>();
    changer->navButton = nav;
    changer->fadeToBlack = fadeToBlack;
    changer->fadeInClear = fadeInClear;
    return changer;
}

}  // namespace tessel::test
