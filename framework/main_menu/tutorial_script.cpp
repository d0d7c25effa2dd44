/*
 * Slides a strip of pages sideways and moves a ring along the dots with it. A click changes
 * currentScreen, SetTargets turns that into two positions, and Update eases toward them while move
 * is true. The same flag blocks further clicks until Update snaps the strip or the StopMoving
 * timer runs out. Closing or skipping the tutorial hands over to the scroll nudge.
 */
#include "framework/main_menu/tutorial_script.h"

#include <cmath>

#include "engine/core/text.h"
#include "engine/debug/debug.h"
#include "engine/time/time.h"
#include "framework/helpers/message_table.h"
#include "framework/main_menu/newscrollfunctionality.h"
#include "framework/startup/app_constants.h"

void TutorialScript::Start() {
    // Brings the layout up to date first, since the widths read below are kept and used for every
    // later target.
    engine::Canvas::ForceUpdateCanvases();
    if (engine::RectTransform* p = parentPanel.Get()) width = p->rect().width;
    if (engine::RectTransform* c = circlesPanel.Get()) circlesPanelWidth = c->rect().width;
    if (*firstAfterStartup && *AppConstants::IS_FIRST_TIME)
        ShowTutorial();
    else
        HideTutorial();
}

void TutorialScript::ShowTutorial() {
    currentScreen = 1;
    if (engine::GameObject* panel = tutorialPanel.Get()) panel->SetActive(true);
    if (engine::GameObject* prev = previousButton.Get()) prev->SetActive(false);
    UpdateNextText();
    *firstAfterStartup = false;
}

void TutorialScript::HideTutorial() {
    // The nudge is found through the instance that its own Start sets. Without one, the panel is
    // still hidden and the ads object still shown.
    if (newscrollfunctionality* nudge = (*newscrollfunctionality::instance).Get())
        nudge->ScrollerCalling();
    else
        engine::Debug::LogWarning("Error::TutorialScript::HideTutorial:: no scroll nudge");
    if (engine::GameObject* panel = tutorialPanel.Get()) panel->SetActive(false);
    if (engine::GameObject* a = ads.Get()) a->SetActive(true);
}

void TutorialScript::ClickNext() {
    engine::Debug::Log("clickNext");
    if (move) return;
    engine::Debug::Log("clickNext1");
    engine::Debug::Log("width :=" + engine::ToString(width));
    engine::Debug::Log("currentScreen/totalScren := " + engine::ToString(currentScreen) + "/" +
                       engine::ToString(totalScreens));
    if (currentScreen >= totalScreens) {
        engine::Debug::Log("clickNext2");
        HideTutorial();
        return;
    }
    ++currentScreen;
    // Works from currentScreen, so the page number has to change first.
    SetTargets();
    UpdateNextText();
    move = true;
    StartStop();
    // Page 2 is the only page reached from one where the previous button is hidden; further on it
    // is already active.
    if (currentScreen == 2) {
        if (engine::GameObject* prev = previousButton.Get()) prev->SetActive(true);
    }
}

void TutorialScript::ClickPrevious() {
    if (move || currentScreen < 2) return;
    engine::Debug::Log("width :=" + engine::ToString(width));
    engine::Debug::Log("currentScreen/totalScren := " + engine::ToString(currentScreen) + "/" +
                       engine::ToString(totalScreens));
    --currentScreen;
    SetTargets();
    UpdateNextText();
    move = true;
    StartStop();
    if (currentScreen == 1) {
        if (engine::GameObject* prev = previousButton.Get()) prev->SetActive(false);
    }
}

// The strip's width covers all pages, so one page is width / pages, while the dots have one gap
// fewer than there are pages. With 3 pages, a strip of 3000 and dots spanning 200, page 2 has k =
// 1: the strip goes to -1000 and the ring to 100.
void TutorialScript::SetTargets() {
    const float k = static_cast<float>(currentScreen - 1);
    const float pages = static_cast<float>(totalScreens > 0 ? totalScreens : 1);
    target = {-width * k / pages, 0};
    // One page has no span between dots to move along.
    ringTarget = {totalScreens > 1 ? circlesPanelWidth * k / static_cast<float>(totalScreens - 1) : 0.0f, 0};
}

void TutorialScript::UpdateNextText() {
    if (engine::Text* label = nextButtonText.Get())
        label->text = currentScreen >= totalScreens ? DONE_TEXT : NEXT_TEXT;
}

void TutorialScript::Update() {
    if (!move) return;
    // A share of the distance still left, so the slide slows as it nears the target. At speed 10
    // and a frame of 0.02 s the share is 0.2, and 1000 units left become 800, then 640. The clamp
    // keeps a long frame from overshooting.
    const float t = engine::Mathf::Clamp01(speed * engine::Time::deltaTime());
    if (engine::RectTransform* r = ring.Get())
        r->SetAnchoredPosition(engine::Vector2::Lerp(r->anchoredPosition(), ringTarget, t));
    engine::RectTransform* p = parentPanel.Get();
    // Without a strip there is no distance to test; the ring still moves and only the timer clears
    // the flag.
    if (!p) return;
    p->SetAnchoredPosition(engine::Vector2::Lerp(p->anchoredPosition(), target, t));
    if (engine::Vector2::Distance(p->anchoredPosition(), target) < SNAP_DISTANCE) {
        p->SetAnchoredPosition(target);
        move = false;
    }
}

void TutorialScript::StartStop() {
    // The timer of an earlier page change may still be waiting when a slide has snapped early and
    // the next click comes; left running, it would cut the new slide short.
    StopCoroutine("StopMoving");
    StartCoroutine(StopMoving(), "StopMoving");
}

engine::Routine TutorialScript::StopMoving() {
    co_await engine::Seconds{STOP_SECONDS};
    move = false;
}

bool TutorialScript::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<TutorialScript> table{
        {"ClickNext", &TutorialScript::ClickNext},
        {"ClickPrevious", &TutorialScript::ClickPrevious},
        {"ShowTutorial", &TutorialScript::ShowTutorial},
        {"HideTutorial", &TutorialScript::HideTutorial},
    };
    return table.Dispatch(*this, name, arg);
}
