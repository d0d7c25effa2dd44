#pragma once
// The sticker reward: a choice of up to stickerOptionCount locked stickers of "/sticker.dat" (first
// run: "/sticker.json"). The child drags one into the drop area (the sticker book); that one is
// unlocked and the whole list saved at once, and the others can no longer be taken.
#include <functional>
#include <vector>

#include "engine/core/core.h"
#include "progress/profile/reward_records.h"
#include "progress/rewards/ireward.h"

namespace NSReward {

class GameReward;
class StickerObject;

class RewardSticker : public engine::Component, public Norv::Tessel::Profile::IReward {
  public:
    /// A sticker has been accepted since the last show.
    bool rewardAccepted = false;
    /// Corners of the drop area: scene units as set, screen pixels from the first Load on.
    engine::Vector2 bottomLeft;
    engine::Vector2 topRight;
    /// Copied for each offered sticker, under its own parent (kept inactive by the scene).
    engine::Ref<StickerObject> stickerTemplate;
    /// How many stickers are offered at most.
    int stickerOptionCount = 0;
    /// A hint shown while the choice is open.
    engine::Ref<engine::GameObject> helper;
    /// The reward that hands this one out; found among the parents when not set.
    engine::Ref<GameReward> reward;
    /// Every sticker, loaded on the first Load.
    std::vector<Norv::Tessel::Profile::SSticker> rewards;
    /// The offered stickers.
    std::vector<engine::Ref<StickerObject>> stickerObjectList;
    /// Index in `rewards` of the sticker taken; -1 for none.
    int activeReward = -1;
    bool _ready = false;
    /// Every sticker is unlocked.
    bool _complete = false;

    /// Hides its own object (unless a reward was shown before the first frame).
    void Start() override;

    /// Offers up to stickerOptionCount distinct locked stickers; false when none can be offered.
    /// A failure logs "Error::RewardSticker::" + the reason.
    bool Load() override;
    /// Shows the choice and the hint; the callback is not used (the game reward keeps it).
    bool Reward(std::function<void()> callback) override;
    /// Unlocks the taken sticker, saves the list, celebrates, hides the hint.
    void AcceptReward() override;
    /// Hides the choice and tells the game reward.
    void HideReward() override;
    /// Writes every sticker to the private data folder + "/sticker.dat"; logs "save result: ".
    virtual bool Save();

    /// Strictly inside the drop area (screen pixels); the border is outside.
    bool ShallDrop(engine::Vector2 pos) const;
    /// Makes the list's entry with the sticker's id and picture the taken one.
    void SelectSticker(const Norv::Tessel::Profile::SSticker& sticker);
    /// Destroys the object of every StickerObject in `list` and empties it.
    static void ClearList(std::vector<engine::Ref<StickerObject>>& list);

    /// The taken sticker, or null.
    Norv::Tessel::Profile::SSticker* ActiveReward();
    GameReward* Owner();

  private:
    bool listLoaded_ = false;
    bool shown_ = false;
};

}  // namespace NSReward
