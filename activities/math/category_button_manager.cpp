/*
 * Routes taps on the category buttons to the controller that plays the chosen activity. A tap
 * arrives by name in HandleMessage, whose table passes the category to OnCategoryButtonClicked;
 * the counting category leaves through a hook, and the others go on to
 * MathManager::EnableMathPanel. Nothing is kept between taps.
 */
#include "activities/math/category_button_manager.h"

#include <variant>

#include "activities/math/math_hooks.h"
#include "activities/math/math_manager.h"
#include "engine/debug/debug.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/helpers/message_table.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "services/analytics/analytics_script.h"

std::string CategoryLabel(CategoryType type) {
    switch (type) {
        case CategoryType::ADD:
            return "add";
        case CategoryType::SUB:
            return "sub";
        case CategoryType::COMPARE:
            return "compare";
        case CategoryType::SELECT:
            return "select";
    }
    return "unknown";
}

void CategoryButtonManager::Start() {
    if (GameSceneChanger* changer = InstanceOf<GameSceneChanger>()) changer->SetHome();
}

void CategoryButtonManager::OnCategoryButtonClicked(CategoryType categoryType) {
    // Counting branches off before the log and click sound, so neither happens here for SELECT,
    // and the math manager is not involved.
    if (categoryType == CategoryType::SELECT) {
        OnCountingButtonClicked();
        return;
    }
    norv::analytics::AnalyticsScript::LogEvent("math", "Selected", CategoryLabel(categoryType));
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayButtonClick();
    if (GameSceneChanger* changer = InstanceOf<GameSceneChanger>()) changer->SetNone();
    // By now the choice is logged and the navigation button hidden; a missing manager adds an
    // error and opens no panel.
    if (MathManager* manager = _mathManager.Get()) {
        manager->EnableMathPanel(categoryType);
    } else {
        engine::Debug::LogError("Error::CategoryButtonManager::OnCategoryButtonClicked:: no MathManager");
    }
}

void CategoryButtonManager::OnCountingButtonClicked() {
    // The hook may be empty, so it is tested before the call.
    if (MathHooks::EnableSelectionPanel) {
        MathHooks::EnableSelectionPanel();
        return;
    }
    engine::Debug::LogWarning("CategoryButtonManager:: the counting game is not here yet");
}

bool CategoryButtonManager::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    // Built on the first message and shared by all instances; Dispatch receives the instance to
    // act on.
    static const MessageTable<CategoryButtonManager> table{
        {"OnCategoryButtonClicked", &CategoryButtonManager::OnCategoryButtonClicked, CategoryType::SELECT},
    };
    return table.Dispatch(*this, name, arg);
}
