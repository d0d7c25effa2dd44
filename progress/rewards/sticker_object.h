#pragma once
// One offered sticker. Its own transform is the sticker's home and its second child the part the
// child drags. Let go inside the reward's drop area, the sticker is taken: its home moves to the front
// of the sticker book's row, the dragged part glides there, glows and grows, and the reward closes.
// Let go anywhere else, the dragged part glides back.
//
// The piece under the pointer is the dragged part, not the whole object, so Grab and the per-frame
// step act on `dragable` (the base moves its own transform).
#include <string_view>

#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "engine/ui/ui.h"
#include "framework/helpers/drag.h"
#include "progress/profile/reward_records.h"

namespace NSReward {

class RewardSticker;

class StickerObject : public Drag {
  public:
    /// Seconds the glow stays after the grow animation.
    static constexpr float GLOW_TIME = 1.5f;
    /// Seconds from the glow going off to the reward hiding.
    static constexpr float HIDE_DELAY = 1.0f;
    /// Closer than this (pixels on an overlay canvas) the glide home ends.
    static constexpr float ARRIVED = 0.01f;

    engine::Ref<engine::Image> image;
    engine::Ref<engine::GameObject> glow;
    /// The sticker book's row that a taken sticker moves into.
    engine::Ref<engine::Transform> unlockedStickerParent;
    /// Found among the children when it starts; needs a trigger "Play".
    engine::Ref<engine::Animator> anim;
    Norv::Tessel::Profile::SSticker sticker;
    /// Index of `sticker` in the reward's list; -1 when it is not from one.
    int stickerIndex = -1;
    /// The sticker reward among the parents, taken when it starts.
    engine::Ref<RewardSticker> reward;

    /// Shows `s` and makes ready to be dragged; an unlocked sticker goes straight into the book and
    /// cannot be dragged. `index` is its place in the reward's list.
    void Initialize(const Norv::Tessel::Profile::SSticker& s, int index = -1);

    /// Takes the animator and the reward (the base's start step is replaced: Initialize placed it).
    void Start() override;
    /// Until the reward has taken a sticker this showing.
    bool CanDrag() override;
    void Grab() override;
    /// Glides home; inside the drop area the sticker is taken first, so home is then in the book.
    void Drop() override;
    /// One step of the glide: `speed` x frame time of the remaining way, then settled at home.
    void MoveBackToSource() override;
    void Update() override;

    /// Glow, grow, "Play"; the reward hides a while later.
    void AcceptSticker();
    void HideGlow();
    void AcceptStickerAnimationComplete();
    /// The image's and the dragged part's objects go too (the dragged part may be under the drag
    /// parent).
    void OnDestroy() override;

  private:
    RewardSticker* Reward();
};

}  // namespace NSReward
