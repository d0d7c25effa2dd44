/*
 * Carries a sorting game from its deal to the next one. NewGame deals and begins, CreateStage
 * fills the tray, and drops lead through OnItemArrived to OnObjectReachedTarget, which orders the
 * next stage or EndGame; WinSequence then clears up and starts over. Derived managers supply the
 * data and the matching rule by overriding steps such as DealGame, FillItem and Belongs.
 * currentCatGameObjects holds the items of the stage, totalCategoryObjects those of the whole
 * game. CURRENT_STAGE chooses the wagon slot and decides when the game ends.
 */
#include "activities/wagons/wagon_sorting.h"

#include "activities/match/canvas_drag.h"
#include "activities/wagons/vehicle_move_manager.h"
#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "engine/time/random.h"
#include "engine/tween/tween.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/audio/talker.h"
#include "framework/audio/user_settings.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "games/win.h"
#include "services/ads/norv_ads_handler.h"
#include "services/analytics/analytics_script.h"

using Assets::NorvAds::NorvAdsHandler;

// [SECTION] Wagons and items ------------------------------------------------------------------------------

bool Wagon::HandleMessage(std::string_view name, const engine::MessageArg& /*arg*/) {
    // False tells the caller that the message was not handled here.
    if (name != "OnClicked") return false;
    OnClicked();
    return true;
}

void WagonItem::OnEnable() {
    if (!image) image = GetComponent<engine::Image>();
    if (!canvasDrag) canvasDrag = GetComponent<CanvasDrag>();
}

void WagonItem::Start() {
    // Makes sure the drag component has been looked up before the subscriptions below; references
    // that are already set are kept.
    OnEnable();
    CanvasDrag* drag = canvasDrag.Get();
    if (!drag) return;
    const engine::Ref<engine::Object> owner(this);
    // The manager is read when the event fires, not now, so it may be assigned after this
    // subscription. The owner ties the subscription to this item, whose raw pointer the callback
    // holds.
    drag->targetReached.Subscribe(
        [this] {
            if (WagonSortingManager* m = objectDroppingManager.Get()) m->OnItemArrived(this);
        },
        owner);
    drag->onPointerUp.Subscribe(
        [this] {
            if (WagonSortingManager* m = objectDroppingManager.Get()) m->OnWrongDrop(this);
        },
        owner);
}

void WagonItem::SetTarget(Wagon* wagon, int stage) {
    boogie = wagon;
    // Cleared first, so a stage without a slot leaves none, and OnItemArrived then finishes the
    // item without a flight.
    placePos = nullptr;
    if (!wagon) return;
    if (stage >= 0 && static_cast<size_t>(stage) < wagon->objectPlacedTransforms.size())
        placePos = wagon->objectPlacedTransforms[static_cast<size_t>(stage)];
    // The drag aims at the wagon's common drop point, while placePos is the slot where the item
    // comes to rest: stage 0 uses slot 0, stage 1 slot 1.
    if (CanvasDrag* drag = canvasDrag.Get()) drag->targetTransform = wagon->objectDropPos;
}

engine::TweenRef WagonItem::Grow() {
    if (engine::ParticleSystem* burst = starBurstParticleSystem.Get()) burst->Play();
    return engine::Tweens::Scale(transform(), 1.0f, GROW_SECONDS);
}

// [SECTION] A game ----------------------------------------------------------------------------------------

void WagonSortingManager::Start() {
    currentCatGameObjects.clear();
    totalCategoryObjects.clear();
    _interstitialCounter = Counter(GAME_INTERSTITIAL_COUNT);
    rewardCounter = Counter(REWARD_COUNT);
    NorvAdsHandler::TryShowBanner();
    if (GameSceneChanger* changer = InstanceOf<GameSceneChanger>()) changer->SetHome();
    norv::analytics::AnalyticsScript::OnResume("screen_view", "selected", ScreenName());
    NewGame();
}

// Checks what later steps use without testing, such as the template that CreateStage switches on.
// A later fault overwrites an earlier one, so the log names the last one found. Overrides check
// their own records first and then come here.
bool WagonSortingManager::DataReady() const {
    std::string fault;
    if (boogies.size() < TOTAL_CAT) fault = "fewer than three wagons";
    for (const auto& ref : boogies) {
        const Wagon* w = ref.Get();
        if (!w || w->objectPlacedTransforms.size() < TOTAL_STAGES || !w->objectDropPos)
            fault = "a wagon without its drop point or three slots";
    }
    if (!catPrefab || !objectPanel) fault = "no item template or tray";
    if (fault.empty()) return true;
    engine::Debug::LogError("Error::" + ScreenName() + ":: " + fault + "; no game started");
    return false;
}

