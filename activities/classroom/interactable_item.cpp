/*
 * Runs the classroom's tappable pictures: a tap arrives as a pointer click, goes to the virtual
 * Interact and from there to the sibling order, the animator and the talker. Reset refills a
 * picture between rounds, stopping its animation and changing what it shows. Static fields share
 * two values among the pictures, the pointer hint and the one-second lock of the colours. A
 * counted picture keeps no number of its own; it asks its board at each tap.
 */
#include "activities/classroom/interactable_item.h"

#include <exception>
#include <string>

#include "activities/classroom/activity_classroom.h"
#include "activities/classroom/boards.h"
#include "engine/debug/debug.h"
#include "framework/audio/talker.h"
#include "framework/helpers/log_to_gui.h"
#include "framework/singletons/instance.h"

namespace ClassroomActivity {
namespace {

void Speak(const engine::AudioClipPtr& clip) {
    if (!clip) return;
    if (Talker* talker = InstanceOf<Talker>()) talker->PlayAudio(clip);
}

}  // namespace

void InteractableItem::Awake() {
    anim = GetComponent<engine::Animator>();
    image = GetComponent<engine::Image>();
    // Only the picture that carries a hint writes the shared one; an unconditional write would let
    // a picture that wakes later clear it.
    if (helper.Get()) *static_helper = helper;
}

void InteractableItem::OnDestroy() {
    *static_helper = nullptr;
}

void InteractableItem::Trigger(const char* name) {
    // A slot may be reset before it first wakes (its cell hidden): the parts are taken then.
    if (!anim.Get()) anim = GetComponent<engine::Animator>();
    if (engine::Animator* a = anim.Get()) a->SetTrigger(name);
}

void InteractableItem::ShowSprite(engine::SpritePtr s) {
    sprite = std::move(s);
    if (!image.Get()) image = GetComponent<engine::Image>();
    // Set in place: nothing holds on to the image component, and the frame shows the same.
    if (engine::Image* i = image.Get()) {
        i->sprite = sprite;
        i->SetEnabled(sprite != nullptr);
    }
}

void InteractableItem::Reset(const ResetArg& a) {
    Trigger("Stop");
    // Content other than an asset, even a bare picture, becomes an empty Asset here, so the image
    // is switched off and a later tap has no sound to speak.
    const Asset* given = std::get_if<Asset>(&a);
    asset = given ? *given : Asset{};
    ShowSprite(asset.sprite);
}

void InteractableItem::OnPointerClick(engine::PointerEventData&) {
    Interact();
}

void InteractableItem::Interact() {
    transform()->SetAsLastSibling();
    Trigger("Play");
    if (engine::GameObject* hint = (*static_helper).Get()) hint->SetActive(false);
    Speak(asset.Sound);
}

// [SECTION] Colours --------------------------------------------------------------------------------------

void InteractableItemColor::Start() {
    SubActivity* board = activity.Get();
    IAsset* holder = board ? board->assets.Get() : nullptr;
    if (!holder) {
        engine::Debug::LogError("Error::ClassroomActivity::InteractableItemColor::Start:: no asset holder");
        return;
    }
    aud = holder->GetAsset<engine::AudioClip>(audioName);
    ShowSprite(holder->GetAsset<engine::Sprite>(spriteName));
}

void InteractableItemColor::Reset(const ResetArg& a) {
    InteractableItem::Reset(a);
    transform()->SetSiblingIndex(9);
    Trigger("Stop");
}

void InteractableItemColor::Interact() {
    // The lock is static, so it holds back the other colour pictures too: after a tap at 0 s, a
    // tap on another colour at 0.6 s is dropped, while one at 1.2 s speaks.
    if (*isclicked) return;
    StartCoroutine(Speak(), "Speak");
}

engine::Routine InteractableItemColor::Speak() {
    *isclicked = true;
    transform()->SetAsLastSibling();
    Trigger("Play");
    if (Talker* talker = InstanceOf<Talker>(); talker && aud) talker->PlayAudio(aud);
    if (SubActivity* board = activity.Get()) board->OnItemInteract();
    co_await engine::Seconds{1.0f};
    *isclicked = false;
}

// [SECTION] Numbers --------------------------------------------------------------------------------------

void InteractableItemNumber::Awake() {
    InteractableItem::Awake();
    if (engine::Transform* p = transform()->parent(); p && !_parent.Get()) _parent = p->gameObject();
}

void InteractableItemNumber::Reset(const ResetArg& a) {
    engine::GameObject* cell = _parent.Get();
    if (std::holds_alternative<std::monostate>(a)) {
        if (cell) cell->SetActive(false);
        // Animation and badge stay as they were in the hidden cell; the next Reset with content
        // stops the one and hides the other.
        return;
    }
    if (cell) cell->SetActive(true);
    Trigger("Stop");
    if (const engine::SpritePtr* s = std::get_if<engine::SpritePtr>(&a)) ShowSprite(*s);
    if (engine::GameObject* badge = lableImage.Get()) badge->SetActive(false);
}

void InteractableItemNumber::Interact() {
    try {
        transform()->SetLocalScale({1, 1, 1});
        if (engine::GameObject* cell = _parent.Get()) cell->transform()->SetAsLastSibling();
        Trigger("Play");
        SubActivityNumber* board = subActivity.Get();
        // The throw ends in the log below, so a picture without a board still moves and animates
        // but gets no badge.
        if (!board) throw std::runtime_error("no numbers board");
        const int n = board->TalkAndGetIndex(this);
        // Written before the badge appears, so a count from an earlier round does not show first.
        if (engine::Text* t = lableText.Get()) t->text = std::to_string(n);
        if (engine::GameObject* badge = lableImage.Get()) badge->SetActive(true);
    } catch (const std::exception& e) {
        LogToGUI::Log(std::string("Error::ClassroomActivity::InteractableItemNumber::Interact::") + e.what());
    }
}

}  // namespace ClassroomActivity
