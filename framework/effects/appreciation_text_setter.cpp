/*
 * Fills a text with a random word on enabling and blanks it on disabling, through the reference
 * that Awake stores, so Awake has to run before the first draw.
 */
#include "framework/effects/appreciation_text_setter.h"

#include "engine/debug/debug.h"
#include "engine/time/random.h"

void AppreciationTextSetter::Awake() {
    text = GetComponentInChildren<engine::Text>(true);
}

void AppreciationTextSetter::OnDisable() {
    if (engine::Text* t = text.Get()) t->text.clear();
}

void AppreciationTextSetter::SetRandomText() {
    engine::Text* t = text.Get();
    if (!t) {
        engine::Debug::LogError("Error::AppreciationTextSetter::SetRandomText:: no text");
        return;
    }
    if (appreciationStrings.empty()) {
        engine::Debug::LogError("Error::AppreciationTextSetter::SetRandomText:: no words");
        t->text.clear();
        return;
    }
    // The upper bound is exclusive: with the 17 default words the index runs from 0 to 16.
    t->text = appreciationStrings[engine::Random::Range(0, static_cast<int>(appreciationStrings.size()))];
}
