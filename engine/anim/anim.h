#pragma once
// Animator state machines and simple clip animation, built from data that scenes set up in code.
//
// [SECTION] Clips: length, loop flag, events sent by name, float curves with setters
// [SECTION] AnimatorController: parameters, states and transitions (shared data; layer 0 only)
// [SECTION] Animator: the state machine component
// [SECTION] Animation: the legacy component that plays clips by name
// [SECTION] Animators: the per-frame update
//
// Timing. Animators::Update runs once a frame in the TweensAnimators phase, after the tweens. Parameter
// changes (SetTrigger, SetBool, SetInteger, SetFloat, ResetTrigger) and Play are stored and act at the
// next animator update, so the state info read right after them is still the old state's. In one update
// an animator: applies a pending Play, or else takes at most one transition (any-state transitions
// first, then the current state's, each list in order; a trigger is consumed by the transition that uses
// it); then advances the current state by deltaTime x speed x state speed, samples the clip's curves at
// the new playhead and sends the events the playhead passed (each once per pass, again on every loop).
// Rebind acts at once. Only enabled components on active objects advance.
//
// Not modelled: blends (a transition's duration is taken as 0: the change is instant), layers other than
// 0, blend trees, sub-state machines, root motion, transition offsets and interruption.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/core.h"

namespace engine {

// [SECTION] Clips ---------------------------------------------------------------------------------------

/// A message sent to the animated object when the playhead passes `time`.
struct AnimationEvent {
    float time = 0;            ///< seconds from the clip's start, within [0, length]
    std::string functionName;  ///< sent with GameObject::SendMessage on the animated object
    MessageArg arg;
};

struct Keyframe {
    float time = 0;  ///< seconds from the clip's start
    float value = 0;
};

/// Keys in time order, linearly interpolated; constant before the first key and after the last.
struct AnimationCurve {
    std::vector<Keyframe> keys;
    /// 0 for a curve without keys.
    float Evaluate(float time) const;
    /// A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
};

/// A clip-driven float property of the animated object or of one of its descendants.
struct AnimationCurveBinding {
    std::string childPath;     ///< relative path of names ("Bar/Fill"); empty for the animated object
    std::string propertyName;  ///< for logs and look-ups only
    AnimationCurve curve;
    /// Writes the sampled value; called with the object at childPath each update while the clip plays.
    std::function<void(GameObject*, float)> setter;
};

/// Shared, immutable while playing; held by std::shared_ptr from states and Animation components.
class AnimationClip {
  public:
    std::string name;
    float length = 0;   ///< seconds; 0 makes an instant clip (curves at 0, events once)
    bool loop = false;  ///< a looping clip wraps and sends its events again on every cycle
    std::vector<AnimationEvent> events;
    std::vector<AnimationCurveBinding> curves;

    /// Adds an event; a time outside [0, length] is logged and clamped into it.
    void AddEvent(float time, std::string functionName, MessageArg arg = {});
    /// Adds a curve, sorting its keys by time.
    void SetCurve(std::string childPath, std::string propertyName, AnimationCurve curve,
                  std::function<void(GameObject*, float)> setter);
    /// Writes every curve at `time` seconds onto `root` and its descendants (no events).
    void SampleAnimation(GameObject* root, float time) const;
};

// [SECTION] AnimatorController ----------------------------------------------------------------------------

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Trigger;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

/// If: a bool is true or a trigger is set. IfNot: a bool is false. Greater, Less: an int or float
/// against the threshold. Equals, NotEqual: an int against the threshold.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  ///< may be null: the state then lasts `length`
    float length = 0;                     ///< seconds, used only without a clip
    bool loop = false;                    ///< used only without a clip
    float speed = 1;                      ///< playback rate of the state; negative counts as 0
    std::string tag;
};

struct AnimatorStateTransition {
    bool fromAnyState = false;  ///< from every state (then `from` is ignored)
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;  ///< all must hold
    /// With exit time the transition waits until the source state's normalised time reaches exitTime
    /// (on a looping state with exitTime < 1: at that point of every cycle).
    bool hasExitTime = false;
    float exitTime = 1;  ///< normalised: 1 is the end of the first pass
    float duration = 0;  ///< blends are not modelled: any duration changes state at once
    /// For any-state transitions: may re-enter the state that is already current.
    bool canTransitionToSelf = true;
};

