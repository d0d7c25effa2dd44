#pragma once
// The parental gate: a popup with a button the user must press and hold until a fill animation ends.
// It answers the latest request's callback with true (the hold completed) or false (the gate was closed).
//
// States: closed; open (waiting for a press); holding (the hold clip runs). Only the hold clip's end
// event, while holding, passes the gate. A release or a slide off the button goes back to open with the
// fill empty. A pause (either way) closes the gate without an answer.
#include <functional>
#include <string_view>

#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "engine/ui/ui.h"
#include "framework/popups/slide_popup.h"

class ButtonAnimatorHandler : public SlidePopup {
  public:
    enum class GateState { Closed, Open, Holding };

    /// The last gate to wake; cleared when that gate is destroyed.
    static inline engine::RunValue<engine::Ref<ButtonAnimatorHandler>> Instance{};
    /// Instance when it can take a request: set, not being destroyed, active in the hierarchy.
    static ButtonAnimatorHandler* Live();

    /// The hold animation; bool parameter "OnHold".
    engine::Ref<engine::Animator> buttonAnim;
    /// The fill indicator (fill amount 0 to 1).
    engine::Ref<engine::Image> fillingImg;
    /// The latest request's callback; kept after use.
    std::function<void(bool)> isCompleted;

    /// The popup's wake-up step, then records itself as Instance.
    void Awake() override;
    void OnDestroy() override;
    /// Opens with no onClosed (whatever is passed) and an empty fill.
    void Open(std::function<void()> onClosedAction, IPanelManager* manager = nullptr) override;
    /// Closes and answers false to the latest callback.
    void Close() override;

    /// Records the callback (replacing the previous one), speaks the gate's line and opens.
    void OpenButtonHandler(std::function<void(bool)> callback);
    /// The hold clip ended: closes and answers true. Ignored unless holding.
    void OnComplete();
    /// "OnHold" false and the fill empty; a hold in progress goes back to waiting.
    void ResetAnim();

    /// A press went down on the hold button: the click and "OnHold" true. Only while open.
    void BeginHold();
    /// The press ended or left the button: back to waiting with an empty fill.
    void EndHold();

    GateState state() const { return state_; }
    bool IsOpen() const { return state_ != GateState::Closed; }

    /// Paused or resumed: the base close, no answer.
    void OnApplicationPause(bool paused) override;
    /// Also answers "OnComplete" and "ResetAnim" from scene bindings.
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  private:
    /// Hands `passed` to a copy of the callback, so a callback that replaces it (a new request) or
    /// throws leaves the gate whole.
    void Report(bool passed, const char* method);
    GateState state_ = GateState::Closed;
};

/// On the hold button. Touch semantics for every pointer, the mouse included: hovering does nothing; a
/// press that goes down on the button starts the hold; leaving the button or releasing ends it.
class ButtonAnimator : public engine::Component,
                       public engine::IPointerEnterHandler,
                       public engine::IPointerExitHandler,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler {
  public:
    /// The gate this button belongs to; null means the gate above it, else ButtonAnimatorHandler::Instance.
    engine::Ref<ButtonAnimatorHandler> handler;

    /// Starts the hold only for the press itself (the finger going down on the button).
    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

  private:
    ButtonAnimatorHandler* Gate() const;
};

/// On the object of the hold animation; the clip's end event "OnComplete" passes the gate.
class ButtonAnimatorCallback : public engine::Component {
  public:
    void OnComplete();
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;
};
