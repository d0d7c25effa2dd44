/*
 * Builds the slide popup, the dialog box and the info box as templates registered by path.
 * MakePopupFrame lays out what they share: a root, a dimming picture and a body with an animator.
 * MakePopupRoot adds the popup component to that root, then the builder fills the body with texts
 * and buttons and stores the ones the component needs in its fields. The slide popup's X and the
 * info box's OK send "Close" to the root, while the dialog box's buttons get no click target here.
 */
#include "content/templates/dialog_templates.h"

#include <memory>
#include <string>

#include "content/kit/kit.h"
#include "engine/anim/anim.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "framework/popups/dialog_box.h"
#include "framework/popups/slide_popup.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;

const Color kRed{0.85f, 0.3f, 0.3f, 1};
constexpr engine::Vector2 kWide{300, 110};

/// "Idle" first so a fresh animator is not in "Open"; "Open" and "Close" hold their pose.
std::shared_ptr<engine::AnimatorController> PopupController() {
    // Built on the first call and then shared by every popup body, so a state or length changed
    // for one popup changes for all of them.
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

// The component goes on the root but its contents belong under the body, so the body comes back
// through the reference parameter and the popup as the result.
template <class Popup>
Popup* MakePopupRoot(const std::string& name, engine::Vector2 bodySize, GameObject*& body) {
    const PopupFrame frame = MakePopupFrame(name, bodySize);
    body = frame.body;
    return AddPopup<Popup>(frame);
}

/// A coloured button with a label; its click sends `method` (when given) to `target`.
engine::Button* MakeButton(GameObject* parent, const std::string& name, const std::string& label,
                           const kit::RectDef& rect, Color color, GameObject* target = nullptr,
                           const std::string& method = "") {
    return kit::AddButton(kit::Child(parent, name, rect),
                          {.look = {.color = color},
                           .label = kit::LabelDef{.text = label, .fontSize = 32},
                           .target = target,
                           .method = method});
}

engine::Text* MakeText(GameObject* parent, const std::string& name, engine::Vector2 position,
                       engine::Vector2 size, int fontSize) {
    GameObject* holder = kit::Child(parent, name, {.size = size, .position = position});
    return kit::AddLabel(holder, {.fontSize = fontSize, .color = {0.2f, 0.15f, 0.1f, 1}});
}

GameObject* BuildSlidePopup() {
    GameObject* body = nullptr;
    auto* popup = MakePopupRoot<SlidePopup>("SlidePopup", {900, 560}, body);
    // The click goes to the root, where the popup component sits; the body carries just the
    // animator and the picture. The button is flush with the corner: 410 + 40 = 450 is half the
    // body's width, 240 + 40 = 280 half its height.
    MakeButton(body, "CloseBtn", "X", {.size = {80, 80}, .position = {410, 240}}, kRed, popup->gameObject(),
               "Close");
    return popup->gameObject();
}

GameObject* BuildDialogBox() {
    GameObject* body = nullptr;
    auto* box = MakePopupRoot<DialogBox>("DialogBox", {900, 600}, body);
    box->headlineText = MakeText(body, "Headline", {0, 240}, {800, 80}, 44);
    box->messageBody = MakeText(body, "Message", {0, 40}, {800, 240}, 34);
    // Stands on top of the box rather than in it: 450 high and centred at 520, it reaches from 295
    // to 745, while the body ends at 300.
    GameObject* imageObj = kit::Child(body, "Image", {.size = {450, 450}, .position = {0, 520}});
    box->image = kit::AddPicture(imageObj, {});
    box->imageObj = imageObj;
    const Color green{0.3f, 0.7f, 0.35f, 1}, orange{0.95f, 0.6f, 0.2f, 1};
    box->Button1 = MakeButton(body, "Button1", "Yes", {.size = kWide, .position = {-200, -200}}, green);
    box->Button2 = MakeButton(body, "Button2", "No", {.size = kWide, .position = {200, -200}}, orange);
    // Lies in the same row as the pair and overlaps both: it spans -150 to 150, Button1 -350 to
    // -50 and Button2 50 to 350. Show either the pair or this one.
    box->Button1_Solo = MakeButton(body, "Button1_Solo", "OK", {.size = kWide, .position = {0, -200}}, green);
    box->CloseBtn = MakeButton(body, "CloseBtn", "X", {.size = {80, 80}, .position = {410, 260}}, kRed);
    // All four start hidden, so a fresh box shows no button until code turns on those a message
    // needs.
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
    MakeButton(body, "OkBtn", "OK", {.size = kWide, .position = {0, -220}}, Color{0.3f, 0.7f, 0.35f, 1},
               box->gameObject(), "Close");
    return box->gameObject();
}

}  // namespace

// The anchors span the whole parent and the size is 0, so the root takes the parent's size,
// shifted sideways by OFF_SCREEN_X. The background is created before the body and therefore draws
// behind it.
PopupFrame MakePopupFrame(const std::string& name, engine::Vector2 bodySize, engine::Transform* parent) {
    const kit::RectDef rect{.anchor = {0, 0},
                            .anchorMax = engine::Vector2{1, 1},
                            .size = {0, 0},
                            .position = {SlidePopup::OFF_SCREEN_X, 0}};
    PopupFrame f;
    f.root = parent ? kit::Child(parent, name, rect) : kit::Root(name, rect);
    GameObject* bg = kit::Child(f.root, "Background", kit::kFill);
    // Starts fully transparent; the popup gets this picture as m_background.
    f.dim = kit::AddPicture(bg, {.color = {0, 0, 0, 0}});
    f.body = kit::Child(f.root, "Body", {.size = bodySize});
    kit::AddPicture(f.body, {.color = Color{1.0f, 0.97f, 0.88f, 1}});
    f.animator = f.body->AddComponent<engine::Animator>();
    f.animator->runtimeAnimatorController = PopupController();
    return f;
}

void RegisterDialogTemplates() {
    engine::Templates::Register(kSlidePopupTemplate, &BuildSlidePopup);
    engine::Templates::Register(kDialogBoxTemplate, &BuildDialogBox);
    engine::Templates::Register(kInfoBoxTemplate, &BuildInfoBox);
}

}  // namespace content
