/*
 * Runs the classroom screen: fills the tile pictures once the asset holder is ready, opens one
 * board at a time and returns from it to the menu. Awake registers the load callback, which leads
 * to Enter, and the scene's back action; Start wires the buttons and fits the tiles.
 * currentlyActive joins opening and closing: ActivateItem stores the board, and BackToMainMenu
 * deactivates and forgets it. The static isclicked flag blocks that way back while set, so it is
 * cleared both on entering and on leaving.
 */
#include "activities/classroom/activity_classroom.h"

#include <algorithm>
#include <cctype>

#include "activities/classroom/interactable_item.h"
#include "engine/audio/audio.h"
#include "engine/debug/debug.h"
#include "engine/storage/storage.h"
#include "engine/tween/tween.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/effects/particle_manager.h"
#include "framework/hooks.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "services/ads/norv_ads_handler.h"
#include "services/analytics/analytics_script.h"

namespace ClassroomActivity {
namespace {

using Ads = Assets::NorvAds::NorvAdsHandler;

void PlayButtonClick() {
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayButtonClick();
}

GameSceneChanger* Changer() {
    return InstanceOf<GameSceneChanger>();
}

// A missing object or one without a Button is skipped, so the remaining setup in Start still runs.
void OnClick(engine::GameObject* go, std::function<void()> action) {
    if (!go) return;
    if (auto* button = go->GetComponent<engine::Button>()) button->onClick.AddListener(std::move(action));
}

}  // namespace

void ActivityClassroom::Awake() {
    assets = GetComponent<IAsset>();
    if (IAsset* holder = assets.Get()) holder->AddLoaded([this] { Enter(); }, this);
    AppHooks::SceneBack.Set(
        "ActivityClassRoom", [this](engine::GameObject*) { BackToMainMenu(); }, this);
}

void ActivityClassroom::Start() {
    // A lock left by a colour tap of an earlier visit must not hold this one.
    *InteractableItemColor::isclicked = false;
    engine::Debug::Log("calling SetBannerActive(true) --- ActivityClassroom-34");
    if (GameSceneChanger* changer = Changer()) changer->SetNone();
    OnClick(backButton.Get(), [] {
        if (GameSceneChanger* changer = Changer()) changer->Home();
    });
    // This handler uses the controller, hence the Guard; the one above captures nothing and needs
    // none.
    OnClick(gameBackButton.Get(), engine::Guard(engine::Ref<ActivityClassroom>(this), [this] {
                PlayButtonClick();
                BackToMainMenu();
            }));
    auto* own = dynamic_cast<engine::RectTransform*>(transform());
    engine::RectTransform* tiles = panelsContainer.Get();
    // Without a width of its own the rule has nothing to compare with.
    if (own && tiles && own->rect().width > 0) {
        const float r = tiles->rect().width / own->rect().width;
        // Tiles 1900 wide in a width of 2000 give r = 0.95; dividing a scale of 1 by 1.05 leaves
        // them about 0.905 of the width. The result r / (r + 0.1) stays below 1 however wide the
        // tiles are. At r = 0.9 or less the scale is untouched.
        if (r > 0.9f) tiles->SetLocalScale(tiles->localScale() / (r + 0.1f));
    }
    norv::analytics::AnalyticsScript::OnResume("screen_view", "selected", "activity_classroom");
}

void ActivityClassroom::OnDestroy() {
    *InteractableItemColor::isclicked = false;
    Exit();
}

void ActivityClassroom::Enter() {
    // Pictures and names are paired by index, and the loop stops at the shorter list. An empty
    // image reference is skipped without shifting the pairs after it.
    for (size_t i = 0; i < thumbnailImages.size() && i < thumbnailImageNames.size(); ++i)
        if (engine::Image* image = thumbnailImages[i].Get())
            image->sprite = GetAsset<engine::Sprite>(thumbnailImageNames[i]);
    if (GameSceneChanger* changer = Changer()) changer->Loaded();
}

void ActivityClassroom::Exit() {
    engine::Debug::Log("calling SetBannerActive(false) --- ActivityClassroom-159");
    Ads::TryHideBanner();
}

void ActivityClassroom::OnMenuItemClicked(engine::GameObject* tile) {
    engine::Debug::Log("Menu item clicked-----------------1");
    if (!tile) return;
    if (auto* voice = tile->GetComponent<engine::AudioSource>()) voice->Play();
    PlayButtonClick();
    if (ParticleManager* particles = ParticleManager::Instance())
        particles->EmitParticle("pop", tile->transform()->position(), 150);
    engine::Transform* t = tile->transform();
    // The tile shrinks to nothing in 0.2 s and is then put back to full size, so it is visible
    // when the menu returns. The callback holds a Ref because the tile may be gone by then.
    engine::Tweens::Scale(t, 0.0f, 0.2f)->OnComplete([ref = engine::Ref<engine::Transform>(t)] {
        if (engine::Transform* tt = ref.Get()) tt->SetLocalScale({1, 1, 1});
    });
    engine::Debug::Log(tile->name());
    std::string label = tile->name();
    // Lowers only the copy sent to analytics. The unsigned char parameter matters: tolower is
    // undefined for negative char values.
    std::transform(label.begin(), label.end(), label.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    norv::analytics::AnalyticsScript::LogEvent("classroom", "selected", label);
}

void ActivityClassroom::ActivateItem(engine::GameObject* board) {
    if (isClassroomActivityOpen) return;
    // Set at once and released inside the delayed call, so a second tap within the 0.2 s is
    // dropped.
    isClassroomActivityOpen = true;
    const engine::Ref<engine::GameObject> target(board);
    Invoke("ActivateItem", 0.2f, [this, target] {
        if (engine::GameObject* b = target.Get()) {
            if (IActivateItem* item = b->GetComponent<IActivateItem>()) {
                currentlyActive = item;
                item->Activate(assets.Get());
                if (engine::GameObject* mm = mainMenu.Get()) mm->SetActive(false);
                if (engine::GameObject* panel = gamePanel.Get()) panel->SetActive(true);
            }
        }
        // Released even when the board is gone or has no IActivateItem; otherwise no board could
        // be opened again.
        isClassroomActivityOpen = false;
    });
}

// For a board handed over as an interface: it is recorded and the panel shown, but Activate is not
// called, the menu is not hidden and there is no delay.
void ActivityClassroom::ActivateItem(IActivateItem* activeItem) {
    engine::Debug::Log("Menu item clicked-----------------2");
    currentlyActive = activeItem;
    if (engine::GameObject* panel = gamePanel.Get()) panel->SetActive(true);
}

void ActivityClassroom::BackToMainMenu() {
    if (*InteractableItemColor::isclicked) return;
    // Null when no board is open; the call then just restores the menu view.
    if (IActivateItem* item = currentlyActive.Get()) item->Deactivate();
    currentlyActive = nullptr;
    engine::Resources::UnloadUnusedAssets();
    if (engine::GameObject* mm = mainMenu.Get()) mm->SetActive(true);
    if (engine::GameObject* panel = gamePanel.Get()) panel->SetActive(false);
}

void ActivityClassroom::OnInteractWithItem() {
    Invoke("ShowAd", 1.5f, [this] { ShowAd(); });
}

// The banner is requested from the interstitial's completion and not beside it, so the two are not
// asked for together.
void ActivityClassroom::ShowAd() {
    // The completion may come after the child left: the guard keeps it from a gone scene.
    Ads::TryShowInterstitial(
        engine::Guard(engine::Ref<ActivityClassroom>(this), [] { Ads::TryShowBanner(); }));
}

Asset* ActivityClassroom::GetAsset(const std::string& assetName) {
    // Found on first use and kept. While the lookup finds nothing, later calls try again and
    // return null.
    if (!assetCollection.Get()) assetCollection = GetComponent<AssetCollection>();
    AssetCollection* collection = assetCollection.Get();
    return collection ? collection->GetAsset(assetName) : nullptr;
}

void ActivityClassroom::PlaySwooshSound() {
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlaySwooshClick();
}

}  // namespace ClassroomActivity
