#pragma once
// A countable picture of the counting game: shows the round's picture and, once tapped, its running
// number on a badge. It counts once until it is hidden.
#include <string>

#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

class SelectionCategoryManager;

class Question : public engine::Component, public engine::IPointerDownHandler {
  public:
    /// The picture's own image.
    engine::Ref<engine::Image> image;
    /// The first child's image: the number badge.
    engine::Ref<engine::Image> numberImage;
    /// The text among the children, inactive ones included: the number.
    engine::Ref<engine::Text> text;
    engine::Ref<SelectionCategoryManager> manager;
    bool hasBeenClickedBefore = false;

    /// Takes the image, the badge and the text.
    void OnEnable() override;
    /// Not clicked, badge off, no number.
    void OnDisable() override;
    /// A tap: ignored once clicked; else the controller is told.
    void OnPointerDown(engine::PointerEventData& e) override;

    /// Badge on, showing `value`.
    void SetText(const std::string& value);
    /// Shows `sprite` over the image's own.
    void SetQuestionSprite(engine::SpritePtr sprite);
    void SetManager(SelectionCategoryManager* m) { manager = m; }

  private:
    void TakeReferences();
};
