#include "framework/ambient/eye_blinkss.h"

#include "engine/render/render.h"
#include "engine/time/random.h"
#include "engine/ui/ui.h"

namespace {

void Tint(engine::Animator* closed, engine::Color c) {
    if (!closed) return;
    if (auto* sprite = closed->GetComponent<engine::SpriteRenderer>())
        sprite->color = c;
    else if (auto* graphic = closed->GetComponent<engine::Graphic>())
        graphic->color = c;
}

void Show(engine::Animator* closed, bool on) {
    if (closed) closed->gameObject()->SetActive(on);
}

void Switch(engine::Animator* open, bool on) {
    if (open) open->SetEnabled(on);
}

}  // namespace

void EyeBlinkss::OnMouseDown() {
    if (isPlaying) return;
    isPlaying = true;
    // The draw stays within the colours there are; with none the lids keep their own.
    if (!eyeColor.empty()) {
        const engine::Color c =
            eyeColor[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(eyeColor.size())))];
        Tint(eyeCloseAnimator1.Get(), c);
        Tint(eyeCloseAnimator2.Get(), c);
    }
    Switch(eyeAnimator1.Get(), false);
    Switch(eyeAnimator2.Get(), false);
    Show(eyeCloseAnimator1.Get(), true);
    Show(eyeCloseAnimator2.Get(), true);
    // A delayed call, not a routine: it must end the blink even if the object is switched off meanwhile.
    Invoke("EndBlink", BLINK_TIME, [this] { EndBlink(); });
}

void EyeBlinkss::EndBlink() {
    Show(eyeCloseAnimator1.Get(), false);
    Show(eyeCloseAnimator2.Get(), false);
    Switch(eyeAnimator1.Get(), true);
    Switch(eyeAnimator2.Get(), true);
    isPlaying = false;
}
