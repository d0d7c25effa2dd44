/*
 * Lets the pointer carry one sticker and decides on release whether it is taken. Grab puts the
 * piece under the drag parent, Update moves it while it is held, and Drop starts the glide home
 * and, inside the drop area, moves home itself into the book. A taken sticker then reports to the
 * RewardSticker and runs a timed chain from AcceptSticker through HideGlow to
 * AcceptStickerAnimationComplete, which hides the reward. Initialize must come before a drag,
 * because it finds the part to move.
 */
#include "progress/rewards/sticker_object.h"

#include <algorithm>

#include "engine/debug/debug.h"
#include "engine/render/render.h"
#include "engine/time/time.h"
#include "progress/rewards/reward_sticker.h"

namespace NSReward {

RewardSticker* StickerObject::Reward() {
    if (!reward) reward = GetComponentInParent<RewardSticker>();
    return reward.Get();
}

void StickerObject::Initialize(const Norv::Tessel::Profile::SSticker& s, int index) {
    engine::Transform* home = transform();
    sourceParent = home;
    // The part to drag is child 1, so two children are needed; without it dragable is null and
    // CanDrag answers false.
    if (home->childCount() > 1) {
        dragable = home->GetChild(1);
    } else {
        dragable = nullptr;
        engine::Debug::LogError("Error::StickerObject::Initialize:: " + name() + " has no part to drag");
    }
    if (engine::Image* img = image.Get()) img->sprite = s.image;
    sticker = s;
    stickerIndex = index;
    viewingCamera = engine::Camera::main();
    const engine::Canvas* canvas = engine::Canvas::FindRootCanvas(gameObject());
    isScreenSpaceOverlay = canvas && canvas->isScreenSpaceOverlay();
    if (sticker.isUnlocked) {
        if (engine::Transform* book = unlockedStickerParent.Get()) home->SetParent(book, false);
        SetEnabled(false);
    }
}

void StickerObject::Start() {
    anim = GetComponentInChildren<engine::Animator>(true);
    Reward();
}

bool StickerObject::CanDrag() {
    RewardSticker* r = Reward();
    // The flag rewardAccepted belongs to the shared reward, so one taken sticker stops new drags
    // of its siblings too.
    return enabled() && dragable && r && !r->rewardAccepted;
}

void StickerObject::Grab() {
    engine::Transform* piece = dragable.Get();
    if (!piece) return;
    sourcePosition = piece->position();
    sourceScale = piece->localScale();
    if (engine::Transform* p = dragParent.Get()) piece->SetParent(p, true);
    if (!viewingCamera) viewingCamera = engine::Camera::main();
    const engine::Vector2 p = PointerPoint();
    // Keeps the gap between pointer and piece, so the piece does not jump when grabbed. Pointer
    // (110, 60) and piece (100, 50) give (10, 10); a pointer at (150, 60) then puts the piece at
    // (140, 50).
    offset = {p.x - piece->position().x, p.y - piece->position().y};
    grabbed = true;
    // Ends a glide still under way, which would otherwise pull the piece away from the pointer.
    backToSource = false;
}

void StickerObject::Update() {
    if (grabbed) {
        if (engine::Transform* piece = dragable.Get()) {
            const engine::Vector2 p = PointerPoint();
            piece->SetPosition({p.x - offset.x, p.y - offset.y, 0});
        }
        ExecuteWhileDragging();
    }
    if (backToSource) MoveBackToSource();
}

void StickerObject::Drop() {
    grabbed = false;
    // Set before the checks, so that each early return below still sends the piece home.
    backToSource = true;
    RewardSticker* r = Reward();
    engine::Transform* piece = dragable.Get();
    if (!r || !piece || r->rewardAccepted) return;
    const engine::Vector3 at = piece->position();
    if (!r->ShallDrop({at.x, at.y})) return;
    sticker.isUnlocked = true;
    // Home moves into the book, so the glide that has just begun ends there.
    if (engine::Transform* book = unlockedStickerParent.Get()) {
        transform()->SetParent(book, true);
        transform()->SetAsFirstSibling();
    }
    // AcceptReward finds its entry through activeReward, so the index has to be written first.
    r->activeReward = stickerIndex;
    r->AcceptReward();
    AcceptSticker();
}

void StickerObject::MoveBackToSource() {
    engine::Transform* piece = dragable.Get();
    engine::Transform* home = sourceParent.Get();
    if (!piece || !home) {
        backToSource = false;
        return;
    }
    const engine::Vector3 to = home->position();
    // Each frame covers a share of the remaining way, so the glide slows near home. At speed 5 a
    // frame of 0.1 s moves half the way; one of 0.3 s gives 1.5, cut to 1, and lands on home
    // instead of passing it.
    const float t = std::clamp(speed * engine::Time::deltaTime(), 0.0f, 1.0f);
    const engine::Vector3 from = piece->position();
    piece->SetPosition(from + (to - from) * t);
    if ((to - piece->position()).magnitude() >= ARRIVED) return;
    // Back under home, the piece regains the scale noted in Grab, and the zero local position
    // closes the last small gap.
    piece->SetParent(home, true);
    piece->SetLocalScale(sourceScale);
    piece->SetLocalPosition({0, 0, 0});
    backToSource = false;
}

void StickerObject::AcceptSticker() {
    if (engine::GameObject* g = glow.Get()) g->SetActive(true);
    if (engine::Image* img = image.Get()) {
        engine::RectTransform* rt = img->rectTransform();
        if (rt) rt->SetSizeDelta(rt->sizeDelta() * 2.0f);
    }
    float length = 0;
    if (engine::Animator* a = anim.Get()) {
        a->SetTrigger("Play");
        // The trigger acts at the next animator update: this is the state being left.
        length = a->GetCurrentAnimatorStateInfo(0).length;
    }
    // A state of 0.5 s puts the glow out after 2 s, and the reward hides 1 s later; without an
    // animator the glow lasts 1.5 s.
    Invoke("HideGlow", length + GLOW_TIME, [this] { HideGlow(); });
}

void StickerObject::HideGlow() {
    if (engine::GameObject* g = glow.Get()) g->SetActive(false);
    Invoke("AcceptStickerAnimationComplete", HIDE_DELAY, [this] { AcceptStickerAnimationComplete(); });
}

void StickerObject::AcceptStickerAnimationComplete() {
    if (RewardSticker* r = Reward()) r->HideReward();
}

void StickerObject::OnDestroy() {
    // A scene that closes takes every part with it; only a sticker cleared from the choice needs this.
    if (destroyReason() != engine::DestroyReason::Explicit) return;
    if (engine::Image* img = image.Get()) engine::Destroy(img->gameObject());
    if (engine::Transform* piece = dragable.Get()) engine::Destroy(piece->gameObject());
}

}  // namespace NSReward
