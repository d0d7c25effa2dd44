/*
 * Holds the state of one stroke and animates its fill image up or down. Children are looked up by
 * name or tag on each call, so nothing is cached and a missing one is skipped. Reset and AutoFill
 * each stop the running routine before starting their own, so two never work on the image at once.
 */
#include "activities/tracing/path.h"

#include <algorithm>

#include "activities/tracing/common_util.h"
#include "engine/anim/anim.h"
#include "engine/physics/physics.h"

namespace Tessel::Tracing::EnglishTracingBook {

namespace {
// Drain and fill share this name, so one StopCoroutine call ends whichever is running.
constexpr const char* kFillRoutine = "PathFill";
}

engine::Image* Path::FillImage() const {
    engine::Transform* fill = CommonUtil::FindChildByTag(transform(), "Fill");
    return fill ? fill->gameObject()->GetComponent<engine::Image>() : nullptr;
}

engine::Collider2D* Path::StartCollider() const {
    engine::Transform* start = transform()->Find("Start");
    return start ? start->gameObject()->GetComponent<engine::Collider2D>() : nullptr;
}

std::vector<engine::GameObject*> Path::Numbers() const {
    std::vector<engine::GameObject*> out;
    engine::Transform* numbers = transform()->Find("Numbers");
    for (engine::Transform* t : CommonUtil::FindChildrenByTag(numbers, "Number"))
        out.push_back(t->gameObject());
    return out;
}

void Path::SetNumbersStatus(bool on) {
    for (engine::GameObject* number : Numbers()) {
        // The collider is switched inside the marker loop, so a stroke without markers keeps its
        // collider as it was.
        if (on)
            EnableStartCollider();
        else
            DisableStartCollider();
        if (auto* animator = number->GetComponent<engine::Animator>()) animator->SetBool("Select", on);
        // Switching off keeps the marker's own colour and lowers just the alpha to 0.3.
        if (auto* image = number->GetComponent<engine::Image>())
            image->color = on ? engine::Color{1, 1, 1, 1}
                              : engine::Color{image->color.r, image->color.g, image->color.b, 0.3f};
    }
}

void Path::SetNumbersVisibility(bool visible) {
    for (engine::GameObject* number : Numbers()) number->SetActive(visible);
}

void Path::Reset() {
    SetNumbersVisibility(true);
    completed = false;
    StopFillRoutines();
    StartCoroutine(Drain(), kFillRoutine);
}

void Path::AutoFill() {
    StopFillRoutines();
    StartCoroutine(Fill(), kFillRoutine);
}

void Path::StopFillRoutines() {
    StopCoroutine(kFillRoutine);
}

void Path::EnableStartCollider() {
    if (engine::Collider2D* c = StartCollider()) c->SetEnabled(true);
}

void Path::DisableStartCollider() {
    if (engine::Collider2D* c = StartCollider()) c->SetEnabled(false);
}

engine::Routine Path::Drain() {
    // The image is fetched anew on each pass, so the loop ends if it disappears. A fill of 0.85
    // takes 43 steps, the last one clamped to 0.
    while (engine::Image* image = FillImage()) {
        if (image->fillAmount <= 0) break;
        image->fillAmount = std::max(0.0f, image->fillAmount - 0.02f);
        co_await engine::Seconds{0.005f};
    }
}

engine::Routine Path::Fill() {
    while (engine::Image* image = FillImage()) {
        if (image->fillAmount >= 1) break;
        image->fillAmount = std::min(1.0f, image->fillAmount + 0.02f);
        co_await engine::Seconds{0.001f};
    }
}

}  // namespace Tessel::Tracing::EnglishTracingBook
