/*
 * Offers several distinct locked stickers as draggable copies of a template and unlocks the one
 * that is taken. Load draws the list indices and gives each copy its own; a StickerObject dropped
 * where ShallDrop agrees writes its index to activeReward, calls AcceptReward and, once its
 * animation is over, HideReward. The flag rewardAccepted closes the choice after the first sticker
 * until Reward opens it again. Accepting and hiding are both passed on to the owning GameReward.
 */
#include "progress/rewards/reward_sticker.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

#include "engine/debug/debug.h"
#include "engine/render/render.h"
#include "engine/time/random.h"
#include "progress/profile/binary_utils.h"
#include "progress/rewards/game_reward.h"
#include "progress/rewards/reward_lists.h"
#include "progress/rewards/sticker_object.h"

namespace NSReward {

using Norv::Tessel::Profile::BinaryUtils;
using Norv::Tessel::Profile::SSticker;

GameReward* RewardSticker::Owner() {
    if (!reward) reward = GetComponentInParent<GameReward>();
    return reward.Get();
}

SSticker* RewardSticker::ActiveReward() {
    if (activeReward < 0 || activeReward >= static_cast<int>(rewards.size())) return nullptr;
    return &rewards[static_cast<size_t>(activeReward)];
}

void RewardSticker::Start() {
    if (!shown_) gameObject()->SetActive(false);
}

bool RewardSticker::Load() {
    if (_complete) return false;
    try {
        if (!listLoaded_) {
            rewards = LoadStickerList();
            listLoaded_ = true;
            // The corners are overwritten by their own screen positions, so this may run only
            // once, which listLoaded_ ensures; a second pass would take pixels for scene units.
            if (const engine::Camera* cam = engine::Camera::main()) {
                const engine::Vector3 bl = cam->WorldToScreenPoint({bottomLeft.x, bottomLeft.y, 0});
                const engine::Vector3 tr = cam->WorldToScreenPoint({topRight.x, topRight.y, 0});
                bottomLeft = {bl.x, bl.y};
                topRight = {tr.x, tr.y};
            } else {
                engine::Debug::LogWarning(
                    "Error::RewardSticker:: no main camera: the drop area stays as set");
            }
        }
        // The previous offer goes first, and _ready stays false until every new copy stands, so a
        // failure part way leaves Reward with nothing to show.
        ClearList(stickerObjectList);
        _ready = false;

        const int count = static_cast<int>(rewards.size());
        // An option count of 3 with a list of 2 gives 2; an option count of 0 gives no offer.
        const int n = std::min(stickerOptionCount, count);
        if (n < 1) return false;
        std::vector<int> chosen;
        for (int k = 0; k < n; ++k) {
            // Each draw walks on from a random start past unlocked entries and those already
            // drawn. With 4 stickers, 2 unlocked and 3 already chosen, a start at 2 tries 2, 3 and
            // 0, and takes 0 if it is locked.
            const int start = engine::Random::Range(0, count);
            int found = -1;
            for (int step = 0; step < count && found < 0; ++step) {
                const int i = (start + step) % count;
                if (!rewards[static_cast<size_t>(i)].isUnlocked &&
                    std::find(chosen.begin(), chosen.end(), i) == chosen.end())
                    found = i;
            }
            // A full turn without a hit means no other locked sticker is left, so the offer is
            // simply shorter.
            if (found < 0) break;
            chosen.push_back(found);
        }
        if (chosen.empty()) return false;

        StickerObject* proto = stickerTemplate.Get();
        if (!proto) throw std::runtime_error("no sticker template");
        GameReward* owner = Owner();
        IAsset* holder = owner ? owner->assets.Get() : nullptr;
        if (!holder) throw std::runtime_error("no asset holder to load the stickers' pictures");
        for (const int i : chosen) {
            SSticker& s = rewards[static_cast<size_t>(i)];
            // The picture has to be on the entry before Initialize, which hands it to the image
            // and keeps its own copy of the record.
            s.image = holder->GetAsset<engine::Sprite>(s.fileName);
            StickerObject* copy = engine::Instantiate(proto, proto->transform()->parent());
            if (!copy) throw std::runtime_error("the sticker template could not be copied");
            copy->gameObject()->SetActive(true);
            copy->Initialize(s, i);
            stickerObjectList.emplace_back(copy);
        }
        _ready = true;
        return true;
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Error::RewardSticker::") + e.what());
        return false;
    }
}

bool RewardSticker::Reward(std::function<void()>) {
    if (_ready) {
        // Lets the stickers be dragged again, as CanDrag refuses while this is set.
        rewardAccepted = false;
        shown_ = true;
        gameObject()->SetActive(true);
        engine::Debug::Log("Enabling helper");
        if (engine::GameObject* h = helper.Get()) h->SetActive(true);
    }
    return _ready;
}

void RewardSticker::AcceptReward() {
    SSticker* s = ActiveReward();
    if (!s) return;
    // From here on the other stickers are refused, both when grabbed and when dropped.
    rewardAccepted = true;
    s->isUnlocked = true;
    Save();
    if (GameReward* owner = Owner()) owner->AcceptReward();
    if (engine::GameObject* h = helper.Get()) h->SetActive(false);
    // Once the last sticker is unlocked, later calls of Load return false straight away.
    _complete = AllUnlocked(rewards);
}

void RewardSticker::HideReward() {
    _ready = false;
    shown_ = false;
    gameObject()->SetActive(false);
    if (GameReward* owner = Owner()) owner->HideReward();
}

bool RewardSticker::Save() {
    const bool ok = BinaryUtils::SaveList(Constants::DataFile(Constants::stickers), rewards);
    engine::Debug::Log(std::string("save result: ") + (ok ? "True" : "False"));
    return ok;
}

bool RewardSticker::ShallDrop(engine::Vector2 pos) const {
    return bottomLeft.x < pos.x && pos.x < topRight.x && bottomLeft.y < pos.y && pos.y < topRight.y;
}

void RewardSticker::SelectSticker(const SSticker& s) {
    // Id and file name must both match and the first match wins; without one, activeReward keeps
    // its value.
    for (size_t i = 0; i < rewards.size(); ++i) {
        if (rewards[i].id == s.id && rewards[i].fileName == s.fileName) {
            activeReward = static_cast<int>(i);
            return;
        }
    }
}

void RewardSticker::ClearList(std::vector<engine::Ref<StickerObject>>& list) {
    for (const auto& ref : list)
        if (StickerObject* s = ref.Get()) engine::Destroy(s->gameObject());
    list.clear();
}

}  // namespace NSReward
