#pragma once
// The reward book: every unlocked gift and sticker, on two tabs (gifts first). The lists are read when
// it starts; the page is laid out and the scene faded in when the asset holder beside it is ready.
// Unreadable lists show as empty tabs: the scene always fades in.
#include <vector>

#include "engine/core/core.h"
#include "engine/core/events.h"
#include "engine/ui/ui.h"
#include "framework/helpers/roles.h"
#include "progress/profile/reward_records.h"
#include "progress/rewards/ireward.h"

namespace NSReward {

class GameManager : public engine::Component {
  public:
    int rewardOnEvery = 5;
    int rewardCounter = 0;
    /// Copied once per unlocked item, under its own parent (the tab's grid).
    engine::Ref<engine::Image> stickerImage;
    engine::Ref<engine::Image> giftImage;
    /// Tab highlights: enabled on the open tab.
    engine::Ref<engine::Image> toggleGift;
    engine::Ref<engine::Image> toggleSticker;
    engine::Ref<engine::GameObject> giftPanel;
    engine::Ref<engine::GameObject> stickerPanel;
    /// Taken from the same object when it starts; either may be absent.
    engine::Ref<Norv::Tessel::Profile::IReward> _reward;
    engine::Ref<IAsset> _assets;
    std::vector<Norv::Tessel::Profile::SSticker> _stickers;
    std::vector<Norv::Tessel::Profile::SGift> _gifts;
    bool _isGiftActive = false;

    /// Takes the reward and the asset holder and listens for the holder's loaded, so the page is laid
    /// out whichever of the two starts first.
    void Awake() override;
    /// Takes what Awake could not find and reads the lists. Without an asset holder the page is laid
    /// out at once.
    void Start() override;
    void OnDestroy() override;

    /// Reads both lists ("/sticker.dat" else "/sticker.json", "/gift.dat" else "/gift.json"); a list
    /// that cannot be read is empty.
    void Load();

    // Slots of the game life cycle; the book uses Enter and Exit.
    virtual void Complete();
    virtual void Next();
    virtual void Save();
    virtual void NewGame();
    virtual void Correct();
    virtual void Incorrect();
    /// Lays the page out, opens the gift tab, fades the scene in and sets the home button. Runs once.
    virtual void Enter();
    /// Stops listening for the holder.
    virtual void Exit();

    /// One copy of the templates per unlocked item, in list order.
    void SetUI();
    /// The tab button: the other tab.
    void ToggleReward();
    void SwitchToGift();
    void SwitchToSticker();
    /// The reward cadence of the game slots: prepares one step before rewardOnEvery, shows and restarts
    /// at rewardOnEvery, otherwise Complete and counts. Nothing calls it.
    void Reward();

    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  private:
    void TakeRoles();
    static void NotImplemented(const char* what);

    struct Subscription {
        Subscription() = default;
        Subscription(const Subscription&) {}
        Subscription& operator=(const Subscription&) { return *this; }
        engine::Ref<IAsset> holder;
        engine::EventToken token = 0;
    };
    Subscription loaded_;
    bool listsLoaded_ = false;
    bool entered_ = false;
};

}  // namespace NSReward
