// The generic message panel and its two button kinds, reachable by resource path.
#include "content/templates/panel_templates.h"

#include "content/kit/kit.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "framework/panels/generic_panel.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;

// `path` is the picture's resource path. The label is created without text, for whoever uses the
// button to fill in, and the sliced picture keeps its corners when the button is resized.
GameObject* BuildButton(const char* path, Color labelColor) {
    GameObject* root = kit::Root("Button", {.size = {240, 90}});
    kit::AddButton(root, {.look = {.sprite = path, .type = engine::Image::Type::Sliced},
                          .label = kit::LabelDef{.fontSize = 36, .color = labelColor}});
    return root;
}

// The component sits on the root, which stays active, while the window below it is switched on and
// off. Hiding the root instead would put the component to sleep along with it.
GameObject* BuildPanel() {
    GameObject* root = kit::Root("Panel");
    auto* component = root->AddComponent<UI::Panel>();

    // A dim layer over the screen that also catches taps behind the panel.
    GameObject* mask = kit::Child(root, "Mask", kit::kFill);
    engine::Image* maskImage = kit::AddPicture(mask, {.color = Color{0, 0, 0, 0.6f}});
    // Turns off the picture, not its object, so the mask neither darkens the screen nor takes taps
    // until uiMask is enabled.
    maskImage->SetEnabled(false);

    GameObject* panel = kit::Child(root, "Window", {.size = {760, 480}});
    kit::AddPicture(panel, {.sprite = "UI/panel_hd", .type = engine::Image::Type::Sliced});

    GameObject* head =
        kit::Child(panel, "Head", {.anchor = {0.5f, 1.0f}, .size = {680, 80}, .position = {0, -60}});
    engine::Text* headText = kit::AddText(head, {.fontSize = 44, .color = {0.2f, 0.2f, 0.35f, 1}});

    GameObject* body = kit::Child(panel, "Body", {.size = {680, 200}, .position = {0, 20}});
    engine::Text* bodyText = kit::AddText(body, {.fontSize = 32, .color = {0.25f, 0.25f, 0.3f, 1}});

    // Reuses the secondary button's look. Place comes after SetParent because the anchor refers to
    // the parent, here the window's top right corner, and it replaces the 240 x 90 size
    // BuildButton gave.
    GameObject* close = BuildButton("UI/button_secondary", Color::white());
    close->SetName("Close");
    close->transform()->SetParent(panel->transform(), false);
    kit::Place(close, {.anchor = {1.0f, 1.0f}, .size = {70, 70}, .position = {-20, -20}});
    // Passing true also searches inactive objects, and a button without a label is simply left as
    // it is.
    if (auto* label = close->GetComponentInChildren<engine::Text>(true)) label->text = "X";

    GameObject* buttons =
        kit::Child(panel, "Buttons", {.anchor = {0.5f, 0.0f}, .size = {680, 100}, .position = {0, 80}});
    auto* layout = buttons->AddComponent<engine::HorizontalLayoutGroup>();
    layout->spacing = 24;
    layout->childAlignment = engine::TextAnchor::MiddleCenter;
    // Without forced expansion the buttons stay together in the middle instead of being spread
    // over the row. Two buttons 240 wide with the gap of 24 take 504 of the 680 units.
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;

    // Hidden until Show.
    panel->SetActive(false);

    // The close button is handed over as an object and has no click target yet; nothing in this
    // builder connects it.
    component->head = headText;
    component->body = bodyText;
    component->closeButton = close;
    component->buttonContainer = buttons->transform();
    component->uiMask = maskImage;
    component->panel = panel;
    return root;
}

}  // namespace

void RegisterPanelTemplates() {
    // The paths name templates here and sprites inside the builders, so the same string serves
    // both. The buttons need lambdas because BuildButton takes arguments and a registered builder
    // takes none.
    engine::Templates::Register("UI/panel_hd", &BuildPanel);
    engine::Templates::Register("UI/button_primary",
                                [] { return BuildButton("UI/button_primary", Color::white()); });
    engine::Templates::Register("UI/button_secondary",
                                [] { return BuildButton("UI/button_secondary", Color::white()); });
}

}  // namespace content
