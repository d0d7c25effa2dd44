#pragma once
// A handle to a plain member of a component, such as one of the profile manager's records: the records
// are not objects, so a Ref cannot point at them, but their owner is.
#include "engine/core/core.h"

template <class T>
class PartRef {
  public:
    PartRef() = default;
    /// `part` must live inside `owner` (or as long as it).
    PartRef(T* part, engine::Ref<engine::Object> owner) : part_(part), owner_(owner) {}

    /// The part, or null once its owner is gone.
    T* Get() const { return owner_ ? part_ : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

  private:
    T* part_ = nullptr;
    engine::Ref<engine::Object> owner_;
};
