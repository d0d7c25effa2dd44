#pragma once
// Tweens: values driven from a start to an end over time, in the shape of a fluent tweening library.
//
// [SECTION] Easing
// [SECTION] Tween: the handle, its options and its control
// [SECTION] TweenSequence: tweens and callbacks on one timeline
// [SECTION] Tweens: creation, transform shortcuts, kill and query, the per-frame update
//
// Timing. Tweens::Update runs once a frame in the TweensAnimators phase.
// - A tween created during a frame takes its start value and fires OnStart in that frame's tween phase (the
//   next frame's when made after it, in LateUpdate say) and advances from the following phase on: n frames
//   of dt later it is at n*dt (less its delay). Tweens made by a tween's callback start in the same phase.
// - With a delay, the start value is taken and OnStart fires when the delay is over, so a delayed tween
//   starts from wherever an earlier tween left the value.
// - A 0 s tween completes in the tween phase of the frame it was created in.
// - Loops: Restart jumps back to the start, Yoyo plays every second cycle backwards, Incremental adds the
//   change again each cycle. OnComplete fires once, after the last cycle; endless loops never complete.
// - Tweens play when created (Tweens::SetDefaultAutoPlay) with the OutQuad ease; sequences use Linear.
// - A tween with a target ends silently once the target is gone (its Ref turns null): no completion, no
//   callback, no further setter call. Deactivated targets keep tweening.
// - Callbacks may create, kill or restart tweens; an exception from one is logged and the frame goes on.
// Handles are shared: the module keeps a tween until it is killed, a caller may keep its handle longer
// (IsActive() then answers false). Main thread only; every tween ends with the run.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/math.h"

namespace engine {

// [SECTION] Easing ---------------------------------------------------------------------------------------

/// Shapes of progress over a cycle. The default of a tween is OutQuad; of a sequence, Linear.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    /// Flashes between start and end; the parameter is the number of flashes (half waves, default 3).
    Flash,
    /// Flashes whose swing grows towards the end.
    InFlash,
    /// Flashes whose swing dies down towards the end.
    OutFlash,
    /// Flashes whose swing grows, then dies down.
    InOutFlash,
};

/// Eased progress of `t` (clamped to [0, 1]) with the ease's default parameter. 0 at 0 and 1 at 1, except
/// that the flash eases end at 0 for an even number of flashes.
float Evaluate(Ease ease, float t);
/// As Evaluate with the ease's parameter: the overshoot of the Back eases (default 1.70158), the amplitude of
/// the Elastic eases (default 1, below 1 counts as 1), the number of flashes of the Flash eases (rounded, at
/// least 1, default 3). Other eases ignore it.
float Evaluate(Ease ease, float t, float param);

/// How a looping tween goes on after each cycle.
enum class LoopType { Restart, Yoyo, Incremental };

class Tween;
class TweenSequence;
/// A tween's handle. Options return the same handle, so calls chain.
using TweenRef = std::shared_ptr<Tween>;
using SequenceRef = std::shared_ptr<TweenSequence>;
using TweenCallback = std::function<void()>;

// [SECTION] Tween ----------------------------------------------------------------------------------------

/// One running tween (or sequence). Made by Tweens; never constructed by callers.
class Tween : public std::enable_shared_from_this<Tween> {
  public:
    virtual ~Tween();
    Tween(const Tween&) = delete;  // a handle is shared, never copied
    Tween& operator=(const Tween&) = delete;

    // Options. Set them before the tween's first tween phase (and before adding it to a sequence).
    TweenRef SetEase(Ease ease);
    /// Ease with its parameter (see Evaluate).
    TweenRef SetEase(Ease ease, float param);
    /// Seconds before the tween starts; negative is logged and counts as 0.
    TweenRef SetDelay(float seconds);
    /// Number of cycles (0 and 1 both mean once; -1 is endless; below -1 is logged and counts as 1).
    /// Punches, shakes, paths and RotateTo loop Incremental as Restart.
    TweenRef SetLoops(int count, LoopType type = LoopType::Restart);
    /// The end value is an offset from the start value (ignored by punches, shakes, paths, RotateTo and
    /// sequences).
    TweenRef SetRelative(bool relative = true);
    /// A string id for Tweens::Kill and IsTweening. Any other live tween with the same id is killed, without
    /// completing. Empty clears the id.
    TweenRef SetId(std::string id);
    /// True: driven by unscaled time, free of the time scale.
    TweenRef SetUpdate(bool independentOfTimeScale);
    /// False keeps the tween alive (complete, not playing) after it completes, for Restart.
    TweenRef SetAutoKill(bool autoKill);
    /// Once, when the tween starts (after its delay), after the start value is taken.
    TweenRef OnStart(TweenCallback callback);
    /// Every time the tween shows a new value.
    TweenRef OnUpdate(TweenCallback callback);
    /// At the end of every cycle.
    TweenRef OnStepComplete(TweenCallback callback);
    /// Once, when the last cycle ends (or on Complete).
    TweenRef OnComplete(TweenCallback callback);
    /// When the tween is killed (also by auto-kill after completing), not when its target is gone.
    TweenRef OnKill(TweenCallback callback);