/// The state machine's data, shared by every Animator that uses it. Animators read it when they first
/// use it (and on Rebind); change it before that.
class AnimatorController {
  public:
    std::string name;
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorState> states;
    std::string defaultState;  ///< empty: the first state
    std::vector<AnimatorStateTransition> transitions;

    void AddTrigger(std::string parameterName);
    void AddBool(std::string parameterName, bool defaultValue = false);
    void AddInt(std::string parameterName, int defaultValue = 0);
    void AddFloat(std::string parameterName, float defaultValue = 0);
    /// The returned reference lasts until the next AddState.
    AnimatorState& AddState(std::string stateName, std::shared_ptr<AnimationClip> clip, float speed = 1);
    /// A state without a clip that lasts `length` seconds.
    AnimatorState& AddEmptyState(std::string stateName, float length = 0, bool loop = false);
    /// The returned reference lasts until the next Add...Transition.
    AnimatorStateTransition& AddTransition(std::string from, std::string to,
                                           std::vector<AnimatorCondition> conditions = {});
    AnimatorStateTransition& AddAnyStateTransition(std::string to,
                                                   std::vector<AnimatorCondition> conditions = {});
    /// Null when there is no state of that name.
    const AnimatorState* FindState(std::string_view stateName) const;
};

// [SECTION] Animator --------------------------------------------------------------------------------------

enum class AnimatorUpdateMode {
    Normal,        ///< scaled time
    UnscaledTime,  ///< ignores the time scale (menus over a paused game)
};

/// What GetCurrentAnimatorStateInfo reports. A copy: it does not follow later updates.
struct AnimatorStateInfo {
    std::string name;  ///< empty when the animator has no controller or no states
    std::string tag;
    float length = 0;  ///< seconds of one pass: clip length / state speed (the plain length at speed 0)
    float normalizedTime = 0;  ///< passes so far: the integer part counts loops; past 1 once a clip ended
    float speed = 1;           ///< the state's speed
    bool loop = false;
    /// True for the state's name, also written "Base Layer.<name>".
    bool IsName(std::string_view stateName) const;
    bool IsTag(std::string_view stateTag) const { return tag == stateTag; }
};

/// Runs an AnimatorController on its object. Unknown parameter and state names, and parameters of the
/// wrong type, are logged once per name (per animator) and change nothing. A copy (Instantiate) keeps the
/// fields and starts fresh: default state, default parameter values.
class Animator : public Component {
  public:
    Animator() = default;
    Animator(const Animator&) = default;

    /// Shared controller; replacing it rebinds at the next use.
    std::shared_ptr<AnimatorController> runtimeAnimatorController;
    /// Playback rate of the whole animator; negative counts as 0.
    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    /// False: re-enabling (or re-activating) starts again from the default state and parameter values.
    bool keepAnimatorStateOnDisable = false;

    void SetTrigger(std::string_view parameterName);
    void ResetTrigger(std::string_view parameterName);
    /// On a trigger of that name it sets or clears the trigger.
    void SetBool(std::string_view parameterName, bool value);
    bool GetBool(std::string_view parameterName) const;
    void SetInteger(std::string_view parameterName, int value);
    int GetInteger(std::string_view parameterName) const;
    void SetFloat(std::string_view parameterName, float value);
    float GetFloat(std::string_view parameterName) const;

    /// Enters the state at the next update, at `normalizedTime` (0 is the start). Layer 0 or -1.
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0);
    /// Same as Play: blends are not modelled.
    void CrossFade(std::string_view stateName, float durationSeconds, int layer = 0,
                   float normalizedTime = 0);
    /// Now: back to the default state at its start and every parameter to its default; a pending Play
    /// is dropped. Re-reads the controller.
    void Rebind();

    /// The current state of layer 0 (other layers log once and report an empty info).
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    bool HasState(std::string_view stateName) const { return HasState(0, stateName); }
    bool HasState(int layer, std::string_view stateName) const;
    /// Always false: transitions are instant.
    bool IsInTransition(int layer) const { return false; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Param {
        std::string name;
        AnimatorControllerParameterType type;
        float f = 0;
        int i = 0;
        bool b = false;
    };
    /// Play-time state, which a copy does not carry.
    struct Runtime {
        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(const Runtime&) { return *this; }
        std::shared_ptr<AnimatorController> bound;  ///< controller the parameters were read from
        std::vector<Param> params;
        int state = -1;       ///< index into bound->states
        double time = 0;      ///< seconds into the state at its speed; grows past the clip's length
        bool fresh = true;    ///< no advance yet since entering: the start point still sends events
        double lastFrom = 0;  ///< the last advance's span, for exit times on looping states
        double lastTo = 0;
        bool hasSpan = false;
        uint64_t serial = 0;  ///< bumped on every state change and rebind
        bool pendingPlay = false;
        std::string playState;
        float playNormalizedTime = 0;
        bool wasDisabled = false;
        std::set<std::string> warned;
    };
    friend class Animators;
    void Advance(float deltaTime);
    void EnsureBound() const;
    void Bind() const;
    void EnterState(int index, double time);
    bool TransitionPasses(const AnimatorStateTransition& t) const;
    bool ConditionHolds(const AnimatorCondition& c) const;
    Param* FindParam(std::string_view name, AnimatorControllerParameterType type, const char* what) const;
    int FindStateIndex(std::string_view name) const;
    double StateLength(int index) const;
    void WarnOnce(const std::string& key, const std::string& text) const;

    mutable Runtime rt_;
};

