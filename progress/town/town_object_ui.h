#pragma once
// One entry of the town's list: the prop's picture and price. A press on an affordable entry picks the
// picture up; it follows the pointer and is bought when it comes near its place in the town picture.
// Released elsewhere it glides back. A short press on a prop the coins do not cover tells so.
#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "engine/core/events.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

class TownObjectTarget;
class TownUI;

class TownObjectUI : public engine::Component, public engine::IPointerDownHandler {
  public:
    /// A release counts as a short press only between these times after the press, seconds.
    static constexpr float POINTER_MIN_TIME = 0.1f;
    static constexpr float POINTER_MAX_TIME = 1.0f;
    /// Scale of the picture while it is carried.
    static constexpr float HOLD_SCALE = 1.7f;

    engine::Ref<engine::Text> priceText;
    int id = 0;
    /// The prop's place in the town picture; null when the picture has none.
    engine::Ref<TownObjectTarget> targetInTown;
    /// The prop's picture: what moves.
    engine::Ref<engine::Image> image;
    /// Never set.
    bool moveToTown = false;
    /// The drop shadow of the picture.
    engine::Ref<engine::Shadow> shadow;
    int price = 0;
    bool initialized = false;
    /// False once the entry has left the list (bought, or owned at the start).
    bool inList = true;
    /// The picture rests in the entry.
    bool atPlace = true;
    /// The picture is being carried.
    bool holding = false;
    /// Never set.
    bool owned = false;
    float direction = 1;     ///< not used
    float currentValue = 1;  ///< not used
    /// The picture's resting position inside the entry (local).
    engine::Vector3 listLocalPos;
    /// The picture's animator (the settle shake).
    engine::Ref<engine::Animator> anim;
    /// True until bought: the picture's look follows the coins.
    bool changeShader = true;
    /// Game time of the last press on an entry the coins did not cover; 0 when none is pending.
    float _pointerDownTime = 0;

    /// Shows the prop and joins the town: an owned prop's picture goes straight to its place and the
    /// entry leaves the list; any other shows its price and whether the coins cover it.
    void Initialize(int id, engine::SpritePtr sprite, int price, bool owned);
    /// While for sale: grey when the coins do not cover the price, else the plain look with its shadow.
    void ChangeAvailability();
    /// Puts a carried picture back into the entry (it then glides to its resting place).
    void Drop();
    /// Scales the entry by its height in the list (nothing calls it).
    void ScaleThings();
    /// Stops following the coins (nothing calls it; the entry also stops when it goes).
    void Destroy();

    void OnPointerDown(engine::PointerEventData& e) override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Buy(TownUI& ui, TownObjectTarget& target);
    /// The coin subscription of this entry alone: a copy of the entry has none.
    struct Subscription {
        engine::EventToken token = 0;
        engine::Ref<TownUI> from;
        Subscription() = default;
        Subscription(const Subscription&) {}
        Subscription& operator=(const Subscription&) { return *this; }
    };
    Subscription coinSubscription_;
};
