#pragma once
// A countable picture of the sums activity: shows the round's picture and, once counted, its number on
// a badge. A tap tells the controller, unless the picture has been counted already.
#include <string>

#include "activities/math/math_types.h"
#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

class MathManager;

class MathQuestion : public engine::Component, public engine::IPointerDownHandler {
  public:
    /// The picture's own image.
    engine::Ref<engine::Image> image;
    /// The first child's image: the number badge.
    engine::Ref<engine::Image> numberImage;
    /// The text among the children: the number.
    engine::Ref<engine::Text> text;
    engine::Ref<MathManager> manager;
    bool hasBeenClickedBefore = false;
    QuestionType currentQuestionType = QuestionType::LHS;

    /// A tap: ignored once clicked or while the badge shows; else the controller is told.
    void OnPointerDown(engine::PointerEventData& e) override;
    /// A hidden picture starts afresh.
    void OnDisable() override;

    /// Takes the image, the badge and the text.
    void SetReferences();
    /// Shows `sprite` over the image's own; null shows the image's own.
    void SetQuestionSprite(engine::SpritePtr sprite);
    /// Badge on, showing `value`.
    void SetText(const std::string& value);
    /// Not clicked, badge off, no number.
    void ResetValues();
    void ToggleClickable(bool clickable) { hasBeenClickedBefore = !clickable; }
    /// The badge shows: the picture has been counted.
    bool IsCounted() const;

    void SetManager(MathManager* m);
    void SetQuestionType(QuestionType type) { currentQuestionType = type; }
    QuestionType GetQuestionType() const { return currentQuestionType; }
};
