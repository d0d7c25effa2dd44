/*
 * Fills an entry of the option row from an answer and later marks it completed. SetOption stores
 * the set type, and SetCompleted relies on it to choose the matching effect, so SetOption must run
 * first.
 */
#include "activities/balloons/option_type.h"

#include "engine/tween/tween.h"

void OptionType::SetOption(ItemType type, const AnswerType& a) {
    currentType = type;
    answer = a;
    engine::Text* label = text.Get();
    engine::Image* picture = image.Get();
    // Decides between picture and label; exactly one of the two is activated when both exist.
    const bool pictured = type == ItemType::COLOR || type == ItemType::SHAPE || type == ItemType::FRUIT;
    if (picture) {
        if (pictured) {
            picture->sprite = a.sprite;
            picture->color = type == ItemType::COLOR ? a.colorOfSprite : engine::Color::white();
        }
        picture->gameObject()->SetActive(pictured);
    }
    if (label) {
        if (!pictured) label->text = a.text;
        label->gameObject()->SetActive(!pictured);
    }
}

void OptionType::SetCompleted() {
    switch (currentType) {
        case ItemType::COLOR:
        case ItemType::SHAPE:
        case ItemType::FRUIT:
            engine::Tweens::ShakePosition(transform(), 4.0f, 2.0f, 10, 90, false, true);
            break;
        default:
            if (engine::Text* label = text.Get()) label->color = {0, 0, 0, 1};
            break;
    }
    // Set at once, without waiting for the shake, because the win check reads it straight after
    // the marking.
    isOptionCompleted = true;
}
