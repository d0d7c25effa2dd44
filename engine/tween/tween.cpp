// The tween's clock (delay, cycles, completion), its options and control, and the run's list of tweens.
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/core/run.h"
#include "engine/debug/debug.h"

namespace engine {
namespace {

// Frame times add up in float steps; a position this close to a boundary counts as on it, so a 1 s tween
// ends after 60 frames of 1/60 s however the sum rounds.
constexpr double kEps = 1e-6;

// Holds the handles that keep registered tweens alive. Killing only marks a tween; entries leave
// the list solely in Update and ResetRun, so loops that walk it by index stay valid while
// callbacks kill or add tweens.
struct Registry {
    std::vector<TweenRef> tweens;  // top-level tweens in creation order; dead ones leave at the next update
    bool defaultAutoPlay = true;
};

Registry& R() {
    static Registry registry;
    return registry;
}

// Must run inside a catch block: the bare throw re-raises the exception being handled to sort it
// by type, and with none in flight the program would terminate.
void LogException(const char* what) {
    std::string msg = std::string("Tween: exception in ") + what;
    try {
        throw;
    } catch (const std::exception& e) {
        msg += ": ";
        msg += e.what();
    } catch (...) {
    }
    Debug::LogError(msg);
}

// Stands in for a tween that could not be made.
class DeadTween final : public Tween {
  public:
    DeadTween() : Tween(0, {}) {}

  protected:
    void Render(double, double, bool) override {}
};

}  // namespace

// Tween: options -------------------------------------------------------------------------------------------

Tween::Tween(float duration, Ref<Object> target) : target_(target), hasTarget_(target.Get() != nullptr) {
    // The negated comparison also catches NaN, which a plain test for less than 0 would let
    // through.
    if (!(duration >= 0)) {
        Debug::LogWarning("Tween: duration must be 0 or more, got " + std::to_string(duration) + "; using 0");
        duration = 0;
    }
    duration_ = duration;
}

Tween::~Tween() = default;

TweenRef Tween::SetEase(Ease ease) {
    ease_ = ease;
    hasEaseParam_ = false;
    return Self();
}

TweenRef Tween::SetEase(Ease ease, float param) {
    ease_ = ease;
    easeParam_ = param;
    hasEaseParam_ = true;
    return Self();
}

TweenRef Tween::SetDelay(float seconds) {
    if (!(seconds >= 0)) {
        Debug::LogWarning("Tween::SetDelay: delay must be 0 or more, got " + std::to_string(seconds) +
                          "; using 0");
        seconds = 0;
    }
    delay_ = seconds;
    return Self();
}

TweenRef Tween::SetLoops(int count, LoopType type) {
    if (count < -1) {
        Debug::LogWarning("Tween::SetLoops: loops must be -1 (endless) or more, got " +
                          std::to_string(count) + "; using 1");
        count = 1;
    }
    // loops_ is therefore -1 or at least 1, never 0; CycleAt relies on that when it takes loops_ -
    // 1 as the last cycle.
    loops_ = count == 0 ? 1 : count;
    loopType_ = type;
    return Self();
}

TweenRef Tween::SetRelative(bool relative) {
    relative_ = relative;
    return Self();
}

TweenRef Tween::SetId(std::string id) {
    if (!killed_ && !id.empty()) {
        auto& list = R().tweens;
        for (size_t i = 0; i < list.size(); ++i) {
            TweenRef other = list[i];  // OnKill may add tweens to the list
            if (other.get() != this && !other->killed_ && !other->nested_ && other->id() == id) other->Kill();
        }
    }
    if (!id.empty() || extras_) Ext().id = std::move(id);
    return Self();
}

TweenRef Tween::SetUpdate(bool independentOfTimeScale) {
    independent_ = independentOfTimeScale;
    return Self();
}

TweenRef Tween::SetAutoKill(bool autoKill) {
    autoKill_ = autoKill;
    return Self();
}

TweenRef Tween::OnStart(TweenCallback callback) {
    Ext().onStart = std::move(callback);
    return Self();
}
TweenRef Tween::OnUpdate(TweenCallback callback) {
    Ext().onUpdate = std::move(callback);
    return Self();
}
TweenRef Tween::OnStepComplete(TweenCallback callback) {
    Ext().onStepComplete = std::move(callback);
    return Self();
}
TweenRef Tween::OnComplete(TweenCallback callback) {
    Ext().onComplete = std::move(callback);
    return Self();
}
TweenRef Tween::OnKill(TweenCallback callback) {
    Ext().onKill = std::move(callback);
    return Self();
}

// Tween: control -------------------------------------------------------------------------------------------

void Tween::Pause() {
    if (!killed_) playing_ = false;
}

void Tween::Play() {
    if (!killed_) playing_ = true;
}

void Tween::Restart() {
    Rewind();
    if (!killed_ && !nested_) playing_ = true;
}

// started_ and visited_ stay set, so a replay uses the start values already taken, does not fire
// OnStart again, and moves on in the next tween phase (or counts the delay again). A tween that
// has not started has no start value to show, hence the test before GoTo.
void Tween::Rewind() {
    if (killed_ || nested_ || !CheckTarget()) return;
    complete_ = false;
    if (started_) GoTo(0, true);
    position_ = 0;
    delayElapsed_ = 0;
    playing_ = false;
}

// Starts the tween first if needed, then jumps silently, so OnStart and OnComplete can fire but
// this tween's OnUpdate and OnStepComplete do not. An endless tween goes to the end of the cycle
// it is in: with 2 s cycles at position 5, CycleAt gives cycle 2 and the end is 6.
void Tween::Complete() {
    if (killed_ || complete_ || nested_ || !CheckTarget()) return;
    DoStartup(true);
    if (killed_) return;
    double end = position_;
    if (Finite()) {
        end = Total();
    } else if (duration_ > 0) {
        int cycle;
        double local;
        CycleAt(position_, cycle, local);
        end = (cycle + 1) * duration_;
    }
    complete_ = true;  // so that an endless tween shows the end of its cycle, not the next start
    GoTo(end, true);
    if (!killed_) Finish(true);
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete) Complete();
    if (!killed_) KillInternal(true);
}

