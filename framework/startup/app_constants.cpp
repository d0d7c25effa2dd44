/*
 * Tags ad log lines, stores the promo version and tests scene names by exact match: "GameTrivia"
 * is a game scene, "gametrivia" is not.
 */
#include "framework/startup/app_constants.h"

#include <algorithm>

#include "engine/debug/debug.h"
#include "engine/storage/storage.h"

void AppConstants::Adlogger(std::string_view message) {
    engine::Debug::LogTag(engine::LogLevel::Info, ADSTAG, message);
}

void AppConstants::SetPromoVersion(float v) {
    engine::PlayerPrefs::SetFloat("promo_version", v);
}

bool AppConstants::IsGameScene(std::string_view sceneName) {
    return std::find(GAME_SCENES.begin(), GAME_SCENES.end(), sceneName) != GAME_SCENES.end();
}