    // Control. On a killed tween these do nothing; on a tween inside a sequence only Kill acts.
    void Pause();
    void Play();
    /// Back to the start (the start value is shown now), the delay again, and plays.
    void Restart();
    /// Back to the start (the start value is shown now) and paused.
    void Rewind();
    /// Ends the tween; values stay where they are unless `complete`, which jumps to the end first and fires
    /// OnComplete. Fires OnKill.
    void Kill(bool complete = false);
    /// Jumps to the end (of the current cycle when endless) and fires OnComplete; auto-kill applies.
    void Complete();

    // State.
    /// Alive: not killed.
    bool IsActive() const { return !killed_; }
    /// Alive, not paused and not complete.
    bool IsPlaying() const;
    bool IsComplete() const { return complete_; }
    /// True once added to a sequence, which then drives it.
    bool IsNested() const { return nested_; }
    const std::string& id() const;
    /// The object the tween's lifetime is tied to, or null (none, or gone).
    Object* target() const { return target_.Get(); }
    /// Seconds played, excluding the delay; with loops, across all cycles, else within the current one.
    float Elapsed(bool includeLoops = true) const;
    /// Seconds of one cycle, or of all of them with `includeLoops` (infinity when endless).
    float Duration(bool includeLoops = true) const;
    float Delay() const { return static_cast<float>(delay_); }
    /// -1 when endless.
    int Loops() const { return loops_; }

  protected:
    Tween(float duration, Ref<Object> target);

    /// Takes the start values; called once, when the tween starts.
    virtual void Startup() {}
    /// Shows the state at `to` seconds (across loops, excluding the delay); `from` is the last shown.
    /// `silent` skips nested callbacks (jumps made by Complete, Restart and Rewind).
    virtual void Render(double from, double to, bool silent) = 0;
    /// Cycle at `pos`, with the end of the last cycle belonging to it.
    void CycleAt(double pos, int& cycle, double& local) const;
    /// Eased progress at `pos` and the number of whole changes an Incremental loop adds there.
    void ProgressAt(double pos, float& eased, float& increments) const;
    /// Reports the exception being handled (call inside a catch) and ends the tween silently.
    void Fail(const char* what);
    /// Called once when the tween is killed, in any way.
    virtual void Killed() {}
    /// Drops the closures of a dead tween (none of them is running), so that a callback holding its own
    /// tween's handle does not keep it alive.
    virtual void Release() {}
    bool Finite() const { return loops_ >= 0; }
    double Total() const;

    double duration_ = 0;
    double delay_ = 0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    Ease ease_ = Ease::OutQuad;
    float easeParam_ = 0;
    bool hasEaseParam_ = false;
    bool relative_ = false;
    /// Whole changes added by an enclosing Incremental sequence.
    float cycleOffset_ = 0;

  private:
    friend class Tweens;
    friend class TweenSequence;
    TweenRef Self() { return shared_from_this(); }
    bool CheckTarget();
    void KillInternal(bool notify);
    void DoStartup(bool notify);
    /// Shows position `to`; true when that is the end of the last cycle.
    bool GoTo(double to, bool silent);
    void Finish(bool notify);
    void FrameUpdate(double dt);
    void Fire(const TweenCallback& callback, const char* what);
    /// Whole cycles that a nested tween moves its value by (for Incremental sequences).
    float NetCycles() const;

    // Rarely set, so kept apart: a plain tween stays small for the per-frame pass over all of them.
    struct Extras {
        std::string id;
        TweenCallback onStart, onUpdate, onStepComplete, onComplete, onKill;
        std::weak_ptr<Tween> parent;
    };
    Extras& Ext();
    void Notify(TweenCallback Extras::*which, const char* what);
    TweenRef Parent() const;
    void Drop();

    double position_ = 0;
    double delayElapsed_ = 0;
    Ref<Object> target_;
    std::unique_ptr<Extras> extras_;
    bool hasTarget_ = false;
    bool independent_ = false;
    bool autoKill_ = true;
    bool playing_ = true;
    bool visited_ = false;  // had its first tween phase
    bool started_ = false;  // start values taken
    bool complete_ = false;
    bool killed_ = false;
    bool nested_ = false;
};

