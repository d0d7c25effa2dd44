#pragma once
// One entry of the option row: an answer of the set, marked when the child has completed it.
#include "activities/balloons/balloon_types.h"
#include "engine/core/core.h"
#include "engine/ui/ui.h"

class OptionType : public engine::Component {
  public:
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Image> image;
    ItemType currentType = ItemType::COLOR;
    AnswerType answer;
    bool isOptionCompleted = false;

    void SetOption(ItemType type, const AnswerType& answer);
    /// Pictures shake for 4 s, letters and numbers turn black.
    void SetCompleted();
    bool IsThisCorrectOption(const AnswerType& a) const { return SameAnswer(answer, a); }
    bool IsThisOptionCompleted() const { return isOptionCompleted; }
};
