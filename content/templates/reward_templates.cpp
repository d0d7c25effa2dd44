// The rewards of the game scenes: a gift box over a dimmed game (tap it open, then collect it) and a
// sticker choice under an open sticker book (drag one sticker into the book). Both sit on one overlay
// canvas above the win popup, beside the confetti the game reward celebrates with.
#include "content/templates/reward_templates.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "content/kit/kit.h"
#include "content/templates/particle_templates.h"
#include "engine/anim/anim.h"
#include "engine/debug/debug.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "framework/effects/confetti.h"
#include "games/game_assets.h"
#include "progress/rewards/game_reward.h"
#include "progress/rewards/gift_object.h"
#include "progress/rewards/reward_gift.h"
#include "progress/rewards/reward_sticker.h"
#include "progress/rewards/sticker_object.h"

namespace content {
namespace {

using engine::AnimationClip;
using engine::AnimationCurve;
using engine::Color;
using engine::GameObject;

constexpr int kSortingOrder = 550;  ///< over the win popup, under the scene changer's fade
constexpr int kStickerOptions = 3;
/// Where the sticker book's page lies for the scenes' camera (orthographic size 5 at the origin on
/// the 1280 x 720 reference): its rect is 900 x 260 canvas units, its top 40 units below the screen's.
constexpr engine::Vector2 kBookBottomLeft{-6.25f, 0.83f};
// 720 canvas units cover 10 world units, so 72 make one: 450 / 72 = 6.25 to either side, (360 -
// 40) / 72 = 4.44 for the top and (360 - 300) / 72 = 0.83 for the bottom. Moving or resizing
// "Book" in BuildSticker means working out both corners again.
constexpr engine::Vector2 kBookTopRight{6.25f, 4.44f};

/// A picture of the reward folder.
std::string Art(const char* name) {
    return std::string(kRewardAssetFolder) + "/" + name;
}

// Curve setters for the clips below.
void SetScale(GameObject* go, float v) {
    go->transform()->SetLocalScale({v, v, 1});
}
// Curves carry numbers, so an on/off state is stored as 0 or 1 and split at 0.5.
void SetActiveAbove(GameObject* go, float v) {
    go->SetActive(v > 0.5f);
}

// A flat curve. It pins a property for the length of a clip, which puts back whatever an earlier
// clip left there.
AnimationCurve Hold(float value, float length) {
    return AnimationCurve::Linear(0, value, length, value);
}

// One controller shared by all gift boxes. Its curve paths start at the box, which holds the
// animator: "" is the box itself, and "Prize", "Lid" and "Collect" are its direct children from
// BuildGift.
std::shared_ptr<engine::AnimatorController> GiftBoxController() {
    static std::shared_ptr<engine::AnimatorController> controller = [] {
        // Show: the box grows in, its prize tucked away and the lid on.
        auto show = std::make_shared<AnimationClip>();
        show->name = "GiftShow";
        show->length = 0.5f;
        show->SetCurve("", "scale", AnimationCurve::Linear(0, 0, 0.5f, 1), SetScale);
        show->SetCurve("Prize", "scale", Hold(0, 0.5f), SetScale);
        // 150 is also the lid's height in BuildGift and the start of its flight in the open clip;
        // a different value in one of them would make the lid jump.
        show->SetCurve("Lid", "y", Hold(150, 0.5f), [](GameObject* go, float v) {
            go->transform()->SetLocalPosition({0, v, 0});
        });
        show->SetCurve("Lid", "alpha", Hold(1, 0.5f), [](GameObject* go, float v) {
            if (auto* image = go->GetComponent<engine::Image>()) image->color.a = v;
        });
        show->SetCurve("Collect", "active", Hold(0, 0.5f), SetActiveAbove);

        // Open: the lid flies off, the prize rises, and the collect button comes.
        auto open = std::make_shared<AnimationClip>();
        open->name = "GiftOpen";
        open->length = 0.6f;
        // The lid climbs 180 units as it fades: halfway, at 0.3 seconds, it is at 240 with an
        // alpha of 0.5.
        open->SetCurve("Lid", "y", AnimationCurve::Linear(0, 150, 0.6f, 330), [](GameObject* go, float v) {
            go->transform()->SetLocalPosition({0, v, 0});
        });
        open->SetCurve("Lid", "alpha", AnimationCurve::Linear(0, 1, 0.6f, 0), [](GameObject* go, float v) {
            if (auto* image = go->GetComponent<engine::Image>()) image->color.a = v;
        });
        open->SetCurve("Prize", "scale", AnimationCurve::Linear(0, 0, 0.6f, 1), SetScale);
        AnimationCurve collect;
        // Stays at 0 until 0.55 seconds and passes 0.5 shortly before 0.6, so the button cannot be
        // tapped while the prize is still mostly on its way.
        collect.keys = {{0, 0}, {0.55f, 0}, {0.6f, 1}};
        open->SetCurve("Collect", "active", collect, SetActiveAbove);

        auto hide = std::make_shared<AnimationClip>();
        hide->name = "GiftHide";
        hide->length = 0.5f;
        // Shrinks the box with everything in it. The dim layer and the title are children of the
        // gift's root and are not touched by this clip.
        hide->SetCurve("", "scale", AnimationCurve::Linear(0, 1, 0.5f, 0), SetScale);

        auto c = std::make_shared<engine::AnimatorController>();
        c->name = "GiftBox";
        for (const char* trigger : {"Show Gift", "Open Gift", "Hide Gift"}) c->AddTrigger(trigger);
        c->AddEmptyState("Idle");
        c->AddState("Show", show);
        c->AddState("Open", open);
        c->AddState("Hide", hide);
        using Mode = engine::AnimatorConditionMode;
        c->AddAnyStateTransition("Show", {{Mode::If, "Show Gift", 0}});
        // A second "Open Gift" while the box is opening must not start the lid's flight over, and
        // the same goes for hiding. Showing keeps the default.
        c->AddAnyStateTransition("Open", {{Mode::If, "Open Gift", 0}}).canTransitionToSelf = false;
        c->AddAnyStateTransition("Hide", {{Mode::If, "Hide Gift", 0}}).canTransitionToSelf = false;
        return c;
    }();
    return controller;
}

// Shared by the sticker pieces. The animator sits on "Piece", so "Glow" is looked up directly
// below it.
std::shared_ptr<engine::AnimatorController> StickerController() {
    static std::shared_ptr<engine::AnimatorController> controller = [] {
        auto play = std::make_shared<AnimationClip>();
        play->name = "StickerPlay";
        play->length = 1.0f;
        AnimationCurve pulse;
        // The glow swells from 0.6 to 1.3 in the first 0.4 seconds, then settles at its normal
        // size by the end of the clip.
        pulse.keys = {{0, 0.6f}, {0.4f, 1.3f}, {1.0f, 1.0f}};
        play->SetCurve("Glow", "scale", pulse, SetScale);

        auto c = std::make_shared<engine::AnimatorController>();
        c->name = "StickerPiece";
        c->AddTrigger("Play");
        c->AddEmptyState("Idle");
        c->AddState("Play", play);
        c->AddAnyStateTransition("Play", {{engine::AnimatorConditionMode::If, "Play", 0}});
        return c;
    }();
    return controller;
}

// Called before the other children of a reward are made, so the layer draws behind them.
GameObject* Dim(GameObject* parent) {
    GameObject* dim = kit::Child(parent, "Dim", kit::kFill);
    // Catches the pointer: the game waits beneath.
    kit::AddPicture(dim, {.color = Color{0.05f, 0.05f, 0.12f, 0.6f}});
    return dim;
}

// A hint that points at something to touch: it lets the pointer through so as not to cover its own
// target, and stays hidden until code shows it.
GameObject* Hand(GameObject* parent, engine::Vector2 anchor, engine::Vector2 at) {
    GameObject* hand = kit::Child(parent, "Helper", {.anchor = anchor, .size = {120, 120}, .position = at});
    kit::AddPicture(hand, {.sprite = "Menu/hand", .raycastTarget = false});
    hand->SetActive(false);
    return hand;
}

// The work is split over two objects. The box holds GiftObject and the animator, the full-screen
// root holds RewardGift, which points to the gift.
NSReward::RewardGift* BuildGift(GameObject* canvas) {
    GameObject* root = kit::Child(canvas, "Gift", kit::kFill);
    Dim(root);
    GameObject* title =
        kit::Child(root, "Title", {.anchor = {0.5f, 1}, .size = {900, 110}, .position = {0, -90}});
    kit::AddLabel(title, {.text = "A gift for you!", .fontSize = 64, .color = Color{1.0f, 0.9f, 0.4f, 1}});

    GameObject* box = kit::Child(root, "Box", {.size = {320, 240}, .position = {0, -60}});
    // The box's own picture is the one that takes the tap; the prize and the lid in front of it
    // are set to let the pointer through.
    kit::AddPicture(box, {.sprite = Art("gift_box")});
    GameObject* prize = kit::Child(box, "Prize", {.size = {220, 220}, .position = {0, 60}});
    engine::Image* prizeImage = kit::AddPicture(prize, {.raycastTarget = false});
    GameObject* lid = kit::Child(box, "Lid", {.size = {360, 160}, .position = {0, 150}});
    kit::AddPicture(lid, {.sprite = Art("gift_lid"), .raycastTarget = false});

    GameObject* collect = kit::Child(box, "Collect", {.size = {280, 90}, .position = {0, -200}});
    // "AcceptGift" is sent to the box because GiftObject sits there, not on the root.
    kit::AddButton(collect, {.look = {.color = {0.3f, 0.75f, 0.35f, 1}},
                             .label = kit::LabelDef{.text = "Collect", .fontSize = 44},
                             .target = box,
                             .method = "AcceptGift"});
    collect->SetActive(false);

    auto* gift = box->AddComponent<NSReward::GiftObject>();
    auto* animator = box->AddComponent<engine::Animator>();
    animator->runtimeAnimatorController = GiftBoxController();
    gift->giftImage = prizeImage;
    gift->giftAnim = animator;
    // The hand hangs under the root, so the box's scale clips do not shrink or grow it.
    gift->helper = Hand(root, {0.5f, 0.5f}, {150, -130});

    auto* reward = root->AddComponent<NSReward::RewardGift>();
    reward->gift = gift;
    return reward;
}

// Builds the pattern for the sticker options. The home object keeps its place in the row while
// "Piece", with glow and picture, is the part that moves. The order of the two children matters,
// as their indices are noted below.
NSReward::StickerObject* BuildStickerTemplate(GameObject* options, GameObject* book, GameObject* dragLayer) {
    GameObject* home = kit::Child(options, "StickerTemplate", {.size = {160, 160}});
    GameObject* slot = kit::Child(home, "Slot", kit::kFill);  // child 0: the place the sticker leaves empty
    kit::AddPicture(slot, {.color = Color{1, 1, 1, 0.25f}, .raycastTarget = false});
    GameObject* piece = kit::Child(home, "Piece", kit::kFill);  // child 1: what the child drags
    piece->AddComponent<engine::Animator>()->runtimeAnimatorController = StickerController();
    GameObject* glow = kit::Child(piece, "Glow", {.size = {340, 340}});
    kit::AddPicture(glow, {.sprite = Art("glow"), .raycastTarget = false});
    glow->SetActive(false);
    GameObject* picture = kit::Child(piece, "Image", {.size = {140, 140}});
    // The one picture of the sticker that takes the pointer, so a drag has to start on the picture
    // itself and not on the glow or the slot.
    engine::Image* image = kit::AddPicture(picture, {});

    auto* sticker = home->AddComponent<NSReward::StickerObject>();
    sticker->image = image;
    sticker->glow = glow;
    // BuildSticker passes the "Row" inside the page as `book`, so a sticker placed there is lined
    // up by the row's layout.
    sticker->unlockedStickerParent = book->transform();
    sticker->dragParent = dragLayer->transform();
    sticker->isScreenSpaceOverlay = true;
    // Inactive, so the pattern itself is neither seen nor given a place by the options' layout.
    home->SetActive(false);
    return sticker;
}

NSReward::RewardSticker* BuildSticker(GameObject* canvas) {
    GameObject* root = kit::Child(canvas, "Sticker", kit::kFill);
    Dim(root);

    // Hangs from the top edge: centred 170 below it and 260 high, the page runs from 40 to 300
    // units below the screen's top.
    GameObject* page =
        kit::Child(root, "Book", {.anchor = {0.5f, 1}, .size = {900, 260}, .position = {0, -170}});
    kit::AddPicture(page, {.sprite = Art("book"), .raycastTarget = false});
    GameObject* row = kit::Child(page, "Row", kit::kFill);
    auto* rowLayout = row->AddComponent<engine::HorizontalLayoutGroup>();
    rowLayout->childAlignment = engine::TextAnchor::MiddleCenter;
    rowLayout->childForceExpandWidth = rowLayout->childForceExpandHeight = false;
    rowLayout->spacing = 24;

    // Fits the gap between book and options on a screen 720 high: it spans -20 to -100 from the
    // middle, the book ends at 60 and the options begin at -110.
    GameObject* hint = kit::Child(root, "Hint", {.size = {1000, 80}, .position = {0, -60}});
    kit::AddLabel(
        hint,
        {.text = "Drag a sticker into your book!", .fontSize = 44, .color = Color{1.0f, 0.9f, 0.4f, 1}});

    GameObject* options =
        kit::Child(root, "Options", {.anchor = {0.5f, 0}, .size = {1100, 200}, .position = {0, 150}});
    auto* optionsLayout = options->AddComponent<engine::HorizontalLayoutGroup>();
    optionsLayout->childAlignment = engine::TextAnchor::MiddleCenter;
    optionsLayout->childForceExpandWidth = optionsLayout->childForceExpandHeight = false;
    // Three stickers of 160 with two gaps take 600 of the 1100 units. Five would need 1040 and
    // still fit, six would need 1260.
    optionsLayout->spacing = 60;

    GameObject* helper = Hand(root, {0.5f, 0}, {90, 250});
    GameObject* dragLayer =
        kit::Child(root, "DragLayer", kit::kFill);  // last: a dragged sticker draws on top

    auto* reward = root->AddComponent<NSReward::RewardSticker>();
    // Comes after the row and the drag layer, since the template stores the transforms of both.
    reward->stickerTemplate = BuildStickerTemplate(options, row, dragLayer);
    reward->stickerOptionCount = kStickerOptions;
    reward->helper = helper;
    reward->bottomLeft = kBookBottomLeft;
    reward->topRight = kBookTopRight;
    return reward;
}

engine::ParticleSystem* Confetti(const char* name, GameObject* parent, Color color, float x) {
    return AddConfetti(name, parent, color, x, ConfettiLook{2.0f, 0.18f, 40.0f, 50.0f, 4.0f});
}

// AddGameReward looks up "Canvas/Gift", "Canvas/Sticker" and "Confetti" in a copy of this tree, so
// a renamed or moved object must be changed there too. The returned reward components are not
// needed here: their link to the game's reward is set on the copy.
GameObject* BuildReward() {
    GameObject* root = GameObject::Create("Reward");
    GameObject* canvas = kit::MakeCanvas({.sortingOrder = kSortingOrder, .parent = root->transform()});

    BuildGift(canvas);
    BuildSticker(canvas);

    // Placed beside the canvas and not in it, because the emitters are positioned in world units:
    // x from -3.5 to 3.5 at a height of 5.5, just above the top of a camera of size 5.
    GameObject* confetti = GameObject::Create("Confetti");
    confetti->transform()->SetParent(root->transform(), false);
    auto* controller = confetti->AddComponent<ConfettiParticleController>();
    controller->brightEffect.emplace_back(Confetti("Gold", confetti, Color{1.0f, 0.8f, 0.1f, 1}, -3.5f));
    controller->brightEffect.emplace_back(Confetti("Blue", confetti, Color{0.3f, 0.7f, 1.0f, 1}, 0.0f));
    controller->brightEffect.emplace_back(Confetti("Pink", confetti, Color{1.0f, 0.4f, 0.7f, 1}, 3.5f));
    return root;
}

}  // namespace

void RegisterRewardTemplates() {
    engine::Templates::Register(kRewardTemplate, &BuildReward);
}

// Adds the reward component first and returns it in every case. RegisterRewardTemplates must have
// run before; without the template an error is logged and the component comes back with no reward
// objects and no confetti.
NSReward::GameReward* AddGameReward(GameObject* game) {
    auto* reward = game->AddComponent<NSReward::GameReward>();
    if (auto* holder = game->GetComponent<GameAssets>()) {
        auto& folders = holder->assetBundleNames;
        // The pictures named by Art lie in this folder, so it joins the game's own list, once even
        // if the game already names it. A game without a GameAssets component skips this step.
        if (std::find(folders.begin(), folders.end(), kRewardAssetFolder) == folders.end())
            folders.emplace_back(kRewardAssetFolder);
    }
    GameObject* proto = engine::Templates::Get(kRewardTemplate);
    // The scene gets its own copy, so the links set below do not end up in the template.
    GameObject* copy = proto ? engine::Instantiate(proto) : nullptr;
    if (!copy) {
        engine::Debug::LogError("Error::AddGameReward:: no template " + std::string(kRewardTemplate));
        return reward;
    }
    // The order decides the indices in rewardGO: gift 0, sticker 1. A path that is not found is
    // skipped, which would move the sticker to 0.
    for (const char* path : {"Canvas/Gift", "Canvas/Sticker"}) {
        engine::Transform* child = copy->transform()->Find(path);
        if (!child) continue;
        reward->rewardGO.emplace_back(child->gameObject());
        // Gives the gift or sticker its way back to the game's reward. Each object carries one of
        // the two components, so one of these lookups finds nothing.
        if (auto* g = child->gameObject()->GetComponent<NSReward::RewardGift>()) g->reward = reward;
        if (auto* s = child->gameObject()->GetComponent<NSReward::RewardSticker>()) s->reward = reward;
    }
    if (engine::Transform* confetti = copy->transform()->Find("Confetti"))
        reward->celebrateGO = confetti->gameObject();
    return reward;
}

}  // namespace content
