#include "content/templates/gate_template.h"

#include "content/scenes/ui_builders.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "framework/buttons/button_animator_handler.h"

namespace content {

namespace {

using engine::AnimatorConditionMode;
using engine::Color;
using engine::GameObject;

/// The body's "Open" and "Close" states, which the popup base plays.
std::shared_ptr<engine::AnimatorController> MakeBodyController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "GateBody";
    c->AddEmptyState("Idle");
    c->AddEmptyState("Open", 0.3f);
    c->AddEmptyState("Close", 0.3f);
    return c;
}

engine::Image* AddButtonLook(GameObject* go, Color color, const std::string& label, int fontSize) {
    engine::Image* img = AddImage(go, color);
    AddLabel(go, label, fontSize, Color::white());
    return img;
}

GameObject* BuildGate() {
    GameObject* root = engine::CreateUIObject("ParentalGate");
    Stretch(root);

    GameObject* background = engine::CreateUIObject("Background", root->transform());
    Stretch(background);
    engine::Image* dim = AddImage(background, Color{0.04f, 0.04f, 0.04f, 0.6f});

    GameObject* body = engine::CreateUIObject("Body", root->transform());
    Place(body, {0.5f, 0.5f}, {0, 0}, {640, 420});
    AddImage(body, Color{0.98f, 0.95f, 0.85f, 1});
    auto* bodyAnim = body->AddComponent<engine::Animator>();
    bodyAnim->runtimeAnimatorController = MakeBodyController();

    GameObject* title = engine::CreateUIObject("Title", body->transform());
    // Narrow enough to stay clear of the close button in the top right corner.
    Place(title, {0.5f, 1.0f}, {0, -60}, {460, 90});
    AddLabel(title, "For grown-ups: press and hold the button", 30, Color{0.2f, 0.2f, 0.3f, 1});

    GameObject* hold = engine::CreateUIObject("HoldButton", body->transform());
    Place(hold, {0.5f, 0.5f}, {0, -30}, {200, 200});
    AddImage(hold, Color{0.25f, 0.55f, 0.85f, 1});
    auto* holdAnim = hold->AddComponent<engine::Animator>();
    holdAnim->runtimeAnimatorController = MakeGateHoldController();
    hold->AddComponent<ButtonAnimator>();
    hold->AddComponent<ButtonAnimatorCallback>();

    GameObject* fill = engine::CreateUIObject("Fill", hold->transform());
    Stretch(fill);
    engine::Image* fillImg = AddImage(fill, Color{0.3f, 0.8f, 0.4f, 1});
    fillImg->type = engine::Image::Type::Filled;
    fillImg->fillMethod = engine::Image::FillMethod::Radial360;
    fillImg->fillAmount = 0.0f;
    fillImg->raycastTarget = false;
    AddLabel(hold, "Hold", 36, Color::white());

    GameObject* closeGo = engine::CreateUIObject("CloseButton", body->transform());
    Place(closeGo, {1.0f, 1.0f}, {-40, -40}, {64, 64});
    AddButtonLook(closeGo, Color{0.85f, 0.3f, 0.3f, 1}, "X", 32);
    auto* closeBtn = closeGo->AddComponent<engine::Button>();
    closeBtn->onClick.AddPersistentCall(root, "Close");

    auto* gate = root->AddComponent<ButtonAnimatorHandler>();
    gate->m_background = dim;
    gate->animator = bodyAnim;
    gate->buttonAnim = holdAnim;
    gate->fillingImg = fillImg;
    return root;
}

}  // namespace

std::shared_ptr<engine::AnimatorController> MakeGateHoldController(float holdSeconds) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "GateHold";
    clip->length = holdSeconds;
    clip->SetCurve("Fill", "fillAmount", engine::AnimationCurve::Linear(0, 0, holdSeconds, 1),
                   [](GameObject* go, float v) {
                       if (auto* img = go->GetComponent<engine::Image>()) img->fillAmount = v;
                   });
    clip->AddEvent(holdSeconds, "OnComplete");

    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "GateHold";
    c->AddBool("OnHold");
    c->AddEmptyState("Idle");
    c->AddState("Hold", clip);
    c->defaultState = "Idle";
    c->AddTransition("Idle", "Hold", {{AnimatorConditionMode::If, "OnHold", 0}});
    c->AddTransition("Hold", "Idle", {{AnimatorConditionMode::IfNot, "OnHold", 0}});
    return c;
}

void RegisterGateTemplate() {
    engine::Templates::Register(kGateTemplatePath, &BuildGate);
}

}  // namespace content
