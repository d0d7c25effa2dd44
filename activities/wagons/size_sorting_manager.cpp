/*
 * Runs a game in which three copies of one picture are sorted by size. DealGame draws the records,
 * BeginGame shows the wagons one after the other and then has the base class fill the tray, and
 * ItemsAppear brings the items in from small to big. FillItem shares two pieces of state over a
 * stage: xyz, the order of the sizes, and lvalue, the picture's index. EndGame replaces the base
 * ending and puts a prize before WinSequence when the reward count is reached.
 */
#include "activities/wagons/size_sorting_manager.h"

#include <algorithm>

#include "activities/match/canvas_drag.h"
#include "engine/debug/debug.h"
#include "engine/tween/tween.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/audio/user_settings.h"
#include "framework/singletons/instance.h"
#include "games/win.h"

void SortingObjectCategory::shuffledata() {
    for (SortingObjectCategories& c : objectCategories) Randomize(c.objectData, random);
}

// Leaves currentObjectCat alone: Belongs compares the size set on the wagon in the scene, not the
// size of the record that gave the picture.
void SizeSoringBoogie::SetData(WagonSortingManager* manager, engine::SpritePtr sprite) {
    objectDroppingManager = manager;
    if (engine::Image* i = image.Get()) i->sprite = std::move(sprite);
}

void SizeSoringBoogie::OnClicked() {
    engine::Debug::Log(" sorting Front page button clicked");
}

void sizeSortingCategoryObjects::OnEnable() {
    WagonItem::OnEnable();
    if (!optionAudioplay) optionAudioplay = GetComponent<engine::AudioSource>();
}

void sizeSortingCategoryObjects::SetData(WagonSortingManager* manager, engine::SpritePtr sprite,
                                         SIZECATEGORY size) {
    objectDroppingManager = manager;
    // Copied before the parameter is moved into the image below.
    currentSprite = sprite;
    currentObjectCat = size;
    const auto i = static_cast<size_t>(size);
    // A size without an entry in alist leaves no clip, and Appear then skips the word.
    audioClip = i < alist.size() ? alist[i] : nullptr;
    if (engine::Image* img = image.Get()) img->sprite = std::move(sprite);
}

void sizeSortingCategoryObjects::Appear() {
    engine::TweenRef grow = Grow();
    if (engine::AudioSource* source = optionAudioplay.Get(); source && audioClip && UserSettings::SoundsOn())
        source->PlayOneShot(audioClip);
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayButtonClick();
    // The clamp keeps the index inside the three scales: MEDIUM = 1 gives 0.8, and a stray 5 would
    // give 1.0.
    const float scale = SIZE_SCALES[std::clamp(static_cast<int>(currentObjectCat), 0, 2)];
    // The callback runs after this method has returned, so it looks the item up again and does
    // nothing if it is gone.
    engine::Ref<sizeSortingCategoryObjects> self(this);
    // At the growth's end, so that its last step does not undo the size.
    grow->OnComplete([self, scale] {
        if (sizeSortingCategoryObjects* o = self.Get()) o->transform()->SetLocalScale({scale, scale, 1});
    });
}

// [SECTION] The manager -----------------------------------------------------------------------------------

void SizeSortingManager::Start() {
    if (!reward) reward = GetComponent<Norv::Tessel::Profile::IReward>();
    if (Norv::Tessel::Profile::IReward* r = reward.Get()) r->Load();
    // Hidden before the base Start, because that call already starts the first game.
    ShowWagons(false);
    WagonSortingManager::Start();
}

bool SizeSortingManager::Belongs(const WagonItem& item, const Wagon& wagon) const {
    const auto* object = dynamic_cast<const sizeSortingCategoryObjects*>(&item);
    const auto* boogie = dynamic_cast<const SizeSoringBoogie*>(&wagon);
    return object && boogie && object->currentObjectCat == boogie->currentObjectCat;
}

bool SizeSortingManager::DataReady() const {
    const SortingObjectCategory* records = objectCategories.Get();
    bool ok = records && records->objectCategories.size() >= TOTAL_CAT;
    // Every record must have a picture for each stage, as any of them may come first in the draw
    // and supply the whole game.
    if (ok)
        for (const SortingObjectCategories& c : records->objectCategories)
            ok = ok && c.objectData.size() >= TOTAL_STAGES;
    if (!ok) {
        engine::Debug::LogError(
            "Error::sizesorting:: needs three size records or more, each of three pictures; no game started");
        return false;
    }
    return WagonSortingManager::DataReady();
}

void SizeSortingManager::ShowWagons(bool on) {
    for (const auto& ref : boogies)
        if (Wagon* w = ref.Get()) w->gameObject()->SetActive(on);
}

void SizeSortingManager::DealGame() {
    currentObjectCats = DrawThree(randomizedObjectCats, objectCategories->objectCategories, random);
    for (size_t i = 0; i < currentObjectCats.size() && i < boogies.size(); ++i)
        if (auto* wagon = dynamic_cast<SizeSoringBoogie*>(boogies[i].Get()))
            wagon->SetData(this, currentObjectCats[i].catSprite);
    // Back to the first picture; FillItem raises this once a stage, and without the reset a new
    // game would read on past the last one's entries.
    lvalue = 0;
}

