/*
 * Runs one list entry from its creation until it is bought or the scene ends. Initialize() ties it
 * to the town, OnPointerDown() lifts the picture out, and Update() carries it, tries the purchase
 * near the target, glides it back and handles the release. The flags inList, holding and atPlace
 * decide which of these applies. The coin count they are checked against lives in TownUI, whose
 * coinUpdate event makes the entry renew its look.
 */
#include "progress/town/town_object_ui.h"

#include <cmath>
#include <string>

#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "engine/time/time.h"
#include "progress/town/scroll_bar_parent.h"
#include "progress/town/town_object_target.h"
#include "progress/town/town_ui.h"

namespace {

// Distances below this (local units) count as arrived.
constexpr float kArrived = 0.1f;

TownUI* Town() {
    return (*TownUI::instance).Get();
}

// Share of the remaining way to cover in this frame. The clamp makes a long frame end on the goal
// instead of beyond it.
float GlideFraction(const TownUI& ui) {
    return engine::Mathf::Clamp01(ui.speed * engine::Time::deltaTime() * 30);
}

}  // namespace

void TownObjectUI::Initialize(int newId, engine::SpritePtr sprite, int newPrice, bool isOwned) {
    id = newId;
    engine::Image* picture = image.Get();
    if (picture) picture->sprite = std::move(sprite);
    initialized = true;
    anim = picture ? picture->GetComponent<engine::Animator>() : nullptr;
    shadow = picture ? picture->GetComponent<engine::Shadow>() : nullptr;
    TownUI* ui = Town();
    // A repeated Initialize() keeps the first subscription, so one purchase does not call this
    // entry twice.
    if (ui && !coinSubscription_.from) {
        coinSubscription_.from = ui;
        coinSubscription_.token =
            ui->coinUpdate.Subscribe([this] { ChangeAvailability(); }, engine::Ref<engine::Object>(this));
    }
    engine::Transform* place = ui ? ui->PlaceOf(id) : nullptr;
    targetInTown = place ? place->GetComponent<TownObjectTarget>() : nullptr;
    if (isOwned) {
        if (picture && place) {
            engine::Transform* t = picture->transform();
            // The picture has to leave the entry before the entry is destroyed below, or it would
            // go with it. Here the pose is set outright, as an owned prop appears in place without
            // a glide.
            t->SetParent(place, false);
            t->SetLocalPosition({0, 0, 0});
            t->SetLocalScale({1, 1, 1});
            if (engine::Animator* a = anim.Get()) engine::Destroy(a);
        } else {
            engine::Debug::LogError("Error::TownObjectUI::Initialize:: prop " + std::to_string(id) +
                                    " is owned but the town has no place for it");
        }
        // Destruction is not immediate; until then this flag keeps Update() and presses from
        // acting on the entry.
        inList = false;
        engine::Destroy(gameObject());
        return;
    }
    // The entry stays in the list with its price, but OnPointerDown() will refuse to lift its
    // picture.
    if (!place)
        engine::Debug::LogError("Error::TownObjectUI::Initialize:: prop " + std::to_string(id) +
                                " has no place in the town; it cannot be bought");
    price = newPrice;
    if (engine::Text* t = priceText.Get()) t->text = std::to_string(price);
    ChangeAvailability();
}

void TownObjectUI::ChangeAvailability() {
    if (!changeShader) return;
    TownUI* ui = Town();
    engine::Image* picture = image.Get();
    if (!ui || !picture) return;
    // Coins equal to the price are enough. The grey branch leaves the shadow as it is.
    if (ui->coins < price) {
        picture->material = ui->matGray;
    } else {
        picture->material = nullptr;
        if (engine::Shadow* s = shadow.Get()) s->SetEnabled(true);
    }
}

void TownObjectUI::OnPointerDown(engine::PointerEventData& e) {
    TownUI* ui = Town();
    engine::Image* picture = image.Get();
    if (!initialized || !inList || !ui || !picture) return;
    if (ui->coins < price) {
        // Only the time is noted here; Update() decides at the release whether this was a short
        // press.
        _pointerDownTime = engine::Time::time();
        return;
    }
    // A second press during a carry must not store the carried position as the resting one.
    if (owned || holding) return;
    if (!targetInTown) {
        engine::Debug::LogError("Error::TownObjectUI::OnPointerDown:: prop " + std::to_string(id) +
                                " has no place in the town; it stays in the list");
        return;
    }
    engine::Transform* t = picture->transform();
    // Caught again on its way back, the picture still rests where it rested before.
    if (atPlace) listLocalPos = t->localPosition();
    // From here until Drop() the local position is relative to the town, so listLocalPos has no
    // meaning for it.
    t->SetParent(ui->transform(), true);
    ui->StopScrolling();
    // The pointer now carries the prop: the list must not scroll along with it.
    e.pointerDrag = nullptr;
    if (engine::Shadow* s = shadow.Get()) s->SetEnabled(false);
    atPlace = false;
    holding = true;
}

void TownObjectUI::Drop() {
    engine::Debug::Log(std::string("Dropped. Holding ") + (holding ? "True" : "False"));
    if (!holding) return;
    if (engine::Image* picture = image.Get()) {
        // Keeps the picture where it was let go. As atPlace is still false, Update() glides it
        // from there to listLocalPos, which is valid again under this parent.
        picture->transform()->SetParent(transform(), true);
        picture->transform()->SetAsFirstSibling();
    }
    holding = false;
}

