// The rewards of the game scenes: a gift box over a dimmed game (tap it open, then collect it) and a
// sticker choice under an open sticker book (drag one sticker into the book). Both sit on one overlay
// canvas above the win popup, beside the confetti the game reward celebrates with.
#include "content/templates/reward_templates.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "content/scenes/ui_builders.h"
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
constexpr engine::Vector2 kBookTopRight{6.25f, 4.44f};

engine::SpritePtr Picture(const std::string& name) {
    return engine::Resources::Load<engine::Sprite>(std::string(kRewardAssetFolder) + "/" + name);
}

GameObject* UiChild(const std::string& name, GameObject* parent) {
    return engine::CreateUIObject(name, parent->transform());
}

engine::Image* AddPicture(GameObject* go, const std::string& picture, bool catchesPointer) {
    engine::Image* image = AddImage(go, Color::white());
    image->sprite = Picture(picture);
    image->raycastTarget = catchesPointer;
    return image;
}

// Curve setters for the clips below.
void SetScale(GameObject* go, float v) {
    go->transform()->SetLocalScale({v, v, 1});
}
void SetActiveAbove(GameObject* go, float v) {
    go->SetActive(v > 0.5f);
}

AnimationCurve Hold(float value, float length) {
    return AnimationCurve::Linear(0, value, length, value);
}

std::shared_ptr<engine::AnimatorController> GiftBoxController() {
    static std::shared_ptr<engine::AnimatorController> controller = [] {
        // Show: the box grows in, its prize tucked away and the lid on.
        auto show = std::make_shared<AnimationClip>();
        show->name = "GiftShow";
        show->length = 0.5f;
        show->SetCurve("", "scale", AnimationCurve::Linear(0, 0, 0.5f, 1), SetScale);
        show->SetCurve("Prize", "scale", Hold(0, 0.5f), SetScale);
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
        open->SetCurve("Lid", "y", AnimationCurve::Linear(0, 150, 0.6f, 330), [](GameObject* go, float v) {
            go->transform()->SetLocalPosition({0, v, 0});
        });
        open->SetCurve("Lid", "alpha", AnimationCurve::Linear(0, 1, 0.6f, 0), [](GameObject* go, float v) {
            if (auto* image = go->GetComponent<engine::Image>()) image->color.a = v;
        });
        open->SetCurve("Prize", "scale", AnimationCurve::Linear(0, 0, 0.6f, 1), SetScale);
        AnimationCurve collect;
        collect.keys = {{0, 0}, {0.55f, 0}, {0.6f, 1}};
        open->SetCurve("Collect", "active", collect, SetActiveAbove);

        auto hide = std::make_shared<AnimationClip>();
        hide->name = "GiftHide";
        hide->length = 0.5f;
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
        c->AddAnyStateTransition("Open", {{Mode::If, "Open Gift", 0}}).canTransitionToSelf = false;
        c->AddAnyStateTransition("Hide", {{Mode::If, "Hide Gift", 0}}).canTransitionToSelf = false;
        return c;
    }();
    return controller;
}

