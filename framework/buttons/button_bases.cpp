/*
 * Click handlers that a scene binding reaches by name: HandleMessage looks the name up in a static
 * table and runs the matching method on the object. The handlers then pass the work on to the
 * sound player, the input handler or the dialog hook, and check that this target exists before
 * using it.
 */
#include "framework/buttons/button_bases.h"

#include "engine/debug/debug.h"
#include "engine/scene/scene.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/helpers/message_table.h"
#include "framework/hooks.h"
#include "framework/singletons/instance.h"
#include "framework/startup/user_input.h"

void CustomButton::OnClickHandle() {
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayButtonClick();
}

bool CustomButton::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    // The entry points to a virtual method, so a call through it runs the override of a derived
    // button; QuitAnimatorButton therefore needs no table of its own.
    static const MessageTable<CustomButton> table{
        {"OnClickHandle", &CustomButton::OnClickHandle},
    };
    return table.Dispatch(*this, name, arg);
}

void QuitAnimatorButton::OnClickHandle() {
    UserInput* input = InstanceOf<UserInput>();
    // A handler that is being destroyed is treated like a missing one: the press is logged and
    // dropped.
    if (!input || input->IsPendingDestroy()) {
        engine::Debug::LogError("Error::QuitAnimatorButton::OnClickHandle:: no input handler");
        return;
    }
    // The back key reaches the handler only in its own scene; the button keeps to the same rule.
    if (engine::SceneManager::GetActiveScene().name != input->sceneName) return;
    input->OnEscapePress();
}

void HelpButton::OnClickHandle() {
    if (!AppHooks::CreateNewInfoBox) {
        engine::Debug::LogError("Error::HelpButton::OnClickHandle:: no dialog creator");
        return;
    }
    AppHooks::CreateNewInfoBox(message, "Info");
}

bool HelpButton::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<HelpButton> table{
        {"OnClickHandle", &HelpButton::OnClickHandle},
    };
    return table.Dispatch(*this, name, arg);
}
