#pragma once
// Stepped routines as C++20 coroutines. A component starts one with StartCoroutine; the first segment
// runs inside that call and every later segment resumes in the routines phase of a later frame, at most
// one segment a frame. A routine stops with its owner (destroyed or deactivated).
//
//   engine::Routine FadeIn() {
//       co_await engine::Seconds{0.5f};
//       co_await Blink();            // another routine, run to its end
//   }
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Component;
struct RoutineState;

/// Resume on the next frame.
struct NextFrame {};
/// Resume on the first frame whose scaled game time is at least `seconds` after the wait began.
struct Seconds {
    float seconds = 0;
};
/// As Seconds, in real time (unaffected by the time scale).
struct SecondsRealtime {
    float seconds = 0;
};
/// Resume on the first later frame on which `predicate` answers true (checked once a frame).
struct Until {
    std::function<bool()> predicate;
};
/// Resume while `predicate` answers false, i.e. keep waiting while it is true.
struct While {
    std::function<bool()> predicate;
};
/// Resume in this frame's end-of-frame phase, after rendering.
struct EndOfFrame {};

/// Handle to a started routine; empty when the start failed. Compares by identity.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    /// True while the routine has neither finished nor been stopped.
    bool IsRunning() const;
    explicit operator bool() const { return state_ != nullptr; }
    friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) { return a.state_ == b.state_; }
    const std::shared_ptr<RoutineState>& state() const { return state_; }

  private:
    std::shared_ptr<RoutineState> state_;
};

/// Waits for another started routine to finish or stop.
struct WaitRoutine {
    RoutineHandle handle;
};

/// The coroutine type of a stepped routine. Move-only; owns its frame until started.
class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        RoutineState* state = nullptr;   ///< set when started or awaited
        std::coroutine_handle<> parent;  ///< routine awaiting this one, if nested
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        // Waits a routine may co_await.
        struct WaitAwaiter {
            RoutineState* state;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> h) noexcept;
            void await_resume() noexcept {}
        };
        WaitAwaiter await_transform(NextFrame);
        WaitAwaiter await_transform(Seconds);
        WaitAwaiter await_transform(SecondsRealtime);
        WaitAwaiter await_transform(Until);
        WaitAwaiter await_transform(While);
        WaitAwaiter await_transform(EndOfFrame);
        WaitAwaiter await_transform(WaitRoutine);
        WaitAwaiter await_transform(RoutineHandle h) { return await_transform(WaitRoutine{std::move(h)}); }

        /// Runs a nested routine to its end; owns the child's frame.
        struct NestedAwaiter {
            std::coroutine_handle<promise_type> child;
            RoutineState* state;
            NestedAwaiter(std::coroutine_handle<promise_type> c, RoutineState* s) : child(c), state(s) {}
            NestedAwaiter(NestedAwaiter&& o) noexcept : child(o.child), state(o.state) { o.child = {}; }
            NestedAwaiter(const NestedAwaiter&) = delete;
            ~NestedAwaiter() {
                if (child) child.destroy();
            }
            bool await_ready() const noexcept { return !child; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
            void await_resume() noexcept {}
        };
        NestedAwaiter await_transform(Routine&& child);
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    /// Gives up the frame (used by the scheduler when it takes ownership).
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

  private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

}  // namespace engine
