#pragma once
// For classes that keep their registered instance in a static `Instance` (a run value holding a
// handle): reading it, and claiming it in the wake-up step.
#include "engine/core/core.h"
#include "engine/core/run.h"

/// The registered instance of T (T::Instance), or null when there is none or it is gone.
template <class T>
T* InstanceOf() {
    return (*T::Instance).Get();
}

/// What a wake-up step removes when another live instance already holds the slot.
enum class OnDuplicate { RemoveComponent, DestroyObject };

/// Registers `self` in `slot` unless another live instance holds it; then removes the duplicate as told
/// and answers false (the wake-up step stops there).
template <class T>
bool ClaimInstance(engine::RunValue<engine::Ref<T>>& slot, T* self, OnDuplicate duplicate) {
    if (T* other = (*slot).Get(); other && other != self) {
        if (duplicate == OnDuplicate::DestroyObject)
            engine::Destroy(self->gameObject());
        else
            engine::Destroy(self);
        return false;
    }
    *slot = self;
    return true;
}
