#include "framework/main_menu/main_scene_animator.h"

#include "engine/debug/debug.h"
#include "engine/storage/storage.h"
#include "framework/startup/app_constants.h"

void MainSceneAnimator::SetScrollInPrefs() {
    engine::ScrollRect* strip = scrollRect.Get();
    if (!strip) {
        engine::Debug::LogWarning("Error::MainSceneAnimator::SetScrollInPrefs:: no scroll view");
        return;
    }
    engine::PlayerPrefs::SetFloat(AppConstants::MAIN_SCROLL_POS_KEY, strip->horizontalNormalizedPosition());
}

void MainSceneAnimator::SetMainScenePanelPos(float pos) {
    if (engine::ScrollRect* strip = scrollRect.Get()) strip->SetHorizontalNormalizedPosition(pos);
}
