#include "framework/buttons/animator_button.h"

#include "engine/debug/debug.h"
#include "framework/buttons/button_animator_handler.h"

void AnimatorButton::OnClickHandle() {
    CustomButton::OnClickHandle();
    ButtonAnimatorHandler* gate = ButtonAnimatorHandler::Live();
    if (!gate) {
        engine::Debug::LogError("Error::AnimatorButton::OnClickHandle:: no parental gate");
        return;
    }
    // The gate may outlive this button (a scene change): the answer reaches it only while it lives.
    engine::Ref<AnimatorButton> self(this);
    gate->OpenButtonHandler([self](bool passed) {
        if (!passed) return;
        if (AnimatorButton* b = self.Get()) b->OnExecutionSuccess();
    });
}
