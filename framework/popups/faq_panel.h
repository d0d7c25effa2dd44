#pragma once
// Two small popups on the SlidePopup base, each with a static Instance.
#include <functional>

#include "engine/core/run.h"
#include "framework/popups/slide_popup.h"

class FAQPanel : public SlidePopup {
  public:
    static inline engine::RunValue<engine::Ref<FAQPanel>> Instance{};
    /// The base wake-up, then becomes Instance.
    void Awake() override;
};

class GiftPopUp : public SlidePopup {
  public:
    static inline engine::RunValue<engine::Ref<GiftPopUp>> Instance{};
    /// Invoked after each close when set.
    std::function<void()> clicked;

    void Awake() override;
    /// Keeps `clickedAction` and opens with no onClosed.
    void OpenAndGetInput(std::function<void()> clickedAction);
    /// The base close, then `clicked`.
    void Close() override;
};
