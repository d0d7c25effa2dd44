#pragma once
// An answer button of the math scene (sums and counting): shows its answer, tells its controller when
// tapped, shakes when wrong and flies to the answer slot when right.
#include <string>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

class Manager;

class Option : public engine::Component {
  public:
    /// Seconds of the wrong answer's shake.
    static constexpr float SHAKE_SECONDS = 1.0f;
    /// Seconds of the right answer's flight to the slot.
    static constexpr float FLY_SECONDS = 0.2f;

    /// The text among the button's children; taken when the button is enabled.
    engine::Ref<engine::Text> text;
    /// The answer slot the button flies to when right.
    engine::Ref<engine::Transform> sourceTransform;
    /// The controller told of taps.
    engine::Ref<Manager> manager;
    /// World position when last tapped.
    engine::Vector3 defaultPos{};

    void OnEnable() override;

    /// Bound to the button: keeps the position and tells the controller.
    void OnClick();
    void SetText(const std::string& value);
    /// The answer the button shows; empty without a text.
    std::string GetCurrentAnswer() const;
    /// Wrong-answer sound and a 1 s shake; the button's tweens end with it.
    void OnWrongAnswer();
    /// Flies to the answer slot in 0.2 s.
    void OnRightAnswer();

    // No callers in the app; kept for the scene data.
    void ResetText() { SetText(""); }
    /// Back to the position of the last tap.
    void ResetPos();
    void SetCanvasForGrab(engine::Transform* slot) { sourceTransform = slot; }
    void SetManager(Manager* m);

    /// "OnClick" (the button's scene-bound call).
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  private:
    void TakeText();
};