// The result shows in inList: false after a purchase, still true when the prop went back to the
// list.
void TownObjectUI::Buy(TownUI& ui, TownObjectTarget& target) {
    engine::Image* picture = image.Get();
    // SpendCoins() raises coinUpdate before it returns, and this entry is still subscribed. With
    // 50 coins and a price of 30, the 20 left would turn the picture just bought grey; the cleared
    // flag prevents that.
    changeShader = false;
    // The picture is tested first, so no coins are spent when there is nothing to hand over.
    if (!picture || !ui.SpendCoins(price, id)) {
        // Refused or not saved: the prop goes back to the list and the coins stay as they were.
        changeShader = true;
        Drop();
        ChangeAvailability();
        return;
    }
    // Must come before the entry is destroyed: the picture is still a child of the town and gets
    // its new parent here.
    target.Take(picture->transform());
    inList = false;
    engine::Destroy(gameObject());
}

void TownObjectUI::Update() {
    if (!initialized || !inList) return;
    TownUI* ui = Town();
    engine::Image* picture = image.Get();
    if (!ui || !picture) return;
    engine::Transform* t = picture->transform();
    const float f = GlideFraction(*ui);

    if (moveToTown) {
        t->SetLocalPosition(engine::Vector3::Lerp(t->localPosition(), listLocalPos, f));
        t->SetLocalScale(engine::Vector3::Lerp(t->localScale(), engine::Vector3::one(), f));
        if (t->localPosition().magnitude() < kArrived) {
            inList = false;
            engine::Destroy(gameObject());
            return;
        }
    }
    if (holding) {
        if (engine::Camera* cam = ui->cam.Get()) {
            engine::Vector3 screen = engine::Input::mousePosition();
            screen.z = 0;
            const engine::Vector3 p = cam->ScreenToWorldPoint(screen);
            const engine::Vector3 at = t->position();
            // Only x and y follow the pointer; the picture keeps its own depth.
            t->SetPosition({p.x, p.y, at.z});
        }
        t->SetLocalScale({HOLD_SCALE, HOLD_SCALE, 1});
        if (TownObjectTarget* target = targetInTown.Get()) {
            const engine::Vector3 d = t->position() - target->transform()->position();
            // The purchase happens while the prop is still held, without a release. With a radius
            // of 0.5, an offset of 0.3 in both x and y (distance 0.42) buys it, and 0.4 in both
            // (0.57) does not.
            if (engine::Vector2{d.x, d.y}.magnitude() < target->radius && ui->coins >= price) {
                Buy(*ui, *target);
                // After a purchase the picture belongs to the target and must not be touched here.
                // After a refusal holding is false, and the glide back begins in the next frame.
                if (!inList) return;
            }
        }
    } else if (!atPlace) {
        t->SetLocalPosition(engine::Vector3::Lerp(t->localPosition(), listLocalPos, f));
        t->SetLocalScale(engine::Vector3::Lerp(t->localScale(), engine::Vector3::one(), f));
        // A glide by fractions only comes closer and closer, so the last bit is snapped.
        if (engine::Vector3::Distance(t->localPosition(), listLocalPos) < kArrived) {
            t->SetLocalPosition(listLocalPos);
            t->SetLocalScale(engine::Vector3::one());
            if (engine::Shadow* s = shadow.Get()) s->SetEnabled(true);
            // From now on a new press records the resting position afresh.
            atPlace = true;
        }
    }

    // The release is polled, so it counts wherever the pointer is. Every listed entry sees it;
    // holding and _pointerDownTime tell whether it concerns this one.
    if (!engine::Input::GetMouseButtonUp(0)) return;
    if (holding) {
        Drop();
        return;
    }
    const float held = engine::Time::time() - _pointerDownTime;
    // A press at 12.0 s released at 12.3 s opens the panel; a release at 12.05 s or 13.5 s does
    // not. A time left over from a long press cannot trigger it later, because held only grows
    // until the next press.
    if (_pointerDownTime > 0 && ui->coins < price && held > POINTER_MIN_TIME && held < POINTER_MAX_TIME) {
        _pointerDownTime = 0;
        ui->ShowNotEnoughtCoins();
    }
}

void TownObjectUI::ScaleThings() {
    TownUI* ui = Town();
    if (!ui || ui->scrollRange == 0) return;
    const float distance = engine::Mathf::Clamp(
        std::abs(transform()->position().y - ui->scrollY) / ui->scrollRange, ui->scrollMin, ui->scrollMax);
    const float s = ui->scrollMax + ui->scrollMin - distance;
    transform()->SetLocalScale({s, s, 1});
}

// Clearing the reference makes a second call do nothing. When the town is gone first, there is
// nothing to unsubscribe from.
void TownObjectUI::Destroy() {
    if (TownUI* ui = coinSubscription_.from.Get()) ui->coinUpdate.Unsubscribe(coinSubscription_.token);
    coinSubscription_.from = nullptr;
    coinSubscription_.token = 0;
}

void TownObjectUI::OnDestroy() {
    Destroy();
}
