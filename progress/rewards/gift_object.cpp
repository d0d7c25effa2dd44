/*
 * Takes one gift box from display to closing and reports to the reward among its parents:
 * AcceptReward on the first tap, HideReward once the closing delay is over. The flags giftAccepted
 * and giftDone let the tap and the collection each act once, until Initialize resets them for the
 * next gift.
 */
#include "progress/rewards/gift_object.h"

#include "engine/debug/debug.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/helpers/message_table.h"
#include "framework/singletons/instance.h"
#include "progress/rewards/reward_gift.h"

namespace NSReward {

using Norv::Tessel::Profile::IReward;

IReward* GiftObject::Reward() {
    // Looked up on demand and then kept, so it also works if a caller comes before Start.
    if (!reward) reward = GetComponentInParent<RewardGift>();
    return reward.Get();
}

void GiftObject::SetHelper(bool on) {
    if (engine::GameObject* h = helper.Get()) h->SetActive(on);
}

void GiftObject::Start() {
    Reward();
}

void GiftObject::Initialize(const Norv::Tessel::Profile::SGift& g) {
    // The box keeps its own copy; unlocking it on the tap does not change the caller's record.
    gift = g;
    giftAccepted = false;
    giftDone = false;
    if (engine::Image* image = giftImage.Get()) {
        image->sprite = gift.image;
        image->gameObject()->SetActive(true);
    }
    if (engine::Animator* a = giftAnim.Get()) a->SetTrigger("Show Gift");
    SetHelper(true);
}

void GiftObject::OnPointerClick(engine::PointerEventData&) {
    if (giftAccepted) return;
    giftAccepted = true;
    if (engine::Animator* a = giftAnim.Get()) a->SetTrigger("Open Gift");
    gift.isUnlocked = true;
    SetHelper(false);
    if (IReward* r = Reward()) r->AcceptReward();
    Invoke("ShowHelper", HELPER_DELAY, [this] { ShowHelper(); });
}

void GiftObject::ShowHelper() {
    // The gift may be collected within the two seconds after the tap, and the hint must then stay
    // hidden.
    if (!giftDone) SetHelper(true);
}

void GiftObject::AcceptGift() {
    if (giftDone) return;
    giftDone = true;
    SetHelper(false);
    float length = 0;
    if (engine::Animator* a = giftAnim.Get()) {
        a->SetTrigger("Hide Gift");
        // The trigger acts at the next animator update: this is the state the box is leaving.
        length = a->GetCurrentAnimatorStateInfo(0).length;
    }
    if (OtherAudioSources* pool = InstanceOf<OtherAudioSources>()) pool->PlaySwooshClick();
    // A state of 1.0 seconds hides the reward after 1.2; without an animator the length is 0 and
    // only HIDE_DELAY remains.
    Invoke("AcceptGiftAnimationComplete", length + HIDE_DELAY, [this] { AcceptGiftAnimationComplete(); });
}

void GiftObject::AcceptGiftAnimationComplete() {
    if (IReward* r = Reward()) r->HideReward();
}

bool GiftObject::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<GiftObject> table{
        {"AcceptGift", &GiftObject::AcceptGift},
    };
    return table.Dispatch(*this, name, arg);
}

}  // namespace NSReward
