#pragma once
// The gift box: shown with its gift and a tap hint; a tap opens it (the gift is unlocked and
// celebrated); AcceptGift (the collect control, or an animation event) closes it.
//
// Its animator needs the triggers "Show Gift", "Open Gift" and "Hide Gift".
#include <string_view>

#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "engine/ui/ui.h"
#include "progress/profile/reward_records.h"
#include "progress/rewards/ireward.h"

namespace NSReward {

class GiftObject : public engine::Component, public engine::IPointerClickHandler {
  public:
    /// Seconds after the tap before the hint comes back.
    static constexpr float HELPER_DELAY = 2.0f;
    /// Seconds added to the closing animation before the reward hides.
    static constexpr float HIDE_DELAY = 0.2f;

    /// Shows the gift's picture.
    engine::Ref<engine::Image> giftImage;
    engine::Ref<engine::Animator> giftAnim;
    /// The tap hint.
    engine::Ref<engine::GameObject> helper;
    /// Not used.
    engine::Ref<engine::Animation> anim;
    /// The box was tapped open.
    bool giftAccepted = false;
    /// The box was collected.
    bool giftDone = false;
    Norv::Tessel::Profile::SGift gift;
    /// The gift reward among the parents, taken when it starts.
    engine::Ref<Norv::Tessel::Profile::IReward> reward;

    void Start() override;

    /// Shows `g` in the box: picture, "Show Gift", the hint.
    void Initialize(const Norv::Tessel::Profile::SGift& g);
    /// The first tap opens the box.
    void OnPointerClick(engine::PointerEventData& e) override;
    /// Once: "Hide Gift" with a swoosh, then the reward hides when the animation is over.
    void AcceptGift();
    /// The hint again, unless the gift is done.
    void ShowHelper();
    void AcceptGiftAnimationComplete();

    /// "AcceptGift" (the collect control and animation events).
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  private:
    Norv::Tessel::Profile::IReward* Reward();
    void SetHelper(bool on);
};

}  // namespace NSReward