bool Tween::IsPlaying() const {
    if (killed_ || complete_) return false;
    if (nested_) {
        TweenRef parent = Parent();
        return parent && parent->IsPlaying();
    }
    return playing_;
}

float Tween::Elapsed(bool includeLoops) const {
    if (includeLoops) return static_cast<float>(position_);
    int cycle;
    double local;
    CycleAt(position_, cycle, local);
    return static_cast<float>(local);
}

float Tween::Duration(bool includeLoops) const {
    return static_cast<float>(includeLoops ? Total() : duration_);
}

// Tween: the clock -----------------------------------------------------------------------------------------

double Tween::Total() const {
    return Finite() ? duration_ * loops_ : std::numeric_limits<double>::infinity();
}

void Tween::CycleAt(double pos, int& cycle, double& local) const {
    if (duration_ <= 0) {
        cycle = Finite() ? loops_ - 1 : 0;
        local = 0;
        return;
    }
    double c = std::floor((pos + kEps) / duration_);
    if (Finite() && c >= loops_) c = loops_ - 1;
    // The upper bound keeps the cast to int in range when an endless tween has very short cycles.
    c = std::clamp(c, 0.0, 1e9);
    cycle = static_cast<int>(c);
    local = std::clamp(pos - c * duration_, 0.0, duration_);
    // On a completed endless tween a boundary belongs to the cycle before it: with 2 s cycles,
    // position 6 first gives cycle 3 and local 0, which becomes cycle 2 and local 2.
    if (complete_ && cycle > 0 && local <= kEps) {
        --cycle;
        local = duration_;
    }
}

void Tween::ProgressAt(double pos, float& eased, float& increments) const {
    int cycle;
    double local;
    CycleAt(pos, cycle, local);
    // A zero-length tween has no fraction to compute and counts as at its end; with Yoyo and an
    // even loop count its last cycle is odd, so the next line turns that into the start.
    double u = duration_ > 0 ? local / duration_ : 1.0;
    // Mirrored before easing, so the way back retraces the same curve: a quarter into an odd cycle
    // shows what three quarters showed on the way out.
    if (loopType_ == LoopType::Yoyo && cycle % 2 == 1) u = 1 - u;
    const float t = static_cast<float>(u);
    eased = hasEaseParam_ ? Evaluate(ease_, t, easeParam_) : Evaluate(ease_, t);
    increments = (loopType_ == LoopType::Incremental ? static_cast<float>(cycle) : 0.0f) + cycleOffset_;
}

// Yoyo over 2 cycles ends where it began and counts 0, over 3 it ends one change further and
// counts 1; Incremental over 3 counts 3.
float Tween::NetCycles() const {
    switch (loopType_) {
        case LoopType::Yoyo:
            return static_cast<float>(loops_ % 2);
        case LoopType::Incremental:
            return static_cast<float>(loops_);
        case LoopType::Restart:
            break;
    }
    return 1;
}