// [SECTION] TweenSequence --------------------------------------------------------------------------------

/// Tweens and callbacks placed on one timeline and driven together. Its duration is the end of the last item.
/// A tween added to it is driven by the sequence only: its own delay and loops (endless counts as once) are
/// part of its place, its pause state and time-scale option are ignored. Nested tweens take their start
/// values when the timeline first reaches them. Callbacks fire whenever playback crosses them (also
/// backwards in a Yoyo cycle), not on jumps (Complete, Restart, Rewind). Incremental loops move each nested
/// tween on by its own change every cycle (a nested sequence loops as Restart there). Items can be added
/// only before the sequence's first tween phase.
class TweenSequence final : public Tween {
  public:
    /// Adds `tween` at the end of the timeline.
    SequenceRef Append(TweenRef tween);
    /// Adds `tween` at the start of the item added last.
    SequenceRef Join(TweenRef tween);
    /// Adds `tween` at `atSeconds` from the timeline's start.
    SequenceRef Insert(float atSeconds, TweenRef tween);
    SequenceRef AppendCallback(TweenCallback callback);
    SequenceRef InsertCallback(float atSeconds, TweenCallback callback);
    /// Adds `seconds` of nothing at the end.
    SequenceRef AppendInterval(float seconds);
    /// Moves everything later by `seconds`.
    SequenceRef PrependInterval(float seconds);

    // The options, returning the sequence.
    SequenceRef SetEase(Ease ease);
    SequenceRef SetEase(Ease ease, float param);
    SequenceRef SetDelay(float seconds);
    SequenceRef SetLoops(int count, LoopType type = LoopType::Restart);
    SequenceRef SetId(std::string id);
    SequenceRef SetUpdate(bool independentOfTimeScale);
    SequenceRef SetAutoKill(bool autoKill);
    SequenceRef OnStart(TweenCallback callback);
    SequenceRef OnUpdate(TweenCallback callback);
    SequenceRef OnStepComplete(TweenCallback callback);
    SequenceRef OnComplete(TweenCallback callback);
    SequenceRef OnKill(TweenCallback callback);

    TweenSequence();  // made by Tweens::Sequence

  protected:
    void Render(double from, double to, bool silent) override;
    void Killed() override;
    void Release() override;

  private:
    struct Item {
        double start = 0;
        double span = 0;  // 0 for callbacks
        TweenRef tween;   // null for callbacks
        TweenCallback callback;
        bool reached = false;  // the timeline has reached the tween since the last re-arm
        double local = 0;      // last time shown to the tween, from its start
    };
    SequenceRef SelfSeq() { return std::static_pointer_cast<TweenSequence>(shared_from_this()); }
    bool Accepts(const TweenRef& tween, const char* what);
    void Place(Item item);
    double TimelineAt(int cycle, double local) const;
    void Seek(double timeline, bool silent);
    void ShowItem(Item& item, double local, bool silent);
    void RewindItems();
    void EnterCycle(int cycle);

    std::vector<Item> items_;
    double lastStart_ = 0;
    double timeline_ = 0;       // sequence time shown, within a cycle
    int cycle_ = 0;             // cycle shown
    bool includeStart_ = true;  // callbacks at the current time have not fired yet
};

// [SECTION] Tweens ---------------------------------------------------------------------------------------

