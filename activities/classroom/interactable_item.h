#pragma once
// The classroom's tappable pictures: a letter's word picture (InteractableItem), a colour picture that
// speaks its colour under a shared 1 s lock (InteractableItemColor) and a counted picture with its
// count badge (InteractableItemNumber).
#include <string>

#include "activities/classroom/classroom_roles.h"
#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/core/run.h"
#include "engine/time/routine.h"
#include "engine/ui/ui.h"

namespace ClassroomActivity {

class SubActivity;
class SubActivityNumber;

class InteractableItem : public engine::Component, public IReset, public engine::IPointerClickHandler {
  public:
    engine::Ref<engine::Image> image;
    /// Triggers "Play" (tapped) and "Stop".
    engine::Ref<engine::Animator> anim;
    Asset asset;
    engine::SpritePtr sprite;
    /// The pointer hint, set on one picture of the scene.
    engine::Ref<engine::GameObject> helper;
    /// That hint, shared by every picture.
    static inline engine::RunValue<engine::Ref<engine::GameObject>> static_helper{};

    /// Takes the image and animator of its object; a picture with a hint shares it.
    void Awake() override;
    void OnDestroy() override;
    /// Shows the asset's picture (none: nothing shown and nothing to say).
    void Reset(const ResetArg& asset) override;
    void OnPointerClick(engine::PointerEventData& e) override;
    /// On top of its siblings, "Play", the hint hidden, the asset's sound spoken.
    virtual void Interact();

  protected:
    void ShowSprite(engine::SpritePtr s);
    void Trigger(const char* name);
};

class InteractableItemColor : public InteractableItem {
  public:
    /// A colour was tapped within the last second; shared by all colour pictures.
    static inline engine::RunValue<bool> isclicked{false};
    std::string spriteName;
    std::string audioName;
    engine::Ref<SubActivity> activity;
    engine::AudioClipPtr aud;

    /// Its picture and colour clip from the board's holder.
    void Start() override;
    void Reset(const ResetArg& asset) override;
    /// Nothing while a colour speaks; else speaks its colour and locks the colours for 1 s.
    void Interact() override;

  private:
    engine::Routine Speak();
};

class InteractableItemNumber : public InteractableItem {
  public:
    /// The count badge and its text.
    engine::Ref<engine::GameObject> lableImage;
    engine::Ref<engine::Text> lableText;
    engine::Ref<SubActivityNumber> subActivity;
    /// The grid cell around the picture.
    engine::Ref<engine::GameObject> _parent;

    void Awake() override;
    /// None hides the cell; a picture shows it uncounted.
    void Reset(const ResetArg& asset) override;
    /// Counts the picture (or says its count again) and shows the badge.
    void Interact() override;
};

}  // namespace ClassroomActivity
