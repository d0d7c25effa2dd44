// The scene the app opens in: the services that live for the run, then the start-up scripts.
#include "content/content.h"
#include "content/scenes/ui_builders.h"
#include "framework/do_not_destroy_util.h"
#include "framework/game_scene_changer.h"
#include "framework/generic_singleton.h"
#include "framework/scene_delegates.h"
#include "framework/startup.h"

namespace content {
namespace {

void BuildLaunch() {
    using engine::GameObject;
    // The util wakes before everything that hands its root over; the scene hub lives on the same
    // surviving root.
    GameObject* services = GameObject::Create("AppServices");
    services->AddComponent<DoNotDestroyUtil>();
    services->AddComponent<SceneDelegates>();
    services->AddComponent<DontDestroyOnLoad>();

    // The scene changer's canvas: the navigation button under the overlay, which starts black and
    // fades away when the main menu has loaded.
    GameObject* canvas = MakeCanvas("SceneChangerCanvas", 1000);
    GameObject* nav = engine::CreateUIObject("NavButton", canvas->transform());
    Place(nav, {0, 1}, {70, -70}, {100, 100});
    auto* navImage = AddImage(nav, engine::Color{0.98f, 0.75f, 0.18f, 1});
    auto* button = nav->AddComponent<engine::Button>();
    button->targetGraphic = navImage;
    AddLabel(nav, "<", 56, engine::Color::white());
    nav->SetActive(false);

    GameObject* overlay = engine::CreateUIObject("Overlay", canvas->transform());
    Stretch(overlay);
    AddImage(overlay, engine::Color::black());
    overlay->AddComponent<engine::CanvasGroup>();
    auto* changer = overlay->AddComponent<GameSceneChanger>();
    changer->navButton = nav;
    changer->fadeToBlack = 0.4f;
    changer->fadeInClear = 0.6f;

    GameObject::Create("FirstScript")->AddComponent<FirstScript>();
    GameObject::Create("MainSceneLauncher")->AddComponent<MainSceneLauncher>();
}

}  // namespace

void RegisterLaunchScene() { engine::SceneManager::RegisterScene(kLaunchScene, BuildLaunch); }

}  // namespace content
