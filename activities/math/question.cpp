/*
 * Reports the first tap on a picture to the counting controller, which answers through SetText
 * with the running number. The click flag blocks further taps until OnDisable clears it together
 * with the badge and the number, so hiding a picture is what readies it for another round.
 */
#include "activities/math/question.h"

#include "activities/math/selection_category_manager.h"

void Question::OnEnable() {
    TakeReferences();
}

void Question::TakeReferences() {
    image = GetComponent<engine::Image>();
    // Cleared first, so a picture without children doesn't keep a badge from an earlier call.
    numberImage = nullptr;
    if (transform()->childCount() > 0) numberImage = transform()->GetChild(0)->GetComponent<engine::Image>();
    text = GetComponentInChildren<engine::Text>(true);
}

void Question::OnDisable() {
    hasBeenClickedBefore = false;
    if (engine::Image* badge = numberImage.Get()) badge->gameObject()->SetActive(false);
    if (engine::Text* t = text.Get()) t->text.clear();
}

void Question::OnPointerDown(engine::PointerEventData& /*e*/) {
    if (hasBeenClickedBefore) return;
    // Set before the controller is called, so one picture can't raise the count twice.
    hasBeenClickedBefore = true;
    if (SelectionCategoryManager* m = manager.Get()) m->OnQuestionClicked(this);
}

void Question::SetText(const std::string& value) {
    if (!numberImage) TakeReferences();
    if (engine::Image* badge = numberImage.Get()) badge->gameObject()->SetActive(true);
    if (engine::Text* t = text.Get()) t->text = value;
}

void Question::SetQuestionSprite(engine::SpritePtr sprite) {
    if (!image) image = GetComponent<engine::Image>();
    if (engine::Image* img = image.Get()) img->overrideSprite = std::move(sprite);
}