// Nothing here waits: all steps are queued at once with growing delays. With three wagons they
// show at 1, 2 and 3 s, and the tray is filled at 3 + 0.5 = 3.5 s. The items start to appear one
// step after that.
void SizeSortingManager::BeginGame() {
    ShowWagons(false);
    for (size_t i = 0; i < boogies.size(); ++i) {
        engine::Ref<Wagon> wagon = boogies[i];
        Invoke("ShowWagon", STEP_SECONDS * static_cast<float>(i + 1), [wagon] {
            if (Wagon* w = wagon.Get()) w->gameObject()->SetActive(true);
            if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayButtonClick();
        });
    }
    Invoke("FillItems", STEP_SECONDS * static_cast<float>(boogies.size()) + 0.5f, [this] {
        CreateStage();
        ItemsAppear();
    });
}

// Relies on CreateStage calling it with rising indexes: index 0 draws the stage's order and the
// last index moves on to the next picture. All items of a stage read the same lvalue and so show
// the same picture.
void SizeSortingManager::FillItem(size_t index, WagonItem& item) {
    if (index == 0) {
        // A uniform order of the three sizes for this stage.
        xyz = {1, 2, 3};
        Randomize(xyz, random, ShuffleEnd::LastItem);
        engine::Debug::Log("----------------  lvalue -----------------: " + std::to_string(lvalue + 1));
    }
    auto* object = dynamic_cast<sizeSortingCategoryObjects*>(&item);
    if (!object || index >= xyz.size() || currentObjectCats.empty()) return;
    const auto& entries = currentObjectCats.front().objectData;
    const engine::SpritePtr picture =
        static_cast<size_t>(lvalue) < entries.size() ? entries[static_cast<size_t>(lvalue)].sprite : nullptr;
    // xyz counts from 1 and the enum from 0: with the order 3, 1, 2 the items become BIG, SMALL
    // and MEDIUM.
    object->SetData(this, picture, static_cast<SIZECATEGORY>(xyz[index] - 1));
    if (index + 1 == xyz.size()) ++lvalue;
}

// The hand demonstrates with the small item; without one, null makes ShowHandOnce leave the hand
// for a later stage.
WagonItem* SizeSortingManager::HandItem() const {
    for (const auto& ref : currentCatGameObjects)
        if (auto* o = dynamic_cast<sizeSortingCategoryObjects*>(ref.Get());
            o && o->currentObjectCat == SIZECATEGORY::SMALL)
            return o;
    return nullptr;
}

// The delay comes from the size and not from the place in the tray, which is shuffled. Small
// appears after 1 s, medium after 2 s and big after 3 s, and the hand follows at 3.5 s, when all
// three have begun to grow.
void SizeSortingManager::ItemsAppear() {
    for (int size = 0; size < 3; ++size) {
        for (const auto& ref : currentCatGameObjects) {
            auto* o = dynamic_cast<sizeSortingCategoryObjects*>(ref.Get());
            if (!o || static_cast<int>(o->currentObjectCat) != size) continue;
            engine::Ref<sizeSortingCategoryObjects> item(o);
            Invoke("Appear", STEP_SECONDS * static_cast<float>(size + 1), [item] {
                if (sizeSortingCategoryObjects* it = item.Get()) it->Appear();
            });
        }
    }
    Invoke("Hand", STEP_SECONDS * 3 + 0.5f, [this] { ShowHandOnce(); });
    SwitchLayout(false);
}

// Unlike the base method it does not speak the item's clip; the size word is played in Appear.
void SizeSortingManager::OnArrivalStarts(WagonItem& /*item*/) {
    SwitchLayout(false);
    HideHelper();
    engine::Debug::Log("=================  set parent ======================");
}

void SizeSortingManager::EndGame() {
    engine::Debug::Log("=================  after set parent complete ======================");
    rewardCounter.IncrementCounter();
    Norv::Tessel::Profile::IReward* r = reward.Get();
    // Loaded when the count is reached, so the prize has until END_DELAY to get ready before it is
    // asked for.
    if (rewardCounter.IsCounterReached() && r) r->Load();
    Invoke("Popup", POPUP_DELAY, [this] {
        if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayCheer();
        if (Win* win = winPanel.Get()) win->ShowPopup([] {});
    });
    Invoke("EndSequence", END_DELAY, [this] {
        Norv::Tessel::Profile::IReward* prize = reward.Get();
        // An ordinary game, or a scene without a reward component, goes straight on to the next
        // game.
        if (!rewardCounter.IsCounterReached() || !prize) {
            WinSequence();
            return;
        }
        // Reset before the prize is asked for, so even a prize that shows nothing uses up the
        // count and the next one needs a full count again.
        rewardCounter.ResetCounter();
        // Nothing shown (every gift and sticker unlocked): straight on.
        if (!prize->Reward(engine::Guard(engine::Ref<SizeSortingManager>(this), [this] { WinSequence(); })))
            WinSequence();
    });
}

// WinSequence calls this before NewGame, so the old game's wagons stay hidden even if no new game
// can start.
void SizeSortingManager::OnReset() {
    ShowWagons(false);
    engine::Debug::Log("----------------  RESET -----------------");
}
