/*
 * Reads the sticker and gift lists, clones a template image for each unlocked item and switches
 * between the two tabs. The layout happens in Enter, reached from the asset holder's loaded
 * callback, or directly from Start when there is no holder. The flags listsLoaded_ and entered_
 * let these arrive in either order without an empty page or doubled items.
 */
#include "progress/rewards/game_manager.h"

#include <exception>
#include <string>

#include "engine/debug/debug.h"
#include "engine/render/render.h"
#include "framework/helpers/log_to_gui.h"
#include "framework/helpers/message_table.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "progress/rewards/reward_lists.h"

namespace NSReward {

namespace {

// One copy of `proto` per unlocked item, under the template's parent, each showing the item's picture.
template <class T>
void Fill(engine::Image* proto, const std::vector<T>& items, IAsset* assets) {
    if (!proto) return;
    engine::GameObject* source = proto->gameObject();
    // Copies are taken while the template is active; it is switched off after the loop so that it
    // does not appear as an item itself.
    source->SetActive(true);
    for (const T& item : items) {
        if (!item.isUnlocked) continue;
        engine::Image* copy = engine::Instantiate(proto, source->transform()->parent());
        // Without an asset holder the copy keeps the picture it was cloned with.
        if (copy && assets) copy->sprite = assets->GetAsset<engine::Sprite>(item.fileName);
    }
    source->SetActive(false);
}

}  // namespace

// Runs from both Awake and Start, so each role is looked up only while it is unset, and the check
// on loaded_.holder prevents a second subscription.
void GameManager::TakeRoles() {
    if (!_reward) _reward = GetComponent<Norv::Tessel::Profile::IReward>();
    if (!_assets) _assets = GetComponent<IAsset>();
    if (!loaded_.holder && _assets) {
        loaded_.holder = _assets;
        loaded_.token = _assets->AddLoaded([this] { Enter(); }, engine::Ref<engine::Object>(this));
    }
}

void GameManager::Awake() {
    TakeRoles();
}

void GameManager::Start() {
    TakeRoles();
    Load();
    // With no holder there is no loaded callback to wait for, so the page is entered here, after
    // the lists were read.
    if (!_assets) {
        engine::Debug::LogWarning("Error::GameManager::Start:: no asset holder beside the reward book");
        Enter();
    }
}

void GameManager::OnDestroy() {
    Exit();
}

void GameManager::Load() {
    _stickers = LoadStickerList();
    _gifts = LoadGiftList();
    listsLoaded_ = true;
}

void GameManager::Enter() {
    if (entered_) return;
    // Set before the work, so a repeated callback cannot clone the items again, even if the first
    // attempt threw.
    entered_ = true;
    // The holder may report loaded after Awake but before Start has read the lists.
    if (!listsLoaded_) Load();
    // The scene is faded in whatever the page could show.
    try {
        SetUI();
        SwitchToGift();
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Error::GameManager::Enter::") + e.what());
    }
    if (GameSceneChanger* changer = InstanceOf<GameSceneChanger>()) {
        changer->Loaded();
        changer->SetHome();
    }
}

void GameManager::Exit() {
    // The callback captures this, so it has to be removed before the object goes away. Clearing
    // the holder makes a second Exit harmless.
    if (IAsset* holder = loaded_.holder.Get()) holder->RemoveLoaded(loaded_.token);
    loaded_.holder = nullptr;
}

void GameManager::SetUI() {
    Fill(stickerImage.Get(), _stickers, _assets.Get());
    Fill(giftImage.Get(), _gifts, _assets.Get());
}

void GameManager::ToggleReward() {
    if (_isGiftActive)
        SwitchToSticker();
    else
        SwitchToGift();
}

void GameManager::SwitchToGift() {
    if (engine::GameObject* p = stickerPanel.Get()) p->SetActive(false);
    if (engine::Image* t = toggleSticker.Get()) t->SetEnabled(false);
    if (engine::GameObject* p = giftPanel.Get()) p->SetActive(true);
    if (engine::Image* t = toggleGift.Get()) t->SetEnabled(true);
    // Updated even when panels or highlights are absent, because ToggleReward decides by this flag
    // alone.
    _isGiftActive = true;
}

void GameManager::SwitchToSticker() {
    if (engine::GameObject* p = giftPanel.Get()) p->SetActive(false);
    if (engine::Image* t = toggleGift.Get()) t->SetEnabled(false);
    if (engine::GameObject* p = stickerPanel.Get()) p->SetActive(true);
    if (engine::Image* t = toggleSticker.Get()) t->SetEnabled(true);
    _isGiftActive = false;
}

void GameManager::Reward() {
    Norv::Tessel::Profile::IReward* reward = _reward.Get();
    // With rewardOnEvery 5, counters 0 to 3 go to Complete, 4 prepares a reward and moves to 5,
    // and 5 shows it and returns to 0. A full cycle is therefore six calls, one more than
    // rewardOnEvery.
    if (rewardCounter == rewardOnEvery - 1) {
        if (reward) reward->Load();
        ++rewardCounter;
    } else if (rewardCounter >= rewardOnEvery) {
        if (reward) reward->Reward(nullptr);
        rewardCounter = 0;
    } else {
        Complete();
        ++rewardCounter;
    }
}

void GameManager::Complete() {
    LogToGUI::Log("Logging to UI");
    if (Norv::Tessel::Profile::IReward* reward = _reward.Get()) reward->Reward(nullptr);
}

void GameManager::NotImplemented(const char* what) {
    engine::Debug::LogError(std::string("Error::GameManager::") + what + ":: not implemented");
}

void GameManager::Next() {
    NotImplemented("Next");
}
void GameManager::Save() {
    NotImplemented("Save");
}
void GameManager::NewGame() {
    NotImplemented("NewGame");
}
void GameManager::Correct() {
    NotImplemented("Correct");
}
void GameManager::Incorrect() {
    NotImplemented("Incorrect");
}

bool GameManager::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<GameManager> table{
        {"ToggleReward", &GameManager::ToggleReward},
        {"SwitchToGift", &GameManager::SwitchToGift},
        {"SwitchToSticker", &GameManager::SwitchToSticker},
    };
    return table.Dispatch(*this, name, arg);
}

}  // namespace NSReward
