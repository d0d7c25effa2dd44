// The main menu: a sky-coloured canvas until the menu of category bubbles fills it.
#include "content/content.h"
#include "content/scenes/ui_builders.h"
#include "engine/scene/scene.h"

namespace content {
namespace {

void BuildMainScene() {
    MakeMainCamera(engine::Color{0.53f, 0.81f, 0.92f, 1});
    engine::GameObject* canvas = MakeCanvas("MainCanvas", 0);
    engine::GameObject* title = engine::CreateUIObject("Title", canvas->transform());
    Place(title, {0.5f, 0.5f}, {0, 0}, {800, 160});
    AddLabel(title, "Tessel World", 96, engine::Color::white());
}

}  // namespace

void RegisterMainScene() { engine::SceneManager::RegisterScene("MainScene", BuildMainScene); }

}  // namespace content
