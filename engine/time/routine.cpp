// Stepped routines and delayed calls by name.
#include "engine/time/routine.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/debug/debug.h"

namespace engine {

namespace {
// A wait finishes this close to its due time, so sums of frame times do not miss a frame.
constexpr double kTimeSlack = 1e-5;
}  // namespace

// Routine ---------------------------------------------------------------------------------------------
Routine& Routine::operator=(Routine&& o) noexcept {
    // Without this test, self-assignment would destroy the frame it is about to keep.
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    RoutineState* s = p.state;
    // A nested routine that ends hands control straight to its parent, within the same Resume and
    // frame. After a stop or an exception the parent must not continue, so control falls back to
    // Resume, which destroys the whole chain.
    if (p.parent && s && !s->stopped) {
        s->leaf = p.parent;
        return p.parent;
    }
    if (s && !p.parent) s->done = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    if (state) {
        // Set before final suspension, so FinalAwaiter sees it: an exception in a nested routine
        // ends its parents too and can't be caught by them.
        state->stopped = true;
        ReportStepException(state->ownerRaw, state->name.empty() ? "routine" : state->name.c_str());
    }
}

void Routine::promise_type::WaitAwaiter::await_suspend(std::coroutine_handle<> h) noexcept {
    // h may be a nested routine; the scheduler resumes this innermost frame, not the root.
    if (state) state->leaf = h;
}

namespace {
Routine::promise_type::WaitAwaiter SetWait(RoutineState* s, WaitKind kind, double amount = 0) {
    if (s) {
        World& w = World::Get();
        s->wait = kind;
        s->waitFor = amount;
        // The start is read from the same clock that RunRoutines later compares with, scaled or
        // real.
        s->waitStart = kind == WaitKind::SecondsRealtime ? w.realtime : w.time;
        s->predicate = nullptr;
        s->waitOn = nullptr;
    }
    return {s};
}
}  // namespace

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
    return SetWait(state, WaitKind::NextFrame);
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(Seconds s) {
    return SetWait(state, WaitKind::Seconds, s.seconds);
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(SecondsRealtime s) {
    return SetWait(state, WaitKind::SecondsRealtime, s.seconds);
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(Until u) {
    auto a = SetWait(state, WaitKind::Until);
    // Must follow SetWait, which clears the predicate left by the previous wait.
    if (state) state->predicate = std::move(u.predicate);
    return a;
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(While u) {
    auto a = SetWait(state, WaitKind::While);
    if (state) state->predicate = std::move(u.predicate);
    return a;
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(EndOfFrame) {
    return SetWait(state, WaitKind::EndOfFrame);
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitRoutine r) {
    auto a = SetWait(state, WaitKind::Routine);
    // Sharing the state keeps its done and stopped flags readable after SweepRoutines drops it
    // from the list.
    if (state) state->waitOn = r.handle.state();
    return a;
}

Routine::promise_type::NestedAwaiter Routine::promise_type::await_transform(Routine&& child) {
    // The child's frame now belongs to the awaiter, a temporary in the parent's frame, so
    // destroying the parent also destroys the child. An empty Routine makes await_ready true and
    // the parent just carries on.
    return NestedAwaiter(child.Release(), state);
}

std::coroutine_handle<> Routine::promise_type::NestedAwaiter::await_suspend(
    std::coroutine_handle<> parent) noexcept {
    promise_type& p = child.promise();
    // Parent and child share one RoutineState, so a wait inside the child holds up the whole
    // chain. The child starts at once, without waiting for a frame.
    p.state = state;
    p.parent = parent;
    if (state) state->leaf = child;
    return child;
}

bool RoutineHandle::IsRunning() const {
    return state_ && !state_->done && !state_->stopped;
}

RoutineState::~RoutineState() {
    // Covers a state released while its frame is still suspended; the other places that destroy
    // root also clear it, so it isn't destroyed twice.
    if (root) root.destroy();
}

// Scheduler -------------------------------------------------------------------------------------------
RoutineHandle World::Start(Component* owner, Routine routine, std::string name) {
    // On these early returns the routine parameter still owns the frame and destroys it, with none
    // of its body run.
    if (!routine.valid() || !owner) return {};
    if (!owner->gameObject_ || !owner->gameObject_->activeInHierarchy() || owner->destroyed_) {
        Debug::LogWarning("Routine '" + name + "' couldn't be started because the object '" + owner->name() +
                          "' is inactive or destroyed");
        return {};
    }
    auto s = std::make_shared<RoutineState>();
    s->owner = owner;
    s->ownerRaw = owner;
    s->name = std::move(name);
    s->root = routine.Release();
    // Needed before the first resume, since each co_await records its wait through this pointer.
    // It is raw because the state owns the frame.
    s->root.promise().state = s.get();
    s->leaf = s->root;
    s->startFrame = frameCount;
    // Listed before its first segment runs, so that a stop by owner or name from inside that
    // segment finds it.
    routines.push_back(s);
    Resume(s.get());
    return RoutineHandle(s);
}

void World::Resume(RoutineState* s) {
    s->running = true;
    s->wait = WaitKind::None;
    s->leaf.resume();
    s->running = false;
    // A frame can't be destroyed while it executes, so a routine that finished or was stopped
    // during its segment is torn down here, once control is back.
    if ((s->done || s->stopped) && s->root) {
        s->root.destroy();
        s->root = {};
    }
}

void World::Stop(RoutineState* s) {
    if (s->done || s->stopped) return;
    s->stopped = true;
    // A routine that stops itself is only flagged: it runs on to its next co_await or its end, and
    // then Resume destroys the frame.
    if (!s->running && s->root) {
        s->root.destroy();
        s->root = {};
    }
}

void World::StopRoutinesOf(Component* c) {
    // Indexed because destroying a frame runs its locals' destructors, and one that starts a
    // routine may reallocate the list.
    for (size_t i = 0; i < routines.size(); ++i)
        if (routines[i]->ownerRaw == c) Stop(routines[i].get());
}

void World::SweepRoutines() {
    std::erase_if(routines, [](const std::shared_ptr<RoutineState>& s) {
        if (s->running || !(s->done || s->stopped)) return false;
        if (s->root) {
            s->root.destroy();
            s->root = {};
        }
        return true;
    });
}

void World::RunRoutines(bool endOfFrame) {
    // A copy, since a resumed segment may start routines and grow the list. It also holds each
    // state alive through the loop and visits it at most once per pass.
    auto snapshot = routines;
    for (auto& sp : snapshot) {
        RoutineState* s = sp.get();
        if (s->done || s->stopped || s->running) continue;
        // ownerRaw is followed only after owner has confirmed that the object still exists.
        if (!s->owner.Get() || s->ownerRaw->destroyed_) {
            Stop(s);
            continue;
        }
        // Each pass takes only its own kind of wait, so a routine waiting for EndOfFrame is passed
        // over by the ordinary pass.
        if (endOfFrame != (s->wait == WaitKind::EndOfFrame)) continue;
        if (!endOfFrame) {
            // Its first segment already ran this frame inside Start. The end-of-frame pass has no
            // such test, so a routine may start and reach EndOfFrame in one frame.
            if (s->startFrame == frameCount) continue;
            bool ready = true;
            try {
                switch (s->wait) {
                    case WaitKind::Seconds:
                        // A 0.5 s wait begun at 1.0 is ready at 1.499995, as 0.499995 + 0.00001
                        // reaches 0.5. A wait of 0 still lasts until a later pass.
                        ready = time - s->waitStart + kTimeSlack >= s->waitFor;
                        break;
                    case WaitKind::SecondsRealtime:
                        ready = realtime - s->waitStart + kTimeSlack >= s->waitFor;
                        break;
                    case WaitKind::Until:
                        ready = !s->predicate || s->predicate();
                        break;
                    case WaitKind::While:
                        ready = !s->predicate || !s->predicate();
                        break;
                    case WaitKind::Routine:
                        // If the awaited routine sits earlier in the list and ends in this pass,
                        // the waiter resumes in the same pass; otherwise in the next one. An empty
                        // handle counts as finished.
                        ready = !s->waitOn || s->waitOn->done || s->waitOn->stopped;
                        break;
                    default:
                        break;
                }
            } catch (...) {
                ReportStepException(s->ownerRaw, "routine wait");
                Stop(s);
                continue;
            }
            if (!ready) continue;
        }
        Resume(s);
    }
    SweepRoutines();
}

// Delayed calls ---------------------------------------------------------------------------------------
void World::RunDelayedCalls() {
    for (auto& d : delayedDestroys) {
        // The frame test holds back even a zero delay until a later frame.
        if (d.scheduledFrame < frameCount && d.due <= time + kTimeSlack) {
            if (Object* o = d.target.Get()) MarkDestroy(o, DestroyReason::Explicit);
            d.target = nullptr;
        }
    }
    std::erase_if(delayedDestroys, [](const DelayedDestroy& d) { return !d.target.Get(); });

    // Indices rather than references, because a call may invoke another and reallocate
    // delayedCalls. Calls added meanwhile aren't in this list and wait for a later frame.
    std::vector<size_t> due;
    for (size_t i = 0; i < delayedCalls.size(); ++i) {
        const DelayedCall& d = delayedCalls[i];
        if (!d.cancelled && d.scheduledFrame < frameCount && d.due <= time + kTimeSlack) due.push_back(i);
    }
    // Calls run by due time, not by the order they were added: at time 1.02 one due at 0.9
    // precedes one due at 1.0. Equal times fall back to seq, which gives a fixed order.
    std::sort(due.begin(), due.end(), [&](size_t a, size_t b) {
        const DelayedCall &x = delayedCalls[a], &y = delayedCalls[b];
        return x.due != y.due ? x.due < y.due : x.seq < y.seq;
    });
    for (size_t i : due) {
        DelayedCall& d = delayedCalls[i];
        // An earlier call in this pass may have cancelled this one.
        if (d.cancelled) continue;
        Component* owner = d.owner.Get();
        if (!owner || owner->destroyed_) {
            d.cancelled = true;
            continue;
        }
        // Copied because d may dangle once the call adds to delayedCalls.
        auto call = d.call;
        std::string name = d.name;
        // Updated before the call, so a one-shot no longer counts as invoking inside its own
        // callback. Repeats advance from the due time, not from now, and catch up one run per
        // frame: with period 0.5, due 1.0 and time 2.2, it runs once and is next due at 1.5.
        if (d.repeating)
            d.due += d.period;
        else
            d.cancelled = true;
        SafeStep(owner, name.c_str(), [&] {
            if (call) call();
        });
    }
    listsDirty = listsDirty || !due.empty();
}

void World::CancelCalls(Component* c, std::string_view name, bool all) {
    // Entries are flagged, not erased, since RunDelayedCalls may be holding indices into this
    // list.
    for (auto& d : delayedCalls)
        if (d.ownerRaw == c && (all || d.name == name)) d.cancelled = true;
}

// Component's side ------------------------------------------------------------------------------------
RoutineHandle Component::StartCoroutine(Routine routine, std::string name) {
    return World::Get().Start(this, std::move(routine), std::move(name));
}

void Component::StopCoroutine(const RoutineHandle& handle) {
    // A handle to another component's routine is ignored.
    if (handle.state() && handle.state()->ownerRaw == this) World::Get().Stop(handle.state().get());
}

void Component::StopCoroutine(std::string_view name) {
    World& w = World::Get();
    // Stops every routine of this component with that name, not just the first.
    for (size_t i = 0; i < w.routines.size(); ++i)
        if (w.routines[i]->ownerRaw == this && w.routines[i]->name == name) w.Stop(w.routines[i].get());
}

void Component::StopAllCoroutines() {
    World::Get().StopRoutinesOf(this);
}

void Component::Invoke(std::string name, float delaySeconds, std::function<void()> call) {
    World& w = World::Get();
    if (destroyed_) return;
    DelayedCall d;
    d.owner = this;
    d.ownerRaw = this;
    d.name = std::move(name);
    // A negative delay counts as 0, and scheduledFrame still keeps the call out of the current
    // frame.
    d.due = w.time + std::max(0.0f, delaySeconds);
    d.seq = w.nextCallSeq++;
    d.scheduledFrame = w.frameCount;
    d.call = std::move(call);
    w.delayedCalls.push_back(std::move(d));
}

void Component::InvokeRepeating(std::string name, float delaySeconds, float periodSeconds,
                                std::function<void()> call) {
    // A period of 0 would never move the due time on, so the call would run every frame.
    if (periodSeconds <= 0.0f) {
        Debug::LogError("InvokeRepeating '" + name + "' needs a period above 0; it runs once");
        Invoke(std::move(name), delaySeconds, std::move(call));
        return;
    }
    Invoke(std::move(name), delaySeconds, std::move(call));
    DelayedCall& d = World::Get().delayedCalls.back();
    d.repeating = true;
    d.period = periodSeconds;
}

void Component::CancelInvoke() {
    World::Get().CancelCalls(this, {}, true);
}
void Component::CancelInvoke(std::string_view name) {
    World::Get().CancelCalls(this, name, false);
}

bool Component::IsInvoking() const {
    // Cancelled and already run one-shot entries may still be listed, so the flag is what decides;
    // a repeating call counts until it is cancelled.
    for (auto& d : World::Get().delayedCalls)
        if (d.ownerRaw == this && !d.cancelled) return true;
    return false;
}

bool Component::IsInvoking(std::string_view name) const {
    for (auto& d : World::Get().delayedCalls)
        if (d.ownerRaw == this && !d.cancelled && d.name == name) return true;
    return false;
}

}  // namespace engine