// The order matters: the stage returns to 0 before items are aimed at slots, and DealGame runs
// before BeginGame because FillItem hands out what was dealt. A call during a running game, or
// with incomplete data, changes nothing.
void WagonSortingManager::NewGame() {
    if (gameon || !DataReady()) return;
    CURRENT_STAGE = 0;
    if (VehicleMoveManager* train = Train()) train->ToggleTrainMovement(TRAINPOS::DEFAULT, nullptr);
    DealGame();
    BeginGame();
    gameon = true;
}

void WagonSortingManager::BeginGame() {
    // The tray is filled while the train is still rolling in; the new items have scale 0 and stay
    // unseen until ItemsAppear grows them.
    CreateStage();
    if (VehicleMoveManager* train = Train())
        train->ToggleTrainMovement(TRAINPOS::INSCREEN, engine::Guard(engine::Ref<WagonSortingManager>(this),
                                                                     [this] { ItemsAppear(); }));
    else
        ItemsAppear();
}

void WagonSortingManager::ItemsAppear() {
    for (const auto& ref : currentCatGameObjects)
        if (WagonItem* item = ref.Get()) item->Grow();
    ShowHandOnce();
    SwitchLayout(false);
}

void WagonSortingManager::CreateStage() {
    SwitchLayout(true);
    currentCatGameObjects.clear();
    engine::GameObject* proto = catPrefab.Get();
    // The template is active only while it is being copied and is hidden again afterwards, so it
    // does not show as an extra item.
    proto->SetActive(true);
    for (int i = 0; i < TOTAL_CAT; ++i) {
        engine::GameObject* copy = engine::Instantiate(proto, objectPanel.Get());
        copy->transform()->SetLocalScale({0, 0, 1});
        WagonItem* item = copy->GetComponent<WagonItem>();
        if (!item) continue;
        item->objectDroppingManager = this;
        currentCatGameObjects.emplace_back(item);
        // Kept in both lists: this one still knows the items of earlier stages, which rest in the
        // wagons until WinSequence destroys them.
        totalCategoryObjects.emplace_back(item);
    }
    proto->SetActive(false);
    // Filled before any shuffle, so that index i still stands for the i-th dealt entry. Targeting
    // has to come later, because Belongs compares what FillItem wrote.
    for (size_t i = 0; i < currentCatGameObjects.size(); ++i)
        if (WagonItem* item = currentCatGameObjects[i].Get()) FillItem(i, *item);
    if (ShuffleBeforeTargeting()) {
        Randomize(currentCatGameObjects, random);
        // The sibling index sets the order in which the layout group places the items, so the
        // shuffled list also becomes the visible order.
        for (size_t i = 0; i < currentCatGameObjects.size(); ++i)
            if (WagonItem* item = currentCatGameObjects[i].Get())
                item->transform()->SetSiblingIndex(static_cast<int>(i));
        TargetItems();
    } else {
        TargetItems();
        RandomizeObjects();
    }
    if (engine::HorizontalLayoutGroup* layout = horizontalLayoutGroup.Get()) layout->SetLayout();
}

// Tests every wagon against every item of the stage. handFrom_ is overwritten at each match and so
// ends as the item matched last, which belongs to the last wagon in the list that has one.
void WagonSortingManager::TargetItems() {
    for (const auto& wref : boogies) {
        Wagon* wagon = wref.Get();
        if (!wagon) continue;
        for (const auto& iref : currentCatGameObjects) {
            WagonItem* item = iref.Get();
            if (!item || !Belongs(*item, *wagon)) continue;
            item->SetTarget(wagon, CURRENT_STAGE);
            handFrom_ = item;
        }
    }
}

void WagonSortingManager::RandomizeObjects() {
    if (auto* layout = horizontalLayoutGroup.Get()) layout->SetEnabled(true);
    Randomize(currentCatGameObjects, random);
    for (size_t i = 0; i < currentCatGameObjects.size(); ++i)
        if (WagonItem* item = currentCatGameObjects[i].Get())
            item->transform()->SetSiblingIndex(static_cast<int>(i));
    SwitchLayout(false);
}

