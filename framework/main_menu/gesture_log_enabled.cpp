/*
 * Flips the stored preference and the engine log together on a double tap, using the existence of
 * the key, not its value, as the current state.
 */
#include "framework/main_menu/gesture_log_enabled.h"

#include "engine/debug/debug.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "framework/startup/app_constants.h"

using engine::PlayerPrefs;

void GestureLogEnabled::OnDoubleTap() {
    if (engine::SceneManager::GetActiveScene().name != "MainScene") return;
    engine::Image* image = GetComponent<engine::Image>();
    if (PlayerPrefs::HasKey(AppConstants::APP_LOGEVENT)) {
        engine::Debug::SetEnabled(false);
        PlayerPrefs::DeleteKey(AppConstants::APP_LOGEVENT);
        engine::Debug::Log("LOG Enabled End");
        if (image) image->color = kHiddenColor;
    } else {
        PlayerPrefs::SetInt(AppConstants::APP_LOGEVENT, 1);
        // Enabled before the call below, so the start message is written with the log already on.
        engine::Debug::SetEnabled(true);
        engine::Debug::Log("LOG Enabled started");
        if (image) image->color = kShownColor;
    }
}
