// Sequences: nested tweens and callbacks on one timeline. The sequence keeps the time it shows within its
// cycle; moving it forward shows the items in timeline order, backward in reverse, so that tweens of the same
// value hand over to one another.
#include <algorithm>
#include <cmath>

#include "engine/debug/debug.h"
#include "engine/tween/tween.h"

namespace engine {
namespace {
// Tolerance in seconds for comparing timeline times, so that rounding between float and double
// neither skips a callback nor fires it twice.
constexpr double kEps = 1e-6;

// NaN fails the comparison too, so it is warned about and becomes 0.
double NonNegative(float seconds, const char* what) {
    if (seconds >= 0) return seconds;
    Debug::LogWarning(std::string("TweenSequence::") + what + ": time must be 0 or more, got " +
                      std::to_string(seconds) + "; using 0");
    return 0;
}
}  // namespace

// The duration starts at 0 and grows as items are placed. The linear ease lets nested tweens run
// at their own speed unless SetEase changes it.
TweenSequence::TweenSequence() : Tween(0, {}) {
    ease_ = Ease::Linear;
}

// Building
// ---------------------------------------------------------------------------------------------------

bool TweenSequence::Accepts(const TweenRef& tween, const char* what) {
    // A killed sequence refuses without a warning. Below, the first reason found wins, and the
    // null check has to come before the checks that read the tween.
    if (IsActive() == false) return false;
    const char* why = nullptr;
    if (visited_)
        why = "the sequence has already started";
    else if (!tween)
        why = "no tween";
    else if (!tween->IsActive())
        why = "the tween was killed";
    else if (tween->nested_)
        why = "the tween is already in a sequence";
    else if (tween->visited_)
        why = "the tween has already started";
    // Walks from this sequence up through its parents. If A holds B, then appending A to B is
    // caught here, since A itself is not nested and passes the checks above.
    for (TweenRef p = shared_from_this(); !why && p; p = p->Parent())
        if (p == tween) why = "a sequence cannot contain itself";
    if (!why) return true;
    Debug::LogWarning(std::string("TweenSequence::") + what + ": " + why + "; ignored");
    return false;
}

// Puts an accepted item on the timeline. items_ stays sorted by start, which Seek relies on to
// stop early, and upper_bound puts an item after those with the same start, so ties play in the
// order they were added.
void TweenSequence::Place(Item item) {
    if (item.tween) {
        Tween& t = *item.tween;
        // An endless tween has no finite span, so nothing could be placed after it.
        if (!t.Finite()) {
            Debug::LogWarning("TweenSequence: a nested tween cannot loop endlessly; it plays once");
            t.loops_ = 1;
        }
        t.nested_ = true;
        // Weak, because the sequence already owns the tween through its item; a strong link back
        // would keep both alive forever.
        t.Ext().parent = weak_from_this();
        // The span includes the delay: a delay of 0.5 before a total of 2 occupies 2.5 seconds.
        // ShowItem takes the delay off again.
        item.span = t.delay_ + t.Total();
    }
    // Callbacks set this too, so a Join after a callback starts at the callback's time.
    lastStart_ = item.start;
    // An item inserted inside the timeline leaves the length alone; one reaching past the end
    // extends it.
    duration_ = std::max(duration_, item.start + item.span);
    auto at = std::upper_bound(items_.begin(), items_.end(), item.start,
                               [](double s, const Item& i) { return s < i.start; });
    items_.insert(at, std::move(item));
}

// Starts at the current end, intervals included: after a 1 second tween and a 0.5 second interval
// the next one starts at 1.5. A refused tween still returns the sequence, so the chain goes on.
SequenceRef TweenSequence::Append(TweenRef tween) {
    if (Accepts(tween, "Append")) Place({duration_, 0, std::move(tween), {}});
    return SelfSeq();
}

// Starts together with the item placed last. An interval added since then does not move that
// point.
SequenceRef TweenSequence::Join(TweenRef tween) {
    if (Accepts(tween, "Join")) Place({lastStart_, 0, std::move(tween), {}});
    return SelfSeq();
}

SequenceRef TweenSequence::Insert(float atSeconds, TweenRef tween) {
    if (Accepts(tween, "Insert")) Place({NonNegative(atSeconds, "Insert"), 0, std::move(tween), {}});
    return SelfSeq();
}

SequenceRef TweenSequence::AppendCallback(TweenCallback callback) {
    return InsertCallback(static_cast<float>(duration_), std::move(callback));
}

SequenceRef TweenSequence::InsertCallback(float atSeconds, TweenCallback callback) {
    if (!IsActive()) return SelfSeq();
    if (!callback) {
        Debug::LogWarning("TweenSequence: an empty callback; ignored");
    } else if (visited_) {
        Debug::LogWarning("TweenSequence: the sequence has already started; callback ignored");
    } else {
        // A callback has no span, so it lengthens the sequence only when placed past the end.
        Place({NonNegative(atSeconds, "InsertCallback"), 0, nullptr, std::move(callback)});
    }
    return SelfSeq();
}

SequenceRef TweenSequence::AppendInterval(float seconds) {
    // An interval is no item, just a longer duration, so the next Append starts later. After the
    // start it is ignored without a warning.
    if (IsActive() && !visited_) duration_ += NonNegative(seconds, "AppendInterval");
    return SelfSeq();
}

SequenceRef TweenSequence::PrependInterval(float seconds) {
    if (!IsActive() || visited_) return SelfSeq();
    const double s = NonNegative(seconds, "PrependInterval");
    // Shifting all starts by the same amount keeps the order. lastStart_ moves along so that a
    // later Join still lines up with its partner.
    for (auto& item : items_) item.start += s;
    lastStart_ += s;
    duration_ += s;
    return SelfSeq();
}

// Options, returning the sequence -------------------------------------------------------------------------

SequenceRef TweenSequence::SetEase(Ease ease) {
    // These wrappers leave the work to Tween and return the sequence type, so that Append or Join
    // can follow in the same chain.
    Tween::SetEase(ease);
    return SelfSeq();
}
SequenceRef TweenSequence::SetEase(Ease ease, float param) {
    Tween::SetEase(ease, param);
    return SelfSeq();
}
SequenceRef TweenSequence::SetDelay(float seconds) {
    Tween::SetDelay(seconds);
    return SelfSeq();
}
SequenceRef TweenSequence::SetLoops(int count, LoopType type) {
    Tween::SetLoops(count, type);
    return SelfSeq();
}
SequenceRef TweenSequence::SetId(std::string id) {
    Tween::SetId(std::move(id));
    return SelfSeq();
}
SequenceRef TweenSequence::SetUpdate(bool independentOfTimeScale) {
    Tween::SetUpdate(independentOfTimeScale);
    return SelfSeq();
}
SequenceRef TweenSequence::SetAutoKill(bool autoKill) {
    Tween::SetAutoKill(autoKill);
    return SelfSeq();
}
SequenceRef TweenSequence::OnStart(TweenCallback callback) {
    Tween::OnStart(std::move(callback));
    return SelfSeq();
}
SequenceRef TweenSequence::OnUpdate(TweenCallback callback) {
    Tween::OnUpdate(std::move(callback));
    return SelfSeq();
}
SequenceRef TweenSequence::OnStepComplete(TweenCallback callback) {
    Tween::OnStepComplete(std::move(callback));
    return SelfSeq();
}
SequenceRef TweenSequence::OnComplete(TweenCallback callback) {
    Tween::OnComplete(std::move(callback));
    return SelfSeq();
}
SequenceRef TweenSequence::OnKill(TweenCallback callback) {
    Tween::OnKill(std::move(callback));
    return SelfSeq();
}

// Playing
// ----------------------------------------------------------------------------------------------------

void TweenSequence::Killed() {
    // Nested tweens end with their sequence.
    for (auto& item : items_)
        if (item.tween) item.tween->KillInternal(false);
}

void TweenSequence::Release() {
    for (auto& item : items_)
        if (item.tween) item.tween->Drop();
    items_.clear();
}

// Turns a cycle and the time within it into a timeline position. With duration 4 and Yoyo, local
// time 1 in cycle 1 gives u = 0.25, mirrored to 0.75, so position 3.
double TweenSequence::TimelineAt(int cycle, double local) const {
    if (duration_ <= 0) return 0;
    double u = local / duration_;
    if (loopType_ == LoopType::Yoyo && cycle % 2 == 1) u = 1 - u;
    if (ease_ == Ease::Linear) return u * duration_;  // exact, for items that meet at a boundary
    const float t = static_cast<float>(u);
    const float e = hasEaseParam_ ? Evaluate(ease_, t, easeParam_) : Evaluate(ease_, t);
    // Back and elastic eases leave 0..1, but the timeline has nothing beyond its ends.
    return std::clamp(static_cast<double>(e) * duration_, 0.0, duration_);
}

void TweenSequence::Render(double from, double to, bool silent) {
    if (to < from || (silent && to <= 0)) {
        // Backwards (Rewind, Restart, a parent rewinding): back to the start, then forward without callbacks.
        RewindItems();
        silent = true;
    }
    int cycle;
    double local;
    // The argument `from` only tells the direction; where the items stand is kept in cycle_ and
    // timeline_.
    CycleAt(to, cycle, local);
    // Finishes each cycle before entering the next, so a long frame that jumps over whole cycles
    // still fires their callbacks. A callback may kill the sequence, hence the IsActive checks.
    while (cycle_ < cycle && IsActive()) {
        Seek(TimelineAt(cycle_, duration_), silent);
        EnterCycle(cycle_ + 1);
    }
    if (IsActive()) Seek(TimelineAt(cycle, local), silent);
}

void TweenSequence::EnterCycle(int cycle) {
    cycle_ = cycle;
    switch (loopType_) {
        case LoopType::Restart:
            // Brings the items back to their start without callbacks. The flag set next lets a
            // callback at time 0 fire in the new cycle.
            Seek(0, true);
            includeStart_ = true;
            break;
        case LoopType::Yoyo:
            break;  // the timeline turns where it is
        case LoopType::Incremental:
            // Each tween takes up again from where the last cycle left it.
            for (auto& item : items_) {
                // Forces ShowItem to show the tween again even if its local time has not changed.
                item.reached = false;
                if (item.tween)
                    item.tween->cycleOffset_ = static_cast<float>(cycle) * item.tween->NetCycles();
            }
            // Set directly instead of through Seek, which would move the tweened values back.
            timeline_ = 0;
            includeStart_ = true;
            break;
    }
}

void TweenSequence::RewindItems() {
    // In reverse, so that among tweens of the same value the earliest writes last and leaves the
    // true start value. Tweens neither reached nor started are not shown, so they do not read a
    // start value yet.
    for (size_t i = items_.size(); i-- > 0;) {
        Item& item = items_[i];
        if (!item.tween) continue;
        // Cleared before showing, or the start would appear with the offset of a later cycle.
        item.tween->cycleOffset_ = 0;
        if (item.reached || item.tween->started_) {
            item.reached = true;
            item.local = -1;  // shown again even where the time matches
            ShowItem(item, 0, true);
        }
    }
    cycle_ = 0;
    timeline_ = 0;
    includeStart_ = true;
}

// Moves the timeline and shows what lies on the way. Going forward, callbacks in the range after
// `from` up to and including `timeline` fire: a step from 1 to 2 fires one at 2, and the step from
// 2 to 3 does not repeat it. includeStart_ adds the starting point itself after a rewind or a new
// cycle.
void TweenSequence::Seek(double timeline, bool silent) {
    const double from = timeline_;
    const bool includeFrom = includeStart_;
    timeline_ = timeline;
    includeStart_ = silent;  // a jump fired nothing where it landed
    if (timeline >= from) {
        for (size_t i = 0; i < items_.size() && IsActive(); ++i) {
            Item& item = items_[i];
            // Items are sorted by start, so the rest lie later still.
            if (item.start > timeline + kEps) break;
            if (item.tween) {
                // Items already past their end are shown too: ShowItem clamps to the span, so a
                // big step still leaves them on their end value.
                ShowItem(item, timeline - item.start, silent);
            } else if (!silent && (item.start > from + kEps || (includeFrom && item.start >= from - kEps))) {
                Fire(item.callback, "a sequence callback");
            }
        }
    } else {
        // Backwards the range includes `timeline` but not `from`, so in a Yoyo a callback at the
        // turning point fires once, not again on the way back.
        for (size_t i = items_.size(); i-- > 0 && IsActive();) {
            Item& item = items_[i];
            if (item.tween) {
                // A tween whose start lies after the new position is shown at its start; one not
                // reached yet is left alone.
                if (item.reached) ShowItem(item, std::max(0.0, timeline - item.start), silent);
            } else if (!silent && item.start < from - kEps && item.start >= timeline - kEps) {
                Fire(item.callback, "a sequence callback");
            }
        }
    }
}

void TweenSequence::ShowItem(Item& item, double local, bool silent) {
    Tween& t = *item.tween;
    if (!t.CheckTarget()) return;
    local = std::clamp(local, 0.0, item.span);
    // Besides saving work, this keeps a finished tween from writing over a value that a later
    // tween now drives.
    if (item.reached && local == item.local) return;
    item.reached = true;
    item.local = local;
    const double pos = local - t.delay_;
    if (pos < -kEps) {
        // Inside its delay: shows its start once it has one.
        if (t.started_) {
            t.complete_ = false;
            t.GoTo(0, silent);
        }
        return;
    }
    // The start value is read here on first showing. Earlier items have been shown by then, so an
    // appended tween takes over where the previous one left the value.
    t.DoStartup(!silent);
    // Starting up may have killed the tween, for example from a callback.
    if (!t.IsActive()) return;
    // Moving back from the end lets the tween complete again later.
    if (pos < t.Total() - kEps) t.complete_ = false;
    const bool atEnd = t.GoTo(pos, silent);
    if (atEnd && !t.complete_) {
        // Set before the notice, so completion is reported once until the tween moves back.
        t.complete_ = true;
        if (!silent) t.Notify(&Tween::Extras::onComplete, "OnComplete");
    }
}

}  // namespace engine
