/*
 * Two popups that register themselves as Instance once the base wake-up is done; the second also
 * runs a stored action on closing.
 */
#include "framework/popups/faq_panel.h"

void FAQPanel::Awake() {
    SlidePopup::Awake();
    Instance = engine::Ref<FAQPanel>(this);
}

void GiftPopUp::Awake() {
    SlidePopup::Awake();
    Instance = engine::Ref<GiftPopUp>(this);
}

void GiftPopUp::OpenAndGetInput(std::function<void()> clickedAction) {
    clicked = std::move(clickedAction);
    Open(nullptr, nullptr);
}

void GiftPopUp::Close() {
    SlidePopup::Close();
    // Runs right after the close begins, while the slide-out is still waiting, and stays stored
    // for later closes.
    if (clicked) clicked();
}
