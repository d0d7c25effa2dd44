#pragma once
// Installs a hook for the life of the object and puts back what the hook held before, also when an
// assertion leaves the test early.
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/hook.h"

namespace tessel::test {

template <class Sig>
class ScopedHook {
  public:
    ScopedHook(engine::Hook<Sig>& hook, std::type_identity_t<std::function<Sig>> fn)
        : hook_(hook), saved_(hook.Save()) {
        hook_.Set(std::move(fn));
    }
    ~ScopedHook() { hook_.Restore(std::move(saved_)); }
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;

  private:
    engine::Hook<Sig>& hook_;
    typename engine::Hook<Sig>::Entry saved_;
};

}  // namespace tessel::test
