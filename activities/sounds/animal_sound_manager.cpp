/*
 * Moves a sounds board between its category menu and one open item panel, and asks for ads as
 * items are played. A tile press comes in through OnCatButtonClicked, which locks the menu, lets
 * the tile shrink and leaves the swap to OpenPanel; OpenPanel releases the lock, and
 * OnBackButtonClicked reverses the swap. The tile supplies its parentPanel, and gamePanel
 * remembers which object to hide on the way back. Items report their finished bounces here, which
 * leads to a delayed interstitial.
 */
#include "activities/sounds/animal_sound_manager.h"

#include <algorithm>
#include <cctype>

#include "activities/sounds/sound_board.h"
#include "engine/debug/debug.h"
#include "engine/scene/scene.h"
#include "framework/effects/particle_manager.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "services/ads/norv_ads_handler.h"
#include "services/analytics/analytics_script.h"

using Assets::NorvAds::NorvAdsHandler;

namespace {

GameSceneChanger* Changer() {
    return InstanceOf<GameSceneChanger>();
}

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.Get()) g->SetActive(on);
}

}  // namespace

std::string AnimalSoundManager::AnalyticsName() {
    return engine::SceneManager::GetActiveScene().name == "Sounds" ? "sounds" : "learn";
}

void AnimalSoundManager::Start() {
    ToggleUINavButtons(true);
    _interstitialCounter = Counter(GAME_INTERSTITIAL_COUNT);
    NorvAdsHandler::TryShowBanner();
    norv::analytics::AnalyticsScript::OnResume("screen_view", "selected", AnalyticsName());
}

void AnimalSoundManager::ToggleUINavButtons(bool /*show*/) {
    GameSceneChanger* changer = Changer();
    if (!changer) return;
    // The callback captures a bare pointer, so a Ref to this manager is passed beside it to name
    // the object it belongs to.
    changer->SetBack([this] { OnBackButtonClicked(); }, engine::Ref<engine::Object>(this));
    changer->SetHome();
}

void AnimalSoundManager::OnCatButtonClicked(SoundMenuItem* soundMenuItem) {
    if (!soundMenuItem || isGamePanelOpening) return;
    // Locked before the tween starts and released at the end of OpenPanel, so a second tile
    // pressed during the shrink cannot open another panel.
    isGamePanelOpening = true;
    engine::Ref<AnimalSoundManager> self(this);
    engine::Ref<SoundMenuItem> tile(soundMenuItem);
    // The panel opens from the tween's completion. If the tile has gone by then, OpenPanel
    // receives null and still releases the lock.
    soundMenuItem->ResizeAndRunMethod([self, tile] {
        AnimalSoundManager* m = self.Get();
        if (m) m->OpenPanel(tile.Get());
    });
    std::string name = soundMenuItem->name();
    // Logged in lower case: a tile named "Farm" gives "farm_sub_category". The unsigned char
    // parameter matters because std::tolower is undefined for negative values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    norv::analytics::AnalyticsScript::LogEvent(AnalyticsName(), "selected", name + "_sub_category");
    if (ParticleManager* particles = ParticleManager::Instance()) {
        const engine::Vector3 p = soundMenuItem->transform()->position();
        particles->EmitParticle("starburst", {p.x, p.y, 90}, 1);
    }
    // The tile speaks as soon as it is pressed, while it is still shrinking.
    soundMenuItem->OnClicked();
}

void AnimalSoundManager::OpenPanel(SoundMenuItem* tile) {
    // The old panel is hidden before the reference changes, since afterwards nothing here would
    // point to it. Opening the same category again just hides and shows the same object.
    if (SoundParentPanel* open = currentGameParentPanel.Get()) Show(open->panel, false);
    currentGameParentPanel = tile ? tile->parentPanel : engine::Ref<SoundParentPanel>();
    if (SoundParentPanel* panel = currentGameParentPanel.Get()) gamePanel = panel->panel;
    Show(menuPanel, false);
    Show(gamePanel, true);
    if (GameSceneChanger* changer = Changer())
        changer->SetBack([this] { OnBackButtonClicked(); }, engine::Ref<engine::Object>(this));
    if (CanvasHelper* hand = helper.Get()) hand->gameObject()->SetActive(true);
    isGamePanelOpening = false;
}

void AnimalSoundManager::ShowHelper() {
    if (isHelperShowedBefore) return;
    CanvasHelper* hand = helper.Get();
    SoundParentPanel* panel = currentGameParentPanel.Get();
    if (!hand || !panel || panel->items.empty() || !panel->items[0]) return;
    hand->gameObject()->SetActive(true);
    hand->currentTransform = panel->items[0]->transform();
    hand->ShowHelper(false);
}

void AnimalSoundManager::HideHelper() {
    if (CanvasHelper* hand = helper.Get()) hand->gameObject()->SetActive(false);
}

void AnimalSoundManager::OnSoundItemClick() {
    engine::Debug::Log("Item clciked");
    Invoke("ShowInterstitialAd", AD_DELAY, [this] { ShowInterstitialAd(); });
}

void AnimalSoundManager::ShowInterstitialAd() {
    // The banner is requested again from the completion, after the interstitial, and not alongside
    // it.
    NorvAdsHandler::TryShowInterstitial([] { NorvAdsHandler::TryShowBanner(); });
}

// Returns to the menu without clearing currentGameParentPanel; the next OpenPanel hides that panel
// once more, which changes nothing.
void AnimalSoundManager::OnBackButtonClicked() {
    Show(gamePanel, false);
    Show(menuPanel, true);
    if (GameSceneChanger* changer = Changer()) {
        changer->SetBack([this] { OnBackButtonClicked(); }, engine::Ref<engine::Object>(this));
        changer->SetHome();
    }
    HideHelper();
    // A category name may still be playing on the shared source and would otherwise run on over
    // the menu.
    if (engine::AudioSource* source = audioSource.Get()) source->Stop();
}
