/*
 * Builds the parental gate: a dimmed screen with a window whose round fill grows while a button is
 * held. Two animators work side by side: the one on the body has the popup's opening and closing
 * states, the one on the hold button runs the hold clip. That clip writes the fill amount of the
 * button's "Fill" child and sends "OnComplete" when it reaches its end. The handler on the root is
 * given both animators, the dim picture and the fill.
 */
#include "content/templates/gate_template.h"

#include "content/kit/kit.h"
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
    // Made anew for each gate. It has no transitions, so "Open" and "Close" are reached by playing
    // them by name, and the empty "Idle" comes first so the body does not start in either.
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "GateBody";
    c->AddEmptyState("Idle");
    c->AddEmptyState("Open", 0.3f);
    c->AddEmptyState("Close", 0.3f);
    return c;
}

GameObject* BuildGate() {
    GameObject* root = kit::Root("ParentalGate");

    GameObject* background = kit::Child(root, "Background", kit::kFill);
    engine::Image* dim = kit::AddPicture(background, {.color = Color{0.04f, 0.04f, 0.04f, 0.6f}});

    GameObject* body = kit::Child(root, "Body", {.size = {640, 420}});
    kit::AddPicture(body, {.color = Color{0.98f, 0.95f, 0.85f, 1}});
    auto* bodyAnim = body->AddComponent<engine::Animator>();
    bodyAnim->runtimeAnimatorController = MakeBodyController();

    // Narrow enough to stay clear of the close button in the top right corner.
    GameObject* title =
        kit::Child(body, "Title", {.anchor = {0.5f, 1.0f}, .size = {460, 90}, .position = {0, -60}});
    kit::AddLabel(title, {.text = "For grown-ups: press and hold the button",
                          .fontSize = 30,
                          .color = Color{0.2f, 0.2f, 0.3f, 1}});

    GameObject* hold = kit::Child(body, "HoldButton", {.size = {200, 200}, .position = {0, -30}});
    kit::AddPicture(hold, {.color = Color{0.25f, 0.55f, 0.85f, 1}});
    auto* holdAnim = hold->AddComponent<engine::Animator>();
    holdAnim->runtimeAnimatorController = MakeGateHoldController();
    hold->AddComponent<ButtonAnimator>();
    hold->AddComponent<ButtonAnimatorCallback>();

    // The hold clip finds this object by the path "Fill" below the button's animator, so its name
    // and its place directly under the button must stay in step with MakeGateHoldController.
    GameObject* fill = kit::Child(hold, "Fill", kit::kFill);
    // Covers the whole button, so it must let the pointer through or the press would land on it
    // instead.
    engine::Image* fillImg = kit::AddPicture(
        fill, {.color = {0.3f, 0.8f, 0.4f, 1}, .raycastTarget = false, .type = engine::Image::Type::Filled});
    fillImg->fillMethod = engine::Image::FillMethod::Radial360;
    fillImg->fillAmount = 0.0f;
    kit::AddLabel(hold, {.text = "Hold", .fontSize = 36});

    // Its left edge is 320 - 40 - 32 = 248 right of the body's middle and the title ends at 230,
    // which leaves 18 units between them.
    GameObject* closeGo =
        kit::Child(body, "CloseButton", {.anchor = {1.0f, 1.0f}, .size = {64, 64}, .position = {-40, -40}});
    kit::AddButton(closeGo, {.look = {.color = {0.85f, 0.3f, 0.3f, 1}},
                             .label = kit::LabelDef{.text = "X", .fontSize = 32},
                             .target = root,
                             .method = "Close"});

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
    // Linear in time: with a hold of 2 seconds the fill is 0.5 after 1 second and 0.75 after 1.5.
    clip->SetCurve("Fill", "fillAmount", engine::AnimationCurve::Linear(0, 0, holdSeconds, 1),
                   [](GameObject* go, float v) {
                       if (auto* img = go->GetComponent<engine::Image>()) img->fillAmount = v;
                   });
    // Sits at the very end of the clip, so letting go after 1.5 of 2 seconds returns to "Idle"
    // before the event is reached.
    clip->AddEvent(holdSeconds, "OnComplete");

    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "GateHold";
    c->AddBool("OnHold");
    c->AddEmptyState("Idle");
    c->AddState("Hold", clip);
    c->defaultState = "Idle";
    // The bool alone drives both directions: true starts the clip, false leaves it at any point.
    // The 0 is the threshold, which If and IfNot do not use.
    c->AddTransition("Idle", "Hold", {{AnimatorConditionMode::If, "OnHold", 0}});
    c->AddTransition("Hold", "Idle", {{AnimatorConditionMode::IfNot, "OnHold", 0}});
    return c;
}

void RegisterGateTemplate() {
    engine::Templates::Register(kGateTemplatePath, &BuildGate);
}

}  // namespace content
