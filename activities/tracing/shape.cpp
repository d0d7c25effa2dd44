/*
 * Tracks how far a letter is traced from the completed flags of its strokes, or of its shapes for
 * a compound. No index is stored: the current one is searched for on each call, so resetting a
 * flag is enough to step back. The same index picks the visible markers and the animator trigger
 * for the guiding hand.
 */
#include "activities/tracing/shape.h"

#include <algorithm>

#include "activities/tracing/game_manager.h"
#include "framework/audio/talker.h"
#include "framework/singletons/instance.h"

namespace Tessel::Tracing {

namespace {
std::string TitleOf(const std::string& name) {
    // The title is the part before the first dash: "A-big" gives "A". A name without a dash is
    // returned whole.
    return name.substr(0, name.find('-'));
}
}  // namespace

void Shape::Start() {
    // Parts of a compound are left to GameManager, which starts them one at a time.
    if (!*GameManager::compoundShape && !paths.empty()) {
        Invoke("EnableTracingHand", 0.2f, [this] { EnableTracingHand(); });
        ShowPathNumbers(0);
    }
    animator = GetComponent<engine::Animator>();
}

std::string Shape::HandTrigger(int index) const {
    const EnglishTracingBook::Path* path = paths[static_cast<size_t>(index)].Get();
    std::string name = path ? path->name() : "";
    // In a shape titled "A", a stroke named "Path-2" gives the trigger "A-2".
    if (const size_t at = name.find("Path"); at != std::string::npos) name.replace(at, 4, GetTitle());
    return name;
}

void Shape::EnableTracingHand() {
    const int i = GetCurrentPathIndex();
    engine::Animator* a = animator.Get();
    if (i < 0 || !a) return;
    a->SetTrigger(name());
    a->SetTrigger(HandTrigger(i));
}

void Shape::DisableTracingHand() {
    const int i = GetCurrentPathIndex();
    engine::Animator* a = animator.Get();
    if (i < 0 || !a) return;
    a->SetBool(HandTrigger(i), false);
}

bool Shape::IsCurrentPath(const EnglishTracingBook::Path* path) const {
    if (!path) return false;
    // With stroke 0 done and 1 open, 1 is accepted, but a query for 2 stops at 1 and fails.
    for (const auto& p : paths) {
        if (p.Get() == path) return true;
        if (!p || !p->completed) return false;
    }
    return true;
}

int Shape::GetCurrentPathIndex() const {
    for (size_t i = 0; i < paths.size(); ++i)
        if (paths[i] && !paths[i]->completed) return static_cast<int>(i);
    return -1;
}

void Shape::ShowPathNumbers(int index) {
    for (size_t j = 0; j < paths.size(); ++j)
        if (paths[j]) paths[j]->SetNumbersStatus(static_cast<int>(j) == index);
}

void Shape::Spell() {
    if (!clip) return;
    if (Talker* talker = InstanceOf<Talker>()) talker->PlayAudio(clip);
}

std::string Shape::GetTitle() const {
    return TitleOf(name());
}

int CompoundShape::GetCurrentShapeIndex() const {
    for (size_t i = 0; i < shapes.size(); ++i)
        if (shapes[i] && !shapes[i]->completed) return static_cast<int>(i);
    return -1;
}

int CompoundShape::GetShapeIndexByInstanceID(int instanceId) const {
    for (size_t i = 0; i < shapes.size(); ++i)
        if (shapes[i] && shapes[i]->GetInstanceID() == instanceId) return static_cast<int>(i);
    return -1;
}

bool CompoundShape::IsCompleted() const {
    // Null entries count as done, in step with GetCurrentShapeIndex, which skips them.
    return std::all_of(shapes.begin(), shapes.end(), [](const auto& s) { return !s || s->completed; });
}

std::string CompoundShape::GetTitle() const {
    return TitleOf(name());
}

}  // namespace Tessel::Tracing
