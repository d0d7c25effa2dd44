// The per-frame update of every enabled Animator and Animation.
#include <algorithm>
#include <exception>

#include "engine/anim/anim.h"
#include "engine/debug/debug.h"
#include "engine/time/time.h"

namespace engine {

namespace {
// In enable order; a disabled or gone component leaves it.
RunValue<std::vector<Ref<Component>>> registry;

void Report(const Ref<Component>& r, const char* what) {
    // Resolved anew, as the handler that threw may have destroyed the component first; its name
    // then shows as "?".
    Component* c = r.Get();
    Debug::LogError("Animators: exception in the animation of '" + (c ? c->name() : std::string("?")) +
                    "': " + what);
}
}  // namespace

namespace detail {
// Kept free of duplicates, or a component would advance twice a frame.
void RegisterAnimated(Component* c) {
    auto& list = *registry;
    if (std::none_of(list.begin(), list.end(), [&](const Ref<Component>& r) { return r.Get() == c; }))
        list.emplace_back(c);
}

void UnregisterAnimated(Component* c) {
    std::erase_if(*registry, [&](const Ref<Component>& r) { return r.Get() == c || !r.Get(); });
}
}  // namespace detail

// Only an Animator can choose unscaled time; an Animation follows the scaled delta it is given.
void Animators::AdvanceOne(Component* c, float scaledDelta) {
    if (auto* a = dynamic_cast<Animator*>(c)) {
        float dt =
            a->updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : scaledDelta;
        a->Advance(dt);
    } else if (auto* n = dynamic_cast<Animation*>(c)) {
        n->Advance(scaledDelta);
    }
}

// Components registered during the loop wait for the next call. One leaving the registry meanwhile
// is still in the snapshot, so its state is checked right before its turn.
void Animators::Update(float deltaTime) {
    // A snapshot: event handlers may enable, disable or destroy animated components.
    std::vector<Ref<Component>> snapshot = *registry;
    for (const Ref<Component>& r : snapshot) {
        Component* c = r.Get();
        if (!c || c->IsPendingDestroy() || !c->isActiveAndEnabled() || c->gameObject()->IsPendingDestroy())
            continue;
        // Caught per component, so one throwing handler does not keep the rest from advancing.
        try {
            AdvanceOne(c, deltaTime);
        } catch (const std::exception& e) {
            Report(r, e.what());
        } catch (...) {
            Report(r, "unknown exception");
        }
    }
    // Drops entries whose component died without unregistering.
    std::erase_if(*registry, [](const Ref<Component>& r) { return !r.Get(); });
}

// Skips dead entries, which may stay listed until the next cleanup.
size_t Animators::Count() {
    return static_cast<size_t>(std::count_if(registry->begin(), registry->end(),
                                             [](const Ref<Component>& r) { return r.Get() != nullptr; }));
}

}  // namespace engine
