#include "framework/buttons/button_bases.h"

#include "engine/debug/debug.h"
#include "engine/scene/scene.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/hooks.h"
#include "framework/startup/user_input.h"

void CustomButton::OnClickHandle() {
    if (OtherAudioSources* fx = (*OtherAudioSources::Instance).Get()) fx->PlayButtonClick();
}

bool CustomButton::HandleMessage(std::string_view name, const engine::MessageArg& /*arg*/) {
    if (name != "OnClickHandle") return false;
    OnClickHandle();
    return true;
}

void QuitAnimatorButton::OnClickHandle() {
    UserInput* input = (*UserInput::Instance).Get();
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

bool HelpButton::HandleMessage(std::string_view name, const engine::MessageArg& /*arg*/) {
    if (name != "OnClickHandle") return false;
    OnClickHandle();
    return true;
}
