#include "content/templates/dialog_templates.h"

#include <memory>
#include <string>

#include "content/scenes/ui_builders.h"
#include "engine/anim/anim.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "framework/popups/dialog_box.h"
#include "framework/popups/slide_popup.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;

/// "Idle" first so a fresh animator is not in "Open"; "Open" and "Close" hold their pose.
std::shared_ptr<engine::AnimatorController> PopupController() {
    static std::shared_ptr<engine::AnimatorController> controller = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->name = "Popup";
        c->AddEmptyState("Idle");
        c->AddEmptyState("Open", 0.4f);
        c->AddEmptyState("Close", 0.3f);
        return c;
    }();
    return controller;
}

/// The root that fills its parent, a dimming background and an animated body; the root starts off
/// to the right, as a closed popup lies.
template <class Popup>
Popup* MakePopupRoot(const std::string& name, engine::Vector2 bodySize, GameObject*& body) {
    GameObject* root = engine::CreateUIObject(name);
    engine::RectTransform* rt = Stretch(root);
    rt->SetOffsetMin({SlidePopup::OFF_SCREEN_X, 0});
    rt->SetOffsetMax({SlidePopup::OFF_SCREEN_X, 0});
    GameObject* bg = engine::CreateUIObject("Background", root->transform());
    Stretch(bg);
    engine::Image* dim = AddImage(bg, Color{0, 0, 0, 0});
    body = engine::CreateUIObject("Body", root->transform());
    Place(body, {0.5f, 0.5f}, {0, 0}, bodySize);
    AddImage(body, Color{1.0f, 0.97f, 0.88f, 1});
    auto* anim = body->AddComponent<engine::Animator>();
    anim->runtimeAnimatorController = PopupController();
    auto* popup = root->AddComponent<Popup>();
    popup->m_background = dim;
    popup->animator = anim;
    return popup;
}

engine::Button* MakeButton(GameObject* parent, const std::string& name, const std::string& label,
                           engine::Vector2 position, engine::Vector2 size, Color color) {
    GameObject* go = engine::CreateUIObject(name, parent->transform());
    Place(go, {0.5f, 0.5f}, position, size);
    AddImage(go, color);
    auto* button = go->AddComponent<engine::Button>();
    AddLabel(go, label, 32, Color::white());
    return button;
}

engine::Text* MakeText(GameObject* parent, const std::string& name, engine::Vector2 position,
                       engine::Vector2 size, int fontSize) {
    GameObject* holder = engine::CreateUIObject(name, parent->transform());
    Place(holder, {0.5f, 0.5f}, position, size);
    engine::Text* text = AddLabel(holder, "", fontSize, Color{0.2f, 0.15f, 0.1f, 1});
    return text;
}

GameObject* BuildSlidePopup() {
    GameObject* body = nullptr;
    auto* popup = MakePopupRoot<SlidePopup>("SlidePopup", {900, 560}, body);
    engine::Button* close =
        MakeButton(body, "CloseBtn", "X", {410, 240}, {80, 80}, Color{0.85f, 0.3f, 0.3f, 1});
    close->onClick.AddPersistentCall(popup->gameObject(), "Close");
    return popup->gameObject();
}

GameObject* BuildDialogBox() {
    GameObject* body = nullptr;
    auto* box = MakePopupRoot<DialogBox>("DialogBox", {900, 600}, body);
    box->headlineText = MakeText(body, "Headline", {0, 240}, {800, 80}, 44);
    box->messageBody = MakeText(body, "Message", {0, 40}, {800, 240}, 34);
    GameObject* imageObj = engine::CreateUIObject("Image", body->transform());
    Place(imageObj, {0.5f, 0.5f}, {0, 520}, {450, 450});
    box->image = AddImage(imageObj, Color::white());
    box->imageObj = imageObj;
    const Color green{0.3f, 0.7f, 0.35f, 1}, orange{0.95f, 0.6f, 0.2f, 1};
    box->Button1 = MakeButton(body, "Button1", "Yes", {-200, -200}, {300, 110}, green);
    box->Button2 = MakeButton(body, "Button2", "No", {200, -200}, {300, 110}, orange);
    box->Button1_Solo = MakeButton(body, "Button1_Solo", "OK", {0, -200}, {300, 110}, green);
    box->CloseBtn = MakeButton(body, "CloseBtn", "X", {410, 260}, {80, 80}, Color{0.85f, 0.3f, 0.3f, 1});
    for (engine::Button* b :
         {box->Button1.Get(), box->Button2.Get(), box->Button1_Solo.Get(), box->CloseBtn.Get()})
        b->gameObject()->SetActive(false);
    return box->gameObject();
}

GameObject* BuildInfoBox() {
    GameObject* body = nullptr;
    auto* box = MakePopupRoot<InfoBox>("InfoBox", {900, 600}, body);
    box->headlineText = MakeText(body, "Headline", {0, 240}, {800, 80}, 44);
    box->messageBody = MakeText(body, "Message", {0, 20}, {800, 300}, 34);
    engine::Button* ok = MakeButton(body, "OkBtn", "OK", {0, -220}, {300, 110}, Color{0.3f, 0.7f, 0.35f, 1});
    ok->onClick.AddPersistentCall(box->gameObject(), "Close");
    return box->gameObject();
}

}  // namespace

void RegisterDialogTemplates() {
    engine::Templates::Register(kSlidePopupTemplate, &BuildSlidePopup);
    engine::Templates::Register(kDialogBoxTemplate, &BuildDialogBox);
    engine::Templates::Register(kInfoBoxTemplate, &BuildInfoBox);
}

}  // namespace content
