/*
 * Plays the tutorial as a chain of timed steps. Update fills the line until it is full, StartReset
 * follows after displayDuration and turns it round, and ResetFillAmount then calls itself again by
 * Invoke until the line is empty. All steps share fillAmount, which Show keeps in step with the
 * image.
 */
#include "activities/sparkling_lines/tutorial_line_move.h"

#include <algorithm>
#include <string>

#include "engine/debug/debug.h"
#include "engine/time/time.h"
#include "framework/helpers/canvas_helper.h"

using namespace engine;

void TutorialLineMove::Start() {
    if (Image* image = fillImage.Get()) originalStartPosition = image->transform()->position();
    if (GameObject* hand = TutHand.Get()) hand->SetActive(true);
    if (CanvasHelper* helper = TutHandler.Get()) helper->ShowHelper(true);
    isFilling = true;
}

void TutorialLineMove::Show(float amount) {
    // The clamp makes both ends exact, so the tests for full and empty in the two loops are met
    // even when a step overshoots.
    fillAmount = std::clamp(amount, 0.0f, 1.0f);
    if (Image* image = fillImage.Get()) image->fillAmount = fillAmount;
}

void TutorialLineMove::Update() {
    if (!isFilling) return;
    Show(fillAmount + fillSpeed * Time::deltaTime());
    if (fillAmount >= 1) {
        // Cleared before the burn is scheduled, otherwise Update would refill the line and
        // schedule StartReset again every frame.
        isFilling = false;
        Invoke("StartReset", displayDuration, [this] { StartReset(); });
    }
}

void TutorialLineMove::StartReset() {
    if (Image* image = fillImage.Get()) {
        Vector3 e = image->transform()->eulerAngles();
        e.z = kBurnRotation;
        image->transform()->SetEulerAngles(e);
    }
    if (GameObject* bright = Bright.Get()) bright->SetActive(true);
    if (AudioSource* s = aSource.Get()) {
        s->clip = drawAudio;
        s->loop = true;
        s->Play();
    }
    Invoke("ResetFillAmount", fillSpeed * Time::deltaTime(), [this] { ResetFillAmount(); });
}

void TutorialLineMove::ResetFillAmount() {
    const float step = fillSpeed * Time::deltaTime();
    Show(fillAmount - step);
    Debug::Log("Fill Speed " + std::to_string(step));
    if (fillAmount > 0) {
        // The step is both the amount removed and the wait in seconds: at speed 1 and a 0.02 s
        // frame, 0.02 goes and the next call comes 0.02 s later.
        Invoke("ResetFillAmount", step, [this] { ResetFillAmount(); });
        return;
    }
    if (GameObject* bright = Bright.Get()) bright->SetActive(false);
    if (GameObject* blast = BlastEffect.Get()) blast->SetActive(true);
    if (AudioSource* s = aSource.Get()) {
        // The burn's loop ends with the blast.
        s->loop = false;
        s->clip = blastAudio;
        s->Play();
    }
    if (GameObject* hand = TutHand.Get()) hand->SetActive(false);
    if (Image* image = fillImage.Get()) image->transform()->SetPosition(originalStartPosition);
}