// Switching on takes effect at once, switching off waits for LayoutWait. The delayed call holds
// the layout group itself, so it copes with a group that has gone by then.
void WagonSortingManager::SwitchLayout(bool on) {
    engine::Ref<engine::HorizontalLayoutGroup> layout = horizontalLayoutGroup;
    // New items take their places at once, whatever the frame's order of updates.
    if (on && layout) {
        layout->SetEnabled(true);
        return;
    }
    Invoke(on ? "LayoutOn" : "LayoutOff", LayoutWait(), [layout, on] {
        if (engine::HorizontalLayoutGroup* l = layout.Get()) l->SetEnabled(on);
    });
}

// [SECTION] The hand --------------------------------------------------------------------------------------

void WagonSortingManager::ShowHandOnce() {
    CanvasHelper* hand = helper.Get();
    WagonItem* from = HandItem();
    // The flag is set only after this test, so a stage that lacks the hand, the item or its wagon
    // does not use up the single showing. TargetItems must have run, as it gives the item its
    // wagon.
    if (hasShownBefore || !hand || !from || !from->boogie) return;
    hasShownBefore = true;
    hand->gameObject()->SetActive(true);
    hand->currentTransform = from->transform();
    hand->targetTransform = from->boogie->objectDropPos;
    hand->ShowHelper(true);
}

void WagonSortingManager::HideHelper() {
    if (CanvasHelper* hand = helper.Get()) hand->gameObject()->SetActive(false);
}

// [SECTION] Drops -----------------------------------------------------------------------------------------

void WagonSortingManager::Update() {
    engine::GameObject* effect = dragEffect.Get();
    if (!effect) return;
    const engine::Vector3 p = engine::Input::mousePosition();
    engine::Vector3 at = effect->transform()->position();
    if (engine::Camera* camera = engine::Camera::main()) {
        // The depth is the camera's distance to the plane z = 0: a camera at z = -10 passes 10.
        // Without a main camera the effect keeps its place.
        at = camera->ScreenToWorldPoint({p.x, p.y, -camera->transform()->position().z});
        at.z = 0;
    }
    effect->transform()->SetPosition(at);
    auto* particles = effect->GetComponent<engine::ParticleSystem>();
    engine::AudioSource* sound = draggingSound.Get();
    if (engine::Input::GetMouseButtonDown(0)) {
        if (particles) particles->Play();
        if (sound && UserSettings::SoundsOn()) sound->Play();
    }
    if (engine::Input::GetMouseButtonUp(0)) {
        if (particles) particles->Stop();
        // Stopped whatever the sound setting is, so a sound begun before the setting was turned
        // off does not play on.
        if (sound) sound->Stop();
    }
}

void WagonSortingManager::OnWrongDrop(WagonItem* /*item*/) {
    // A single draw chooses the reaction: anything but 0 plays the wrong-answer sound, 0 lets the
    // talker speak. With no talker in the scene a 0 stays silent.
    if (engine::Random::Range(0, 2) != 0) {
        if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayWrongAnswerSound();
    } else if (Talker* talker = InstanceOf<Talker>()) {
        talker->PlayOnWrongAnswer();
    }
}

void WagonSortingManager::OnArrivalStarts(WagonItem& item) {
    if (Talker* talker = InstanceOf<Talker>(); talker && item.audioClip) talker->PlayAudio(item.audioClip);
    // A layout group left on would rearrange the items that remain once this one leaves the tray.
    SwitchLayout(false);
    HideHelper();
}

// Takes x and y from the slot and fixes z at 1, so a slot scaled 0.6, 0.6, 0.6 gives 0.6, 0.6, 1.
engine::Vector3 WagonSortingManager::ArrivalScale(const WagonItem& item) const {
    const engine::Transform* slot = item.placePos.Get();
    const engine::Vector3 s = slot ? slot->localScale() : engine::Vector3{1, 1, 1};
    return {s.x, s.y, 1};
}

