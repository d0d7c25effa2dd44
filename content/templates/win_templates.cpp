// The win popup: a full-screen shower behind a framed card with "Well done!" on a ribbon above three
// stars, two glows of soft light behind the stars, and confetti.
// The card's animator opens it when it is shown and closes it on "Close"; both states last 0.5 s, so a
// Win calls back 0.3 s after the close begins.
#include "content/templates/win_templates.h"

#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "content/kit/kit.h"
#include "content/templates/particle_templates.h"
#include "engine/anim/anim.h"
#include "engine/debug/debug.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "framework/effects/confetti.h"
#include "games/win.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;

constexpr float kStateLength = 0.5f;  ///< seconds, opening and closing alike

// Builds a clip that scales the animated object evenly in x and y, going in a straight line from
// `from` to `to` over the whole clip. With 0.6 to 1.0, the scale 0.25 s in is 0.8.
std::shared_ptr<engine::AnimationClip> ScaleClip(const char* name, float from, float to) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = name;
    clip->length = kStateLength;
    // The empty path binds the curve to the object carrying the Animator, so everything below the
    // card scales along with it.
    clip->SetCurve("", "scale", engine::AnimationCurve::Linear(0, from, kStateLength, to),
                   [](GameObject* go, float v) {
                       go->transform()->SetLocalScale({v, v, 1});
                   });
    return clip;
}

// Built on the first call and then shared by every popup's Animator. Animators read a controller
// when they first use it, so finish all changes to it inside this initialiser.
std::shared_ptr<engine::AnimatorController> CardController() {
    static std::shared_ptr<engine::AnimatorController> controller = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->name = "WinPopup";
        c->AddTrigger("Close");
        // No default state is named, so the first one added is where the animator starts. Adding
        // another state ahead of this one would stop the card from opening when shown.
        c->AddState("Open", ScaleClip("WinOpen", 0.6f, 1.0f));
        c->AddState("Close", ScaleClip("WinClose", 1.0f, 0.0f));
        // Starting from any state lets "Close" cut the opening short. The change is instant and
        // the closing clip starts at full size: a card at 0.8 jumps to 1.0, then shrinks to 0.
        auto& close = c->AddAnyStateTransition("Close", {{engine::AnimatorConditionMode::If, "Close", 0}});
        // Keeps a second "Close" during the closing from restarting it at full size.
        close.canTransitionToSelf = false;
        return c;
    }();
    return controller;
}

engine::ParticleSystem* Confetti(const char* name, GameObject* parent, Color color, float x) {
    return AddConfetti(name, parent, color, x, ConfettiLook{2.5f, 0.15f, 30.0f, 40.0f, 3.0f});
}

// AddWinPopup finds the card and the shower by their paths under the canvas, so renaming "Popup"
// or "Shower" here means changing the look-ups there too.
GameObject* BuildWinPopup() {
    GameObject* root = GameObject::Create("WinPopup");

    // Over the game, under the scene changer's fade.
    GameObject* canvas = kit::MakeCanvas({.sortingOrder = 500, .parent = root->transform()});

    GameObject* shower = kit::Child(canvas, "Shower", kit::kFill);
    kit::AddPicture(shower, {.color = Color{1.0f, 0.9f, 0.45f, 0.35f}, .raycastTarget = false});
    shower->SetActive(false);

    GameObject* popup = kit::Child(canvas, "Popup", {.size = {760, 520}});
    popup->AddComponent<engine::Animator>()->runtimeAnimatorController = CardController();
    GameObject* frame =
        kit::Child(popup, "Frame", kit::kFill);  // child 0: holds the glows as its children 0, 1
    kit::AddPicture(frame, {.sprite = "Win/card"});
    // Soft light behind the stars, inside the card.
    for (const auto& [name, x] : {std::pair{"GlowLeft", -150.0f}, std::pair{"GlowRight", 150.0f}}) {
        // The glows must be created before the stars, ribbon and title to stay children 0 and 1 of
        // the frame.
        GameObject* glow = kit::Child(frame, name, {.size = {300, 300}, .position = {x, -85}});
        kit::AddPicture(glow, {.sprite = "Win/glow", .raycastTarget = false});
        glow->SetActive(false);
    }
    for (const auto& [name, picture, y, size] :
         {std::tuple{"Stars", "Win/stars", -95.0f, engine::Vector2{600, 260}},
          std::tuple{"Ribbon", "Win/ribbon", 130.0f, engine::Vector2{680, 170}}}) {
        GameObject* art = kit::Child(frame, name, {.size = size, .position = {0, y}});
        kit::AddPicture(art, {.sprite = picture, .raycastTarget = false});
    }
    GameObject* title = kit::Child(frame, "Title", {.size = {480, 110}, .position = {0, 143}});
    kit::AddLabel(title, {.text = "Well done!", .fontSize = 66, .color = Color::white()});
    // An inactive object's animator does not advance, so the opening waits until the card is
    // activated. Activating it again later restarts from "Open", because the animator does not
    // keep its state on disable.
    popup->SetActive(false);

    // The confetti hangs from the root, not the card, so the card's scaling leaves it alone.
    GameObject* confetti = GameObject::Create("Confetti");
    confetti->transform()->SetParent(root->transform(), false);
    auto* controller = confetti->AddComponent<ConfettiParticleController>();
    controller->brightEffect.emplace_back(Confetti("Gold", confetti, Color{1.0f, 0.8f, 0.1f, 1}, -3.0f));
    controller->brightEffect.emplace_back(Confetti("Pink", confetti, Color{1.0f, 0.4f, 0.7f, 1}, 3.0f));
    return root;
}

}  // namespace

// Must run before AddWinPopup, which looks the template up by the same path.
void RegisterWinTemplates() {
    engine::Templates::Register(kWinPopupTemplate, &BuildWinPopup);
}

// The Win is added first, so the caller gets one even when the template is missing; its popup
// fields are then left unassigned.
Win* AddWinPopup(GameObject* game) {
    Win* win = game->AddComponent<Win>();
    GameObject* proto = engine::Templates::Get(kWinPopupTemplate);
    GameObject* copy = proto ? engine::Instantiate(proto) : nullptr;
    if (!copy) {
        engine::Debug::LogError("Error::AddWinPopup:: no template " + std::string(kWinPopupTemplate));
        return win;
    }
    // Looked up in the copy, not the shared template, so each Win drives its own popup.
    engine::Transform* popup = copy->transform()->Find("Canvas/Popup");
    engine::Transform* shower = copy->transform()->Find("Canvas/Shower");
    if (popup) {
        win->popup = popup->gameObject();
        win->winpopup = popup->gameObject()->GetComponent<engine::Animator>();
    }
    if (shower) win->showerObject = shower->gameObject();
    win->particleManagr = copy->GetComponentInChildren<ConfettiParticleController>(true);
    return win;
}

}  // namespace content
