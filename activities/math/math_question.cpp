/*
 * Turns taps into calls on the controller and uses the badge's active state as the record of being
 * counted. SetReferences has to run before SetText or ResetValues can reach the badge and the
 * text. A tap by itself doesn't set the click flag; the callback handed to the controller does
 * that when it runs.
 */
#include "activities/math/math_question.h"

#include "activities/math/math_manager.h"

void MathQuestion::OnPointerDown(engine::PointerEventData& /*e*/) {
    if (hasBeenClickedBefore || IsCounted()) return;
    MathManager* m = manager.Get();
    if (!m) return;
    // The callback finds the picture through a Ref and checks it, so running late, after the
    // picture has gone, does nothing.
    engine::Ref<MathQuestion> self(this);
    m->OnQuestionClicked(this, [self] {
        if (MathQuestion* q = self.Get()) q->hasBeenClickedBefore = true;
    });
}

void MathQuestion::OnDisable() {
    ResetValues();
}

void MathQuestion::SetReferences() {
    image = GetComponent<engine::Image>();
    numberImage = nullptr;
    if (transform()->childCount() > 0) numberImage = transform()->GetChild(0)->GetComponent<engine::Image>();
    text = GetComponentInChildren<engine::Text>(true);
}

void MathQuestion::SetQuestionSprite(engine::SpritePtr sprite) {
    if (!image) image = GetComponent<engine::Image>();
    if (engine::Image* img = image.Get()) img->overrideSprite = std::move(sprite);
}

void MathQuestion::SetText(const std::string& value) {
    if (engine::Image* badge = numberImage.Get()) badge->gameObject()->SetActive(true);
    if (engine::Text* t = text.Get()) t->text = value;
}

void MathQuestion::ResetValues() {
    hasBeenClickedBefore = false;
    if (engine::Image* badge = numberImage.Get()) badge->gameObject()->SetActive(false);
    if (engine::Text* t = text.Get()) t->text.clear();
}

// Without a badge the picture never reads as counted, and then only hasBeenClickedBefore holds
// taps back.
bool MathQuestion::IsCounted() const {
    const engine::Image* badge = numberImage.Get();
    return badge && badge->gameObject()->activeSelf();
}

void MathQuestion::SetManager(MathManager* m) {
    manager = m;
}