bool Tween::CheckTarget() {
    if (killed_) return false;
    // hasTarget_ tells a tween made without a target from one whose target has gone, as Get() is
    // null for both. Only the latter is killed, without OnKill.
    if (hasTarget_ && !target_.Get()) {
        KillInternal(false);
        return false;
    }
    return true;
}

void Tween::KillInternal(bool notify) {
    if (killed_) return;
    // Set before the hooks run, so a Kill from inside OnKill returns at once. The closures stay in
    // place, since one of them may be running now; Drop clears them later.
    killed_ = true;
    playing_ = false;
    Killed();
    if (notify) Notify(&Extras::onKill, "OnKill");
}

void Tween::Fail(const char* what) {
    LogException(what);
    KillInternal(false);
}

void Tween::Fire(const TweenCallback& callback, const char* what) {
    if (!callback) return;
    try {
        callback();
    } catch (...) {
        LogException(what);
    }
}

Tween::Extras& Tween::Ext() {
    if (!extras_) extras_ = std::make_unique<Extras>();
    return *extras_;
}

void Tween::Notify(TweenCallback Extras::*which, const char* what) {
    if (extras_) Fire((*extras_).*which, what);
}

void Tween::Drop() {
    if (extras_) {
        Extras& e = *extras_;
        e.onStart = e.onUpdate = e.onStepComplete = e.onComplete = e.onKill = nullptr;
    }
    Release();
}

TweenRef Tween::Parent() const {
    return extras_ ? extras_->parent.lock() : nullptr;
}

const std::string& Tween::id() const {
    static const std::string none;
    return extras_ ? extras_->id : none;
}

void Tween::DoStartup(bool notify) {
    if (started_) return;
    // Set before Startup, so that a getter or OnStart callback that gets back here, through
    // Complete for one, does not take the start values twice.
    started_ = true;
    try {
        Startup();
    } catch (...) {
        Fail("the getter");
        return;
    }
    if (notify) Notify(&Extras::onStart, "OnStart");
}

bool Tween::GoTo(double to, bool silent) {
    bool atEnd = false;
    to = std::max(0.0, to);
    if (Finite() && to >= Total() - kEps) {
        to = Total();
        atEnd = true;
    }
    const double from = position_;
    // Stored before Render and the callbacks, so they see the new position and a Rewind made by
    // one of them is not overwritten; the return line compares against it to notice such a move.
    position_ = to;
    Render(from, to, silent);
    if (killed_) return false;
    if (!silent) {
        if (extras_ && extras_->onStepComplete) {
            if (duration_ <= 0) {
                if (atEnd) Notify(&Extras::onStepComplete, "OnStepComplete");
            } else if (to > from) {
                auto done = [&](double p) {
                    double c = std::floor((p + kEps) / duration_);
                    return Finite() ? std::min<double>(c, loops_) : c;
                };
                // A long frame can cross several boundaries, and each gets its callback: with 1 s
                // cycles and 3 loops, going from 0.9 to 3 counts from 0 up to 3 and fires three
                // times, unless a callback kills the tween.
                for (double c = done(from), n = done(to); c < n && !killed_; ++c)
                    Notify(&Extras::onStepComplete, "OnStepComplete");
            }
        }
        if (!killed_) Notify(&Extras::onUpdate, "OnUpdate");
    }
    // A callback may have killed, rewound or restarted the tween meanwhile.
    return atEnd && !killed_ && position_ == to;
}

void Tween::Finish(bool notify) {
    complete_ = true;
    if (notify) Notify(&Extras::onComplete, "OnComplete");
    // OnComplete may have called Restart, which clears complete_; testing it again keeps the
    // restarted tween from being killed.
    if (autoKill_ && !nested_ && !killed_ && complete_) KillInternal(true);
}

void Tween::FrameUpdate(double dt) {
    if (!CheckTarget() || !playing_ || complete_) return;
    if (!visited_) {
        // The first phase takes the start values and shows them; time runs from the next phase on.
        visited_ = true;
        if (delay_ > 0) return;
        DoStartup(true);
        if (killed_) return;
        if (GoTo(position_, false)) Finish(true);
        return;
    }
    if (delayElapsed_ < delay_) {
        delayElapsed_ += dt;
        if (delayElapsed_ + kEps < delay_) return;
        // The part of the frame past the delay goes into the tween: with a delay of 0.5 and frames
        // of 0.2, the third counted frame reaches 0.6, so the tween starts and moves to 0.1 in the
        // same phase.
        dt = std::max(0.0, delayElapsed_ - delay_);
        delayElapsed_ = delay_;
        DoStartup(true);
        if (killed_ || !playing_) return;
    }
    if (GoTo(position_ + dt, false)) Finish(true);
}

