/*
 * Plays a short demonstration move of the strip. ScrollerCalling lets it through depending on a
 * preference, ChangePage restarts it, and the Nudge coroutine makes the jump, the hold and the
 * glide through SetPosition. isMoving is true during the two moves and false during the hold.
 */
#include "framework/main_menu/newscrollfunctionality.h"

#include "engine/debug/debug.h"
#include "engine/storage/storage.h"
#include "engine/time/time.h"
#include "framework/helpers/message_table.h"

void newscrollfunctionality::Start() {
    *instance = this;
}

void newscrollfunctionality::ScrollerCalling() {
    if (engine::PlayerPrefs::GetInt("ScrollerSession", 0) == 0) ChangePage();
}

void newscrollfunctionality::ChangePage() {
    engine::Debug::Log("Its working-----------");
    // Stopped by name first, so that two nudges do not drive the strip at once.
    StopCoroutine("Nudge");
    StartCoroutine(Nudge(), "Nudge");
}

void newscrollfunctionality::SetPosition(float p) {
    if (engine::ScrollRect* strip = ui.Get()) {
        strip->StopMovement();
        strip->SetHorizontalNormalizedPosition(p);
    }
}

engine::Routine newscrollfunctionality::Nudge() {
    engine::Debug::Log("position 2==================");
    isMoving = true;
    co_await engine::NextFrame{};
    SetPosition(targetPosition2);
    isMoving = false;

    co_await engine::Seconds{HOLD_SECONDS};
    isMoving = true;
    if (engine::AudioSource* audio = scrollAudio.Get()) audio->Play();
    engine::Debug::Log("position 3==================");
    engine::ScrollRect* strip = ui.Get();
    // Read after the hold, so the glide begins where the strip is now, even if it was dragged
    // meanwhile.
    const float start = strip ? strip->horizontalNormalizedPosition() : originalPosition;
    float t = 0;
    while (t < smoothSpeed) {
        t += engine::Time::deltaTime();
        const float f = smoothSpeed > 0 ? engine::Mathf::Clamp01(t / smoothSpeed) : 1.0f;
        // From 0.17 to 0 over 1 s, t = 0.5 gives f = 0.5 and position 0.085.
        SetPosition(start + f * (originalPosition - start));
        if (t >= smoothSpeed) break;
        co_await engine::NextFrame{};
    }
    // Also covers a smoothSpeed of 0, where the loop does not run at all.
    SetPosition(originalPosition);
    isMoving = false;
}

bool newscrollfunctionality::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<newscrollfunctionality> table{
        {"ScrollerCalling", &newscrollfunctionality::ScrollerCalling},
        {"ChangePage", &newscrollfunctionality::ChangePage},
    };
    return table.Dispatch(*this, name, arg);
}
