/*
 * Turns back presses and pointer presses into actions. Start puts the quit flow at the bottom of a
 * stack; callers push actions above it with AddBack and may withdraw them by token, and
 * OnEscapePress runs the top one. Once only the bottom entry is left, TryQuitting chooses between
 * closing a panel or popup, opening the quit gate and leaving the app. isQuitting carries the
 * gate's state from one press to the next.
 */
#include "framework/main_menu/main_app_input.h"

#include <algorithm>

#include "engine/core/text.h"
#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/render/render.h"
#include "engine/storage/storage.h"
#include "framework/audio/user_settings.h"
#include "framework/buttons/button_animator_handler.h"
#include "framework/effects/particle_manager.h"
#include "framework/helpers/helpers.h"
#include "framework/helpers/log_to_gui.h"
#include "framework/helpers/message_table.h"
#include "framework/hooks.h"
#include "framework/popups/dialog_box_creator.h"
#include "framework/singletons/instance.h"
#include "framework/startup/app_constants.h"

using engine::PlayerPrefs;

void MainAppInput::Start() {
    // At the bottom, below anything pushed before this step ran.
    _back.insert(_back.begin(), BackEntry{++nextToken_, [this] { TryQuitting(); }});
    engine::Resources::UnloadUnusedAssets();
    engine::Debug::Log("settings_sound ==========> : " +
                       engine::ToString(PlayerPrefs::GetInt(UserSettings::SOUND_KEY, 0)));
    engine::Debug::Log("settings_music ==========> : " +
                       engine::ToString(PlayerPrefs::GetInt(UserSettings::MUSIC_KEY, 0)));
}

void MainAppInput::OnDestroy() {
    *hasTouredMainScene = true;
}

// The counter is raised before use, so the first token is 1 and 0 is free to mean that nothing was
// pushed. An empty action is refused here because OnEscapePress calls the stored function without
// testing it.
uint64_t MainAppInput::AddBack(std::function<void()> action) {
    if (!action) return 0;
    _back.push_back({++nextToken_, std::move(action)});
    return nextToken_;
}

bool MainAppInput::RemoveBack(uint64_t token) {
    // The quit flow's token is never handed out, so it stays.
    const auto it =
        std::find_if(_back.begin(), _back.end(), [token](const BackEntry& e) { return e.token == token; });
    if (token == 0 || it == _back.end()) return false;
    _back.erase(it);
    return true;
}

void MainAppInput::OnEscapePress() {
    LogToGUI::Log("Back action count: " + engine::ToString(static_cast<int>(_back.size())));
    if (_back.empty()) return;  // before Start: nothing to walk yet
    if (_back.size() > 1) {
        // Moved out and popped before the call, so the action may itself use AddBack or RemoveBack
        // without disturbing the function that is running. Its own token is already gone by then,
        // so RemoveBack returns false for it.
        std::function<void()> top = std::move(_back.back().action);
        _back.pop_back();
        top();
        return;
    }
    // Copied: the quit flow may push onto the stack while it runs.
    std::function<void()> bottom = _back.front().action;
    bottom();
}

void MainAppInput::OnMouseButtonDown() {
    auto name = EnumeratorExtensions::RandomAmong(particleSystemNames);
    if (!name) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) {
        engine::Debug::LogWarning("Error::MainAppInput::OnMouseButtonDown:: no main camera");
        return;
    }
    engine::Vector3 at = cam->ScreenToWorldPoint(engine::Input::mousePosition());
    ParticleManager::Instance()->EmitParticle(*name, at, PARTICLE_SIZE);
}

void MainAppInput::SaveScrollPos() {
    if (engine::ScrollRect* strip = scroll.Get())
        AppConstants::SetMainScenePos(strip->horizontalNormalizedPosition());
}

void MainAppInput::TryQuitting() {
    if (AppHooks::PromoPanelOpen && AppHooks::PromoPanelOpen()) {
        if (AppHooks::HidePromoPanel) AppHooks::HidePromoPanel();
        return;
    }
    if (DialogBoxCreator* creator = InstanceOf<DialogBoxCreator>(); creator && creator->CloseCurrentPopUp())
        return;
    const bool rating = AppHooks::IsRatingInProgress && AppHooks::IsRatingInProgress();
    if (!rating) {
        ButtonAnimatorHandler* gate = ButtonAnimatorHandler::Live();
        // The gate may have been closed without an answer (a pause); then it is not open any more.
        const bool gateOpen = isQuitting && gate && gate->IsOpen();
        // With the gate closed, a first press opens it and ends here. A second press while it is
        // open finds gateOpen true and falls through to ExitApplication. If the gate was closed in
        // between, IsOpen is false and the gate opens again, even though isQuitting is still true.
        if (!gateOpen && gate) {
            // Set before the gate opens, so that the reset in the callback comes after it, however
            // soon the answer arrives.
            isQuitting = true;
            // The callback holds a reference instead of a bare this, because the answer may come
            // after this handler is gone; Get is then null and the reset is skipped.
            engine::Ref<MainAppInput> self(this);
            gate->OpenButtonHandler([self](bool passed) {
                if (passed) {
                    engine::Debug::Log("quit called");
                    engine::Application::Quit();
                }
                if (MainAppInput* input = self.Get()) input->isQuitting = false;
            });
            return;
        }
        if (!gate) engine::Debug::LogWarning("Error::MainAppInput::TryQuitting:: no quit gate");
        isQuitting = false;
    }
    ExitApplication();
}

void MainAppInput::ExitApplication() {
    if (!engine::Application::MoveTaskToBack()) engine::Application::Quit();
}

bool MainAppInput::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    // Built once, on the first message. The strings are what senders use, so renaming a method
    // must leave its string as it is.
    static const MessageTable<MainAppInput> table{
        {"SaveScrollPos", &MainAppInput::SaveScrollPos},
        {"OnEscapePress", &MainAppInput::OnEscapePress},
    };
    return table.Dispatch(*this, name, arg);
}