std::shared_ptr<engine::AnimatorController> StickerController() {
    static std::shared_ptr<engine::AnimatorController> controller = [] {
        auto play = std::make_shared<AnimationClip>();
        play->name = "StickerPlay";
        play->length = 1.0f;
        AnimationCurve pulse;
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

GameObject* Dim(GameObject* parent) {
    GameObject* dim = UiChild("Dim", parent);
    Stretch(dim);
    AddImage(dim, Color{0.05f, 0.05f, 0.12f, 0.6f});  // catches the pointer: the game waits beneath
    return dim;
}

GameObject* Hand(GameObject* parent, engine::Vector2 anchor, engine::Vector2 at) {
    GameObject* hand = UiChild("Helper", parent);
    Place(hand, anchor, at, {120, 120});
    engine::Image* image = AddImage(hand, Color::white());
    image->sprite = engine::Resources::Load<engine::Sprite>("Menu/hand");
    image->raycastTarget = false;
    hand->SetActive(false);
    return hand;
}

NSReward::RewardGift* BuildGift(GameObject* canvas) {
    GameObject* root = UiChild("Gift", canvas);
    Stretch(root);
    Dim(root);
    GameObject* title = UiChild("Title", root);
    Place(title, {0.5f, 1}, {0, -90}, {900, 110});
    AddLabel(title, "A gift for you!", 64, Color{1.0f, 0.9f, 0.4f, 1});

    GameObject* box = UiChild("Box", root);
    Place(box, {0.5f, 0.5f}, {0, -60}, {320, 240});
    AddPicture(box, "gift_box", true);
    GameObject* prize = UiChild("Prize", box);
    Place(prize, {0.5f, 0.5f}, {0, 60}, {220, 220});
    engine::Image* prizeImage = AddImage(prize, Color::white());
    prizeImage->raycastTarget = false;
    GameObject* lid = UiChild("Lid", box);
    Place(lid, {0.5f, 0.5f}, {0, 150}, {360, 160});
    AddPicture(lid, "gift_lid", false);

    GameObject* collect = UiChild("Collect", box);
    Place(collect, {0.5f, 0.5f}, {0, -200}, {280, 90});
    auto* collectImage = AddImage(collect, Color{0.3f, 0.75f, 0.35f, 1});
    auto* button = collect->AddComponent<engine::Button>();
    button->targetGraphic = collectImage;
    button->onClick.AddPersistentCall(box, "AcceptGift");
    AddLabel(collect, "Collect", 44, Color::white());
    collect->SetActive(false);

    auto* gift = box->AddComponent<NSReward::GiftObject>();
    auto* animator = box->AddComponent<engine::Animator>();
    animator->runtimeAnimatorController = GiftBoxController();
    gift->giftImage = prizeImage;
    gift->giftAnim = animator;
    gift->helper = Hand(root, {0.5f, 0.5f}, {150, -130});

    auto* reward = root->AddComponent<NSReward::RewardGift>();
    reward->gift = gift;
    return reward;
}

NSReward::StickerObject* BuildStickerTemplate(GameObject* options, GameObject* book, GameObject* dragLayer) {
    GameObject* home = UiChild("StickerTemplate", options);
    Place(home, {0.5f, 0.5f}, {0, 0}, {160, 160});
    GameObject* slot = UiChild("Slot", home);  // child 0: the place the sticker leaves empty
    Stretch(slot);
    AddImage(slot, Color{1, 1, 1, 0.25f})->raycastTarget = false;
    GameObject* piece = UiChild("Piece", home);  // child 1: what the child drags
    Stretch(piece);
    piece->AddComponent<engine::Animator>()->runtimeAnimatorController = StickerController();
    GameObject* glow = UiChild("Glow", piece);
    Place(glow, {0.5f, 0.5f}, {0, 0}, {340, 340});
    AddPicture(glow, "glow", false);
    glow->SetActive(false);
    GameObject* picture = UiChild("Image", piece);
    Place(picture, {0.5f, 0.5f}, {0, 0}, {140, 140});
    engine::Image* image = AddImage(picture, Color::white());

    auto* sticker = home->AddComponent<NSReward::StickerObject>();
    sticker->image = image;
    sticker->glow = glow;
    sticker->unlockedStickerParent = book->transform();
    sticker->dragParent = dragLayer->transform();
    sticker->isScreenSpaceOverlay = true;
    home->SetActive(false);
    return sticker;
}

NSReward::RewardSticker* BuildSticker(GameObject* canvas) {
    GameObject* root = UiChild("Sticker", canvas);
    Stretch(root);
    Dim(root);

    GameObject* page = UiChild("Book", root);
    Place(page, {0.5f, 1}, {0, -170}, {900, 260});
    AddPicture(page, "book", false);
    GameObject* row = UiChild("Row", page);
    Stretch(row);
    auto* rowLayout = row->AddComponent<engine::HorizontalLayoutGroup>();
    rowLayout->childAlignment = engine::TextAnchor::MiddleCenter;
    rowLayout->childForceExpandWidth = rowLayout->childForceExpandHeight = false;
    rowLayout->spacing = 24;

    GameObject* hint = UiChild("Hint", root);
    Place(hint, {0.5f, 0.5f}, {0, -60}, {1000, 80});
    AddLabel(hint, "Drag a sticker into your book!", 44, Color{1.0f, 0.9f, 0.4f, 1});

    GameObject* options = UiChild("Options", root);
    Place(options, {0.5f, 0}, {0, 150}, {1100, 200});
    auto* optionsLayout = options->AddComponent<engine::HorizontalLayoutGroup>();
    optionsLayout->childAlignment = engine::TextAnchor::MiddleCenter;
    optionsLayout->childForceExpandWidth = optionsLayout->childForceExpandHeight = false;
    optionsLayout->spacing = 60;

    GameObject* helper = Hand(root, {0.5f, 0}, {90, 250});
    GameObject* dragLayer = UiChild("DragLayer", root);  // last, so a dragged sticker draws on top
    Stretch(dragLayer);

    auto* reward = root->AddComponent<NSReward::RewardSticker>();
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

GameObject* BuildReward() {
    GameObject* root = GameObject::Create("Reward");
    GameObject* canvas = engine::CreateUIObject("Canvas", root->transform());
    auto* c = canvas->AddComponent<engine::Canvas>();
    c->renderMode = engine::RenderMode::ScreenSpaceOverlay;
    c->sortingOrder = kSortingOrder;
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 0.5f;

    BuildGift(canvas);
    BuildSticker(canvas);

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

NSReward::GameReward* AddGameReward(GameObject* game) {
    auto* reward = game->AddComponent<NSReward::GameReward>();
    if (auto* holder = game->GetComponent<GameAssets>()) {
        auto& folders = holder->assetBundleNames;
        if (std::find(folders.begin(), folders.end(), kRewardAssetFolder) == folders.end())
            folders.emplace_back(kRewardAssetFolder);
    }
    GameObject* proto = engine::Templates::Get(kRewardTemplate);
    GameObject* copy = proto ? engine::Instantiate(proto) : nullptr;
    if (!copy) {
        engine::Debug::LogError("Error::AddGameReward:: no template " + std::string(kRewardTemplate));
        return reward;
    }
    for (const char* path : {"Canvas/Gift", "Canvas/Sticker"}) {
        engine::Transform* child = copy->transform()->Find(path);
        if (!child) continue;
        reward->rewardGO.emplace_back(child->gameObject());
        if (auto* g = child->gameObject()->GetComponent<NSReward::RewardGift>()) g->reward = reward;
        if (auto* s = child->gameObject()->GetComponent<NSReward::RewardSticker>()) s->reward = reward;
    }
    if (engine::Transform* confetti = copy->transform()->Find("Confetti"))
        reward->celebrateGO = confetti->gameObject();
    return reward;
}

}  // namespace content
