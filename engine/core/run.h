#pragma once
// Run state: a static that lives for one run registers a reset here. Constructing an Engine starts
// a new run and calls every registered reset, so each test starts from the same state.
#include <functional>
#include <utility>

namespace engine {

/// Adds a reset called at the start of every later run. Safe during static initialisation.
void OnNewRun(std::function<void()> reset);
/// Calls every registered reset in registration order (the Engine does this).
void ResetRun();
/// Number of runs started in this process (0 before the first Engine).
int RunCount();

/// A value that returns to its initial value at the start of every run.
template <class T>
class RunValue {
  public:
    explicit RunValue(T initial = T{}) : initial_(initial), value_(initial) {
        OnNewRun([this] { value_ = initial_; });
    }
    RunValue(const RunValue&) = delete;
    RunValue& operator=(const RunValue&) = delete;
    RunValue& operator=(T v) {
        value_ = std::move(v);
        return *this;
    }
    T& operator*() { return value_; }
    const T& operator*() const { return value_; }
    T* operator->() { return &value_; }
    operator T&() { return value_; }
    operator const T&() const { return value_; }

  private:
    T initial_;
    T value_;
};

}  // namespace engine