// [SECTION] Animation -------------------------------------------------------------------------------------

/// Plays one clip at a time by name: curves and events as an Animator state would. A non-looping clip
/// stops at its end (its last values stay). Disabling the component stops and rewinds it; enabling it
/// plays the default clip when playAutomatically. A copy keeps the clips and starts stopped.
class Animation : public Component {
  public:
    Animation() = default;
    Animation(const Animation&) = default;

    /// The default clip, played by Play() and on enable. It counts as one of the clips by its name.
    std::shared_ptr<AnimationClip> clip;
    bool playAutomatically = true;

    /// Adds under the clip's own name, replacing a clip of that name.
    void AddClip(std::shared_ptr<AnimationClip> newClip);
    void AddClip(std::shared_ptr<AnimationClip> newClip, std::string clipName);
    /// Null for an unknown name.
    std::shared_ptr<AnimationClip> GetClip(std::string_view clipName) const;
    int GetClipCount() const { return static_cast<int>(clips_.size()); }

    /// Plays the default clip as Play(name) would; false (logged) without one.
    bool Play();
    /// Plays the named clip now, stopping any other. The clip already playing is not rewound.
    /// False (logged once per name) for an unknown name.
    bool Play(std::string_view clipName);
    /// Stops and rewinds; sampled values stay as they are.
    void Stop();
    bool IsPlaying(std::string_view clipName) const;
    bool isPlaying() const { return rt_.playing; }
    /// Seconds into the playing clip (wrapped for a looping one); 0 when stopped.
    float time() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Named {
        std::string name;
        std::shared_ptr<AnimationClip> clip;
    };
    struct Runtime {
        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(const Runtime&) { return *this; }
        std::shared_ptr<AnimationClip> current;
        std::string currentName;
        bool playing = false;
        double time = 0;
        bool fresh = true;
        uint64_t serial = 0;
        std::set<std::string> warned;
    };
    friend class Animators;
    void Advance(float deltaTime);
    std::shared_ptr<AnimationClip> Lookup(std::string_view clipName) const;
    void WarnOnce(const std::string& key, const std::string& text);

    std::vector<Named> clips_;
    Runtime rt_;
};

// [SECTION] Animators -------------------------------------------------------------------------------------

class Animators {
  public:
    /// Advances every enabled Animator and Animation on active objects by `deltaTime` scaled seconds
    /// (animators in UnscaledTime mode use Time::unscaledDeltaTime()), in the order they were enabled.
    /// The frame loop calls it once a frame in the TweensAnimators phase, after the tweens.
    static void Update(float deltaTime);
    /// Components currently registered for updates (enabled, not yet gone).
    static size_t Count();

  private:
    static void AdvanceOne(Component* c, float scaledDelta);
};

// ---------------------------------------------------------------------------------------------------------
// Details.

namespace detail {
/// Plays a clip span from `from` to `to` seconds (unbounded; wrapped or clamped here): samples the curves
/// at `to`, then sends the events passed, in time order. `includeFrom` also sends events at `from`.
/// Stops sending once `stillValid` answers false (a handler destroyed the object or changed state).
void PlayClipSpan(const AnimationClip& clip, GameObject* target, double from, double to, bool includeFrom,
                  const std::function<bool()>& stillValid, std::set<std::string>& warned);
/// Registry used by Animators::Update; components add themselves on enable and leave on disable.
void RegisterAnimated(Component* c);
void UnregisterAnimated(Component* c);
}  // namespace detail

}  // namespace engine
