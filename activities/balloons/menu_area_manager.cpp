/*
 * Switches the balloon scene between its menu and a running game. A chosen entry passes through an
 * interstitial to OpenGameScene, which shrinks the entry and, after a short delay, swaps the areas
 * and has the manager start the set. OnBackButtonClicked reverses this, or leaves for home when no
 * game is showing. The hasClicked flag spans the whole trip, from the accepted entry to the return
 * to the menu.
 */
#include "activities/balloons/menu_area_manager.h"

#include "activities/balloons/balloon_manager.h"
#include "activities/balloons/balloon_menu_item.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "framework/audio/audio_controller.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/effects/particle_manager.h"
#include "framework/helpers/message_table.h"
#include "framework/hooks.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "services/ads/norv_ads_handler.h"
#include "services/analytics/analytics_script.h"

using Ads = Assets::NorvAds::NorvAdsHandler;

namespace {

constexpr const char* kScene = "BalloonPopping";

void PlayButtonClick() {
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayButtonClick();
}

}  // namespace

void MenuAreaManager::Awake() {
    AppHooks::SceneBack.Set(
        kScene, [this](engine::GameObject*) { OnBackButtonClicked(); }, this);
}

void MenuAreaManager::Start() {
    *engine::Input::multiTouchEnabled = false;
    Ads::TryShowBanner();
    interstitialCounter = Counter(2);
    norv::analytics::AnalyticsScript::OnResume("screen_view", "selected", "balloon_popping");
}

void MenuAreaManager::OnItemClicked(BalloonMenuItem* item) {
    PlayButtonClick();
    // Held as a Ref because the ad's completion may come much later, when the entry may no longer
    // exist.
    const engine::Ref<BalloonMenuItem> entry(item);
    // The ad may close after the child left the scene: then nothing opens.
    Ads::TryShowInterstitial(engine::Guard(engine::Ref<MenuAreaManager>(this), [this, entry] {
        if (BalloonMenuItem* e = entry.Get()) OpenGameScene(e);
    }));
}

void MenuAreaManager::OpenGameScene(BalloonMenuItem* item) {
    if (hasClicked || !item) return;
    // Set before the delayed opening, so a second entry tapped, or a second ad completed, during
    // the shrink does not start another game.
    hasClicked = true;
    if (ParticleManager* particles = ParticleManager::Instance())
        particles->EmitParticle("pop", item->transform()->position(), 150);
    engine::Tweens::Scale(item->transform(), 0.0f, 0.3f);
    norv::analytics::AnalyticsScript::LogEvent("balloon_popping", "selected", ItemTypeName(item->itemType));
    // Copied out so that the delayed call does not have to touch the entry.
    const ItemType type = item->itemType;
    // The delay equals the shrink's 0.3 s, so the menu goes away just as the entry reaches scale
    // 0.
    Invoke("OpenGame", 0.3f, [this, type] {
        if (engine::GameObject* menu = menuArea.Get()) menu->SetActive(false);
        if (engine::GameObject* game = gameArea.Get()) game->SetActive(true);
        if (BalloonManager* manager = balloonManager.Get()) manager->InitGame(type);
    });
}

void MenuAreaManager::OnBackButtonClicked() {
    PlayButtonClick();
    engine::GameObject* game = gameArea.Get();
    // The game area's own active flag decides what back means; there is no separate state to keep
    // in step.
    if (game && game->activeSelf()) {
        Ads::TryShowBanner();
        BalloonManager* manager = balloonManager.Get();
        // Ends the game first, which also makes a win popup still open for it stale.
        if (manager) manager->DestroyAllObjects();
        game->SetActive(false);
        if (engine::GameObject* menu = menuArea.Get()) menu->SetActive(true);
        // Allows an entry to be taken again; without it the menu would ignore further choices.
        hasClicked = false;
        if (manager) {
            if (AudioController* audio = manager->audioController.Get()) {
                if (engine::AudioSource* music = audio->backgroundAudio.Get()) music->Stop();
            }
        }
        return;
    }
    if (GameSceneChanger* changer = InstanceOf<GameSceneChanger>()) changer->Home();
}

void MenuAreaManager::PlaySwooshSound() {
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlaySwooshClick();
}

bool MenuAreaManager::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    // Static, so the table is built on the first message and reused by later ones.
    static const MessageTable<MenuAreaManager> table{
        {"OnBackButtonClicked", &MenuAreaManager::OnBackButtonClicked},
        {"PlaySwooshSound", &MenuAreaManager::PlaySwooshSound},
    };
    return table.Dispatch(*this, name, arg);
}