/// Creation, shortcuts, kill and query. Tweens on a transform take it as their target; a null transform or
/// getter is logged and answered with a tween that is already dead (options and control calls on it do
/// nothing). Durations in seconds (negative is logged and counts as 0), positions in world units unless
/// "local", angles in degrees.
class Tweens {
  public:
    /// Drives `getter`'s value to `end` through `setter`. With a target, the tween ends silently once the
    /// target is gone. The getter is called once, when the tween starts.
    static TweenRef To(std::function<float()> getter, std::function<void(float)> setter, float end,
                       float duration, Ref<Object> target = {});
    static TweenRef To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
                       float duration, Ref<Object> target = {});
    static TweenRef To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                       float duration, Ref<Object> target = {});
    static TweenRef To(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                       float duration, Ref<Object> target = {});
    /// An empty sequence, playing (or not, see SetDefaultAutoPlay).
    static SequenceRef Sequence();

    // Transform shortcuts.
    static TweenRef Move(Transform* t, Vector3 end, float duration);
    static TweenRef MoveLocal(Transform* t, Vector3 end, float duration);
    /// World x (or y) only; the other coordinates stay free for other tweens.
    static TweenRef MoveX(Transform* t, float end, float duration);
    static TweenRef MoveY(Transform* t, float end, float duration);
    static TweenRef LocalMoveX(Transform* t, float end, float duration);
    static TweenRef LocalMoveY(Transform* t, float end, float duration);
    /// Local move to the local point under `worldEnd` (taken at the start), every value rounded to whole
    /// units.
    static TweenRef LocalMoveSnapped(Transform* t, Vector3 worldEnd, float duration);
    /// Local scale.
    static TweenRef Scale(Transform* t, Vector3 end, float duration);
    static TweenRef Scale(Transform* t, float end, float duration);
    /// World rotation to Euler angles, each by the shortest way (relative: by the given angles, any size).
    static TweenRef Rotate(Transform* t, Vector3 endEuler, float duration);
    static TweenRef LocalRotate(Transform* t, Vector3 endEuler, float duration);
    /// Rotation about z to `degrees`, the shortest way; `space` Self turns the local rotation.
    static TweenRef RotateZ(Transform* t, float degrees, float duration, Space space = Space::World);
    /// Rotation about z by `degrees` from the start, any size (720 turns twice).
    static TweenRef RotateZBy(Transform* t, float degrees, float duration, Space space = Space::World);
    /// World rotation to `end` along the shortest arc.
    static TweenRef RotateTo(Transform* t, Quaternion end, float duration);
    /// World move along a Catmull-Rom curve from the start position through `points`, at even speed.
    static TweenRef Path(Transform* t, std::vector<Vector3> points, float duration);
    /// Local scale pushed by `punch` and sprung back: `vibrato` swings, `elasticity` (0..1) how far past the
    /// start they go. Ends exactly at the start value.
    static TweenRef PunchScale(Transform* t, Vector3 punch, float duration, int vibrato = 10,
                               float elasticity = 1);
    /// Local rotation by Euler `punch`.
    static TweenRef PunchRotation(Transform* t, Vector3 punch, float duration, int vibrato = 10,
                                  float elasticity = 1);
    /// Local position.
    static TweenRef PunchPosition(Transform* t, Vector3 punch, float duration, int vibrato = 10,
                                  float elasticity = 1);
    /// Local position shaken by up to `strength` per axis: about vibrato*duration random kicks (from
    /// engine::Random, drawn here), each turned 180 +- `randomness` degrees from the last, dying down with
    /// `fadeOut`. `snapping` rounds the offsets to whole units. Ends exactly at the start value. A scalar
    /// strength shakes x and y.
    static TweenRef ShakePosition(Transform* t, float duration, float strength = 1, int vibrato = 10,
                                  float randomness = 90, bool snapping = false, bool fadeOut = true);
    static TweenRef ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato = 10,
                                  float randomness = 90, bool snapping = false, bool fadeOut = true);
    /// Local rotation (degrees); a scalar strength shakes about z.
    static TweenRef ShakeRotation(Transform* t, float duration, float strength = 90, int vibrato = 10,
                                  float randomness = 90, bool snapping = false, bool fadeOut = true);
    static TweenRef ShakeRotation(Transform* t, float duration, Vector3 strength, int vibrato = 10,
                                  float randomness = 90, bool snapping = false, bool fadeOut = true);
    /// Local scale; a scalar strength shakes x and y.
    static TweenRef ShakeScale(Transform* t, float duration, float strength = 1, int vibrato = 10,
                               float randomness = 90, bool snapping = false, bool fadeOut = true);
    static TweenRef ShakeScale(Transform* t, float duration, Vector3 strength, int vibrato = 10,
                               float randomness = 90, bool snapping = false, bool fadeOut = true);

    // Kill and query. These see top-level tweens and sequences, not tweens inside a sequence.
    /// Kills every live tween with this id; values stay unless `complete`. Returns how many.
    static int Kill(std::string_view id, bool complete = false);
    /// Kills every live tween whose target is `target`. Returns how many.
    static int Kill(const Object* target, bool complete = false);
    static int KillAll(bool complete = false);
    /// A live tween with this id exists (and plays, with `alsoPlaying`).
    static bool IsTweening(std::string_view id, bool alsoPlaying = false);
    static bool IsTweening(const Object* target, bool alsoPlaying = false);
    /// Live top-level tweens and sequences.
    static int ActiveCount();
    /// Whether tweens made from now on play at once (true at the start of a run); else they wait for Play.
    static void SetDefaultAutoPlay(bool autoPlay);

    /// Advances every playing tween by `deltaTime` (or `unscaledDeltaTime` for those free of the time
    /// scale), seconds. The frame loop calls this once a frame in the TweensAnimators phase.
    static void Update(float deltaTime, float unscaledDeltaTime);

  private:
    static TweenRef Register(TweenRef tween);
    /// Logs `why` and answers a tween that is already dead.
    static TweenRef Dead(std::string_view why);
    static void ResetRun();
    static const bool registered_;
};

}  // namespace engine
