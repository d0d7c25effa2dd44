// The generic message panel and its two button kinds, reachable by resource path.
#include "content/templates/panel_templates.h"

#include "content/scenes/ui_builders.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "framework/panels/generic_panel.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;

engine::Image* AddSprite(GameObject* go, const char* path, Color tint) {
    engine::Image* img = AddImage(go, tint);
    img->sprite = engine::Resources::Load<engine::Sprite>(path);
    img->type = engine::Image::Type::Sliced;
    return img;
}

GameObject* BuildButton(const char* path, Color labelColor) {
    GameObject* root = engine::CreateUIObject("Button");
    Place(root, {0.5f, 0.5f}, {0, 0}, {240, 90});
    engine::Image* img = AddSprite(root, path, Color::white());
    auto* button = root->AddComponent<engine::Button>();
    button->targetGraphic = img;
    AddLabel(root, "", 36, labelColor);
    return root;
}

GameObject* BuildPanel() {
    GameObject* root = engine::CreateUIObject("Panel");
    Stretch(root);
    auto* component = root->AddComponent<UI::Panel>();

    // A dim layer over the screen that also catches taps behind the panel.
    GameObject* mask = engine::CreateUIObject("Mask", root->transform());
    Stretch(mask);
    engine::Image* maskImage = AddImage(mask, Color{0, 0, 0, 0.6f});
    maskImage->SetEnabled(false);

    GameObject* panel = engine::CreateUIObject("Window", root->transform());
    Place(panel, {0.5f, 0.5f}, {0, 0}, {760, 480});
    AddSprite(panel, "UI/panel_hd", Color::white());

    GameObject* head = engine::CreateUIObject("Head", panel->transform());
    Place(head, {0.5f, 1.0f}, {0, -60}, {680, 80});
    auto* headText = head->AddComponent<engine::Text>();
    headText->fontSize = 44;
    headText->color = Color{0.2f, 0.2f, 0.35f, 1};
    headText->alignment = engine::TextAnchor::MiddleCenter;
    headText->raycastTarget = false;

    GameObject* body = engine::CreateUIObject("Body", panel->transform());
    Place(body, {0.5f, 0.5f}, {0, 20}, {680, 200});
    auto* bodyText = body->AddComponent<engine::Text>();
    bodyText->fontSize = 32;
    bodyText->color = Color{0.25f, 0.25f, 0.3f, 1};
    bodyText->alignment = engine::TextAnchor::MiddleCenter;
    bodyText->raycastTarget = false;

    GameObject* close = BuildButton("UI/button_secondary", Color::white());
    close->SetName("Close");
    close->transform()->SetParent(panel->transform(), false);
    Place(close, {1.0f, 1.0f}, {-20, -20}, {70, 70});
    if (auto* label = close->GetComponentInChildren<engine::Text>(true)) label->text = "X";

    GameObject* buttons = engine::CreateUIObject("Buttons", panel->transform());
    Place(buttons, {0.5f, 0.0f}, {0, 80}, {680, 100});
    auto* layout = buttons->AddComponent<engine::HorizontalLayoutGroup>();
    layout->spacing = 24;
    layout->childAlignment = engine::TextAnchor::MiddleCenter;
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;

    // Hidden until Show.
    panel->SetActive(false);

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
    engine::Templates::Register("UI/panel_hd", &BuildPanel);
    engine::Templates::Register("UI/button_primary",
                                [] { return BuildButton("UI/button_primary", Color::white()); });
    engine::Templates::Register("UI/button_secondary",
                                [] { return BuildButton("UI/button_secondary", Color::white()); });
}

}  // namespace content