// Flies the item up to a point RISE_HEIGHT above its slot and then down into it, each leg taking
// RISE_SECONDS, while it turns and scales from the start. The callbacks hold references, since the
// item or the manager may be destroyed during the flight.
void WagonSortingManager::OnItemArrived(WagonItem* item) {
    if (!item || item->hasReachedDestination) return;
    OnArrivalStarts(*item);
    engine::Transform* t = item->transform();
    engine::Transform* slot = item->placePos.Get();
    engine::Ref<WagonItem> self(item);
    engine::Ref<WagonSortingManager> manager(this);
    const auto arrive = [self, manager] {
        WagonItem* it = self.Get();
        if (!it) return;
        if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayCorrectAnswerSound();
        if (engine::ParticleSystem* c = it->confetti.Get()) {
            c->transform()->SetLocalScale({5, 5, 5});
            c->Play();
        }
        if (CanvasDrag* drag = it->canvasDrag.Get()) drag->SetEnabled(false);
        // Set before the manager is told, because OnObjectReachedTarget looks at this flag to see
        // whether the stage is complete.
        it->hasReachedDestination = true;
        if (WagonSortingManager* m = manager.Get()) m->OnObjectReachedTarget();
    };
    if (!slot) {
        arrive();
        return;
    }
    const engine::Vector3 above = slot->position() + engine::Vector3{0, RISE_HEIGHT, 0};
    engine::Tweens::Sequence()
        ->Insert(0, engine::Tweens::RotateTo(t, slot->rotation(), TURN_SECONDS))
        ->Insert(0, engine::Tweens::Scale(t, ArrivalScale(*item), TURN_SECONDS))
        ->Insert(0, engine::Tweens::Move(t, above, RISE_SECONDS))
        ->InsertCallback(RISE_SECONDS,
                         [self] {
                             WagonItem* it = self.Get();
                             Wagon* w = it ? it->boogie.Get() : nullptr;
                             // Changes parent at the top of the flight, between the two moves, so
                             // that from then on the item belongs to the wagon and moves with it.
                             if (w && w->objectPlacedParent)
                                 it->transform()->SetParent(w->objectPlacedParent.Get());
                         })
        ->Insert(RISE_SECONDS, engine::Tweens::Move(t, slot->position(), RISE_SECONDS))
        ->OnUpdate([self] {
            // The moves work in world space and the parent changes on the way, so the local z is
            // set back to 0 at each step to hold the item on its parent's plane.
            if (WagonItem* it = self.Get()) {
                engine::Vector3 p = it->transform()->localPosition();
                p.z = 0;
                it->transform()->SetLocalPosition(p);
            }
        })
        ->OnComplete(arrive);
}

void WagonSortingManager::OnObjectReachedTarget() {
    // One item still on its way ends the check; with three items the first two arrivals stop here
    // and the third goes on. References to destroyed items are skipped.
    for (const auto& ref : currentCatGameObjects)
        if (const WagonItem* item = ref.Get(); item && !item->hasReachedDestination) return;
    ++CURRENT_STAGE;
    if (CURRENT_STAGE < TOTAL_STAGES) {
        // CURRENT_STAGE is already raised, so the new items aim at the next slot. The train stays
        // where it is, so the items appear as soon as the tray is filled.
        Invoke("NextStage", NEXT_STAGE_DELAY, [this] {
            CreateStage();
            ItemsAppear();
        });
        Invoke("StageLayoutOff", 1.0f, [this] { SwitchLayout(false); });
        return;
    }
    EndGame();
}

void WagonSortingManager::EndGame() {
    if (Talker* talker = InstanceOf<Talker>()) talker->PlayOnCorrectAnswer();
    rewardCounter.IncrementCounter();
    Invoke("Popup", POPUP_DELAY, [this] {
        if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayCheer();
        if (Win* win = winPanel.Get()) win->ShowPopup(nullptr);
        if (VehicleMoveManager* train = Train()) train->ToggleTrainMovement(TRAINPOS::OUTOFSCREEN, nullptr);
    });
    Invoke("WinSequence", 4.5f, [this] { WinSequence(); });
}

// [SECTION] After a game ----------------------------------------------------------------------------------

void WagonSortingManager::Interstitial(std::function<void()> then) {
    NorvAdsHandler::TryShowInterstitial(
        engine::Guard(engine::Ref<WagonSortingManager>(this), std::move(then)));
}

// The clean-up and the next game run inside the callback given to Interstitial, not when this
// method returns.
void WagonSortingManager::WinSequence() {
    _interstitialCounter.IncrementCounter();
    Interstitial([this] {
        // Must come before the lists are cleared, as they are the way to reach the items of all
        // stages.
        for (const auto& ref : totalCategoryObjects)
            if (WagonItem* item = ref.Get()) engine::Destroy(item->gameObject());
        // NewGame returns at once while this is set, so it has to be cleared first.
        gameon = false;
        totalCategoryObjects.clear();
        currentCatGameObjects.clear();
        CURRENT_STAGE = 0;
        OnReset();
        NewGame();
        _interstitialCounter.ResetCounter();
        NorvAdsHandler::TryShowBanner();
    });
}