// Tweens: the list -----------------------------------------------------------------------------------------

const bool Tweens::registered_ = [] {
    OnNewRun([] { Tweens::ResetRun(); });
    return true;
}();

void Tweens::ResetRun() {
    Registry& r = R();
    // Handles kept past the run answer IsActive() false; no callback runs, the objects are gone.
    std::vector<TweenRef> old;
    old.swap(r.tweens);
    for (auto& t : old) {
        t->KillInternal(false);
        t->Drop();
    }
    r.defaultAutoPlay = true;
}

TweenRef Tweens::Register(TweenRef tween) {
    tween->playing_ = R().defaultAutoPlay;
    R().tweens.push_back(tween);
    return tween;
}

// Answers a real handle rather than null, so chained options still work; it is not registered, so
// Update does not visit it.
TweenRef Tweens::Dead(std::string_view why) {
    Debug::LogError(why);
    auto t = std::make_shared<DeadTween>();
    t->killed_ = true;
    t->playing_ = false;
    return t;
}

SequenceRef Tweens::Sequence() {
    return std::static_pointer_cast<TweenSequence>(Register(std::make_shared<TweenSequence>()));
}

void Tweens::Update(float deltaTime, float unscaledDeltaTime) {
    auto& list = R().tweens;
    // By index: callbacks may add tweens (which then start in this same phase); nothing leaves before the
    // end.
    bool anyGone = false;
    for (size_t i = 0; i < list.size(); ++i) {
        Tween* t = list[i].get();
        if (!t->killed_ && !t->nested_) t->FrameUpdate(t->independent_ ? unscaledDeltaTime : deltaTime);
        // Read after FrameUpdate, which may have killed the tween. One killed by a tween later in
        // the list can go unnoticed here and stay until the next update, which is why the queries
        // below skip dead entries themselves.
        anyGone |= t->killed_ || t->nested_;
    }
    // A second pass over every tween costs as much as the first; skip it when none has gone.
    if (anyGone) {
        std::erase_if(list, [](const TweenRef& t) {
            // A tween that only became nested leaves with its closures intact, as its sequence
            // still drives it.
            if (t->killed_) t->Drop();
            return t->killed_ || t->nested_;
        });
    }
}

namespace {
// Kill only marks, so indexes hold, and the size is read anew at each step: a match that a
// callback appends is killed and counted too.
template <class Match>
int KillWhere(Match match, bool complete) {
    auto& list = R().tweens;
    int n = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        TweenRef t = list[i];  // completion callbacks may add tweens to the list
        if (!t->IsActive() || t->IsNested() || !match(*t)) continue;
        t->Kill(complete);
        ++n;
    }
    return n;
}

template <class Match>
bool AnyWhere(Match match, bool alsoPlaying) {
    for (const auto& t : R().tweens)
        if (t->IsActive() && !t->IsNested() && match(*t) && (!alsoPlaying || t->IsPlaying())) return true;
    return false;
}
}  // namespace

int Tweens::Kill(std::string_view id, bool complete) {
    // Tweens without an id answer an empty string, so an empty search would match all of them.
    if (id.empty()) return 0;
    return KillWhere([id](const Tween& t) { return t.id() == id; }, complete);
}

int Tweens::Kill(const Object* target, bool complete) {
    // Tweens without a target, or whose target is gone, answer null and would otherwise all match.
    if (!target) return 0;
    return KillWhere([target](const Tween& t) { return t.target() == target; }, complete);
}

int Tweens::KillAll(bool complete) {
    return KillWhere([](const Tween&) { return true; }, complete);
}

bool Tweens::IsTweening(std::string_view id, bool alsoPlaying) {
    if (id.empty()) return false;
    return AnyWhere([id](const Tween& t) { return t.id() == id; }, alsoPlaying);
}

bool Tweens::IsTweening(const Object* target, bool alsoPlaying) {
    if (!target) return false;
    return AnyWhere([target](const Tween& t) { return t.target() == target; }, alsoPlaying);
}

int Tweens::ActiveCount() {
    int n = 0;
    // Killed and nested tweens can linger until an update removes them, so the list's size may be
    // larger than this count.
    for (const auto& t : R().tweens)
        if (t->IsActive() && !t->IsNested()) ++n;
    return n;
}

void Tweens::SetDefaultAutoPlay(bool autoPlay) {
    R().defaultAutoPlay = autoPlay;
}

}  // namespace engine
