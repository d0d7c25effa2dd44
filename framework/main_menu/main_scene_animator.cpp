/*
 * Runs the menu's opening sequence. Awake first offers a prompt through PromptTiming and then
 * places the strip; Start counts the load, reports the screen and launches PopIcons, which works
 * through menuItems. isPromoShow holds back further prompts until OnDisable clears it, while count
 * and openfirst outlive this object and tell the first load from later ones. SetScrollInPrefs
 * stores the position that a later Awake reads back.
 */
#include "framework/main_menu/main_scene_animator.h"

#include <stdexcept>
#include <string>

#include "engine/debug/debug.h"
#include "engine/storage/storage.h"
#include "engine/tween/tween.h"
#include "framework/ambient/icon_animator.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/audio/user_settings.h"
#include "framework/hooks.h"
#include "framework/singletons/instance.h"
#include "framework/startup/app_constants.h"
#include "framework/startup/local_storage.h"
#include "framework/startup/startup.h"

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

void MainSceneAnimator::Awake() {
    PromptTiming();
    if (*UserSettings::openfirst) {
        SetMainScenePanelPos(engine::PlayerPrefs::GetFloat(AppConstants::MAIN_SCROLL_POS_KEY, 0));
    } else {
        SetMainScenePanelPos(0);
        *UserSettings::openfirst = true;
    }
}

void MainSceneAnimator::PromptTiming() {
    if (isPromoShow || !AppHooks::RemoteNumber) return;
    try {
        MainSceneLauncher* launcher = MainSceneLauncher::instance();
        const auto interval = [](const char* name) {
            return static_cast<float>(AppHooks::RemoteNumber(name));
        };
        // The order sets the priority: the promotion's stopwatch is asked only when rate us is not
        // due, and the connectivity probe runs only when a promotion is due.
        if (launcher->RateUsTimer.IsTimerDone(interval("RATE_US_DIALOG_INTERVAL"))) {
            // Set before the panel is opened, so a failed opening also uses up this visit's
            // prompt.
            isPromoShow = true;
            if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayButtonClick();
            // Only a hook that returns false counts as a failure; an unset hook is passed over and
            // the log line below is still written.
            if (AppHooks::OpenRateUsPanel && !AppHooks::OpenRateUsPanel())
                throw std::runtime_error("no rate-us panel in the scene");
            engine::Debug::Log(" RateUsPanel Opened =============== > ");
        } else if (launcher->CrossPromoTimer.IsTimerDone(interval("CROSS_PROMO_INTERVAL")) &&
                   PimInternet::CheckInternet()) {
            isPromoShow = true;
            CrossplatformDialogPromt();
            engine::Debug::Log(" CrossPromoPanel Opened =============== > ");
        }
    } catch (const std::exception& e) {
        // Caught here, including what CrossplatformDialogPromt throws, so that Awake can go on to
        // place the strip.
        engine::Debug::LogError(std::string("Error::MainSceneAnimator::PromptTiming:: ") + e.what());
    }
}

void MainSceneAnimator::CrossplatformDialogPromt() {
    engine::Debug::Log("CrossplatformDialogAction");
    engine::Debug::Log(" CrossplatformDialogPromt  ===============> Showed");
    if (AppHooks::StartCrossPromotion && !AppHooks::StartCrossPromotion())
        throw std::runtime_error("no cross-promotion in the scene");
}

void MainSceneAnimator::Start() {
    ++*count;
    if (AppHooks::ScreenView) AppHooks::ScreenView("screen_view", "selected", "main_scene");
    engine::Debug::Log("calling SetBannerActive(false) --- MainSceneAnimation-40");
    // The count was raised above, so the first load sees 1 and leaves the banner alone, and the
    // second sees 2 and hides it.
    if (*count > 1 && AppHooks::HideBanner) AppHooks::HideBanner();
    StartMenuItemAnim();
}

void MainSceneAnimator::StartMenuItemAnim() {
    // Cleared first, so that a repeated call does not list the same icons twice.
    menuItems.clear();
    for (IconAnimator* icon : GetComponentsInChildren<IconAnimator>()) menuItems.emplace_back(icon);
    StartCoroutine(PopIcons(), "PopIcons");
}

engine::Routine MainSceneAnimator::PopIcons() {
    for (size_t i = 0; i < menuItems.size(); ++i) {
        IconAnimator* icon = menuItems[i].Get();
        if (!icon) continue;
        engine::Transform* t = icon->transform();
        engine::Tweens::Scale(t, 1.0f, 0.3f);
        // Counted from the start of the tween, so with all icons present the third one starts at
        // about 1.0 s and its burst plays at about 1.5 s. An icon that is already gone is skipped
        // without a wait.
        co_await engine::Seconds{0.5f};
        // The icon may be destroyed during the wait, so the reference is read again instead of
        // reusing the earlier pointer.
        if (IconAnimator* still = menuItems[i].Get())
            if (auto* burst = still->GetComponentInChildren<engine::ParticleSystem>()) burst->Play();
    }
}

void MainSceneAnimator::OnDisable() {
    for (const engine::Ref<IconAnimator>& icon : menuItems)
        if (IconAnimator* i = icon.Get()) engine::Tweens::Kill(i->transform(), false);
    isPromoShow = false;
}

void MainSceneAnimator::PlayAudioScrollDrag() {
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlaySwooshClick();
}
