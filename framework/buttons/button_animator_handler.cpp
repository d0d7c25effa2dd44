/*
 * Runs a press-and-hold gate: a panel opens, the user holds a button, and an OnComplete message
 * that arrives during the hold passes it. The state moves from Closed to Open to Holding;
 * BeginHold and EndHold switch between the last two. ButtonAnimator turns pointer events into
 * holds, and ButtonAnimatorCallback forwards the completion message to the gate. The outcome
 * reaches the callback given to OpenButtonHandler through Report, true from OnComplete and false
 * from Close.
 */
#include "framework/buttons/button_animator_handler.h"

#include <exception>
#include <string>

#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/audio/talker.h"
#include "framework/helpers/message_table.h"
#include "framework/singletons/instance.h"

// A gate that is being destroyed or is inactive in the hierarchy counts as absent, so a caller
// such as AnimatorButton does not leave its callback with a panel that cannot be used.
ButtonAnimatorHandler* ButtonAnimatorHandler::Live() {
    ButtonAnimatorHandler* gate = InstanceOf<ButtonAnimatorHandler>();
    if (!gate || gate->IsPendingDestroy() || !gate->gameObject()->activeInHierarchy()) return nullptr;
    return gate;
}

void ButtonAnimatorHandler::Awake() {
    SlidePopup::Awake();
    *Instance = this;
}

void ButtonAnimatorHandler::OnDestroy() {
    // A newer gate may have taken Instance in its own Awake; the comparison keeps this one's end
    // from unregistering it.
    if (InstanceOf<ButtonAnimatorHandler>() == this) *Instance = nullptr;
}

void ButtonAnimatorHandler::Open(std::function<void()> /*onClosedAction*/, IPanelManager* manager) {
    SlidePopup::Open({}, manager);
    // Opening again in the middle of a hold drops that hold: the state is Open and the fill starts
    // from zero.
    state_ = GateState::Open;
    ResetAnim();
}

void ButtonAnimatorHandler::Close() {
    ResetAnim();
    state_ = GateState::Closed;
    SlidePopup::Close();
    // Answered last, so a callback that opens the gate again is not undone by this close.
    Report(false, "Close");
}

void ButtonAnimatorHandler::OpenButtonHandler(std::function<void(bool)> callback) {
    // One callback is kept at a time, so a new request replaces the one before it.
    isCompleted = std::move(callback);
    if (Talker* talker = InstanceOf<Talker>()) talker->PlayOnParentalControlsOpened();
    Open({});
}

void ButtonAnimatorHandler::OnComplete() {
    // Only a hold still in progress passes: a stray or late event after a release, close or pause does not.
    if (state_ != GateState::Holding) return;
    ResetAnim();
    // The state leaves Holding before the callback runs, so a repeated completion message is
    // ignored and the callback is free to open the gate again.
    state_ = GateState::Closed;
    SlidePopup::Close();
    Report(true, "OnComplete");
}

void ButtonAnimatorHandler::ResetAnim() {
    if (engine::Animator* anim = buttonAnim.Get()) anim->SetBool("OnHold", false);
    if (engine::Image* fill = fillingImg.Get()) fill->fillAmount = 0.0f;
    // Only Holding falls back to Open. A "ResetAnim" message that reaches a closed gate therefore
    // leaves it closed.
    if (state_ == GateState::Holding) state_ = GateState::Open;
}

void ButtonAnimatorHandler::BeginHold() {
    // One press can arrive as both an enter and a down event. The second finds the state at
    // Holding and returns, so the click sounds once.
    if (state_ != GateState::Open) return;
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayButtonClick();
    if (engine::Animator* anim = buttonAnim.Get()) anim->SetBool("OnHold", true);
    state_ = GateState::Holding;
}

void ButtonAnimatorHandler::EndHold() {
    // Letting go empties the fill, so several short holds do not add up to a full one.
    if (IsOpen()) ResetAnim();
}

// Closes an open gate on either value of the argument, on leaving as well as on coming back. It
// calls SlidePopup::Close rather than its own Close, so Report does not run and the callback gets
// no answer.
void ButtonAnimatorHandler::OnApplicationPause(bool /*paused*/) {
    if (!IsOpen()) return;
    ResetAnim();
    state_ = GateState::Closed;
    SlidePopup::Close();
}

bool ButtonAnimatorHandler::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<ButtonAnimatorHandler> table{
        {"OnComplete", &ButtonAnimatorHandler::OnComplete},
        {"ResetAnim", &ButtonAnimatorHandler::ResetAnim},
    };
    // The gate's own names are tried first; SlidePopup sees a message only when the table did not
    // take it.
    return table.Dispatch(*this, name, arg) || SlidePopup::HandleMessage(name, arg);
}

void ButtonAnimatorHandler::Report(bool passed, const char* method) {
    // Called through a copy, because the callback may call OpenButtonHandler, which replaces
    // isCompleted while the old function is still running.
    std::function<void(bool)> callback = isCompleted;
    if (!callback) return;
    // By now the gate is already closed, so an exception from the callback is logged here and does
    // not reach the pointer or message code that led to the call.
    try {
        callback(passed);
    } catch (const std::exception& ex) {
        engine::Debug::LogError(std::string("Error::ButtonAnimatorHandler::") + method + ":: " + ex.what());
    } catch (...) {
        engine::Debug::LogError(std::string("Error::ButtonAnimatorHandler::") + method +
                                ":: unknown exception");
    }
}

// ButtonAnimator ---------------------------------------------------------------------------------------

ButtonAnimatorHandler* ButtonAnimator::Gate() const {
    // The assigned handler wins, then one found among the parents, then the registered gate; only
    // the last goes through Live's checks.
    if (ButtonAnimatorHandler* h = handler.Get()) return h;
    if (auto* h = GetComponentInParent<ButtonAnimatorHandler>()) return h;
    return ButtonAnimatorHandler::Live();
}

void ButtonAnimator::OnPointerEnter(engine::PointerEventData& e) {
    // Enter also comes with hovering (on some backends) and with sliding on while held: neither starts
    // a hold. Only the press that goes down on this button does.
    if (!engine::Input::GetMouseButtonDown(0) || !(e.pointerPress == gameObject())) return;
    if (ButtonAnimatorHandler* gate = Gate()) gate->BeginHold();
}

void ButtonAnimator::OnPointerDown(engine::PointerEventData& /*e*/) {
    if (ButtonAnimatorHandler* gate = Gate()) gate->BeginHold();
}

void ButtonAnimator::OnPointerExit(engine::PointerEventData& /*e*/) {
    // Sliding off counts as letting go. Sliding back does not resume the hold, since
    // OnPointerEnter asks for a fresh press.
    if (ButtonAnimatorHandler* gate = Gate()) gate->EndHold();
}

void ButtonAnimator::OnPointerUp(engine::PointerEventData& /*e*/) {
    if (ButtonAnimatorHandler* gate = Gate()) gate->EndHold();
}

// ButtonAnimatorCallback -------------------------------------------------------------------------------

void ButtonAnimatorCallback::OnComplete() {
    ButtonAnimatorHandler* gate = GetComponentInParent<ButtonAnimatorHandler>();
    if (!gate) gate = ButtonAnimatorHandler::Live();
    // Forwarded without a check of its own, because the gate ignores a completion that arrives
    // outside a hold.
    if (gate) gate->OnComplete();
}

bool ButtonAnimatorCallback::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<ButtonAnimatorCallback> table{
        {"OnComplete", &ButtonAnimatorCallback::OnComplete},
    };
    return table.Dispatch(*this, name, arg);
}
