// The Animator: a controller's parameters and current state on one object.
#include <algorithm>
#include <cmath>

#include "engine/anim/anim.h"
#include "engine/debug/debug.h"

namespace engine {

namespace {
// Runs a one-layer state machine. Bind copies the controller's parameters into rt_ and picks the
// first state; the setters write to those copies. Each Advance applies a queued Play or else takes
// at most one transition, then moves the state's time and hands the covered stretch to
// PlayClipSpan. Public calls bind lazily through EnsureBound, so a newly assigned controller takes
// effect at the next call. rt_.serial changes on every bind and state entry, which lets a running
// event sweep see that its state is over.
constexpr double kSlack = 1e-5;  // as the clip sweep's: an exit time due this close counts as reached
constexpr std::string_view kLayerPrefix = "Base Layer.";

const char* TypeName(AnimatorControllerParameterType t) {
    switch (t) {
        case AnimatorControllerParameterType::Float:
            return "Float";
        case AnimatorControllerParameterType::Int:
            return "Int";
        case AnimatorControllerParameterType::Bool:
            return "Bool";
        case AnimatorControllerParameterType::Trigger:
            return "Trigger";
    }
    return "?";
}
}  // namespace

// AnimatorController ------------------------------------------------------------------------------------

void AnimatorController::AddTrigger(std::string parameterName) {
    // Names are not checked here; on a duplicate, Bind keeps the first. Parameters added after an
    // Animator has bound reach it only with its next Bind.
    parameters.push_back({std::move(parameterName), AnimatorControllerParameterType::Trigger});
}

void AnimatorController::AddBool(std::string parameterName, bool defaultValue) {
    AnimatorControllerParameter p{std::move(parameterName), AnimatorControllerParameterType::Bool};
    p.defaultBool = defaultValue;
    parameters.push_back(std::move(p));
}

void AnimatorController::AddInt(std::string parameterName, int defaultValue) {
    AnimatorControllerParameter p{std::move(parameterName), AnimatorControllerParameterType::Int};
    p.defaultInt = defaultValue;
    parameters.push_back(std::move(p));
}

void AnimatorController::AddFloat(std::string parameterName, float defaultValue) {
    AnimatorControllerParameter p{std::move(parameterName), AnimatorControllerParameterType::Float};
    p.defaultFloat = defaultValue;
    parameters.push_back(std::move(p));
}

AnimatorState& AnimatorController::AddState(std::string stateName, std::shared_ptr<AnimationClip> clip,
                                            float speed) {
    AnimatorState s;
    s.name = std::move(stateName);
    s.clip = std::move(clip);
    s.speed = speed;
    states.push_back(std::move(s));
    return states.back();
}

// Without a clip, length and loop are taken from the state itself, so exit times work on it as on
// a state with a clip.
AnimatorState& AnimatorController::AddEmptyState(std::string stateName, float length, bool loop) {
    AnimatorState& s = AddState(std::move(stateName), nullptr);
    s.length = length;
    s.loop = loop;
    return s;
}

// States are named, not pointed to, so they may be added later; Bind warns about names it cannot
// find. Order is priority: within a pass, Advance takes the first transition that passes.
AnimatorStateTransition& AnimatorController::AddTransition(std::string from, std::string to,
                                                           std::vector<AnimatorCondition> conditions) {
    AnimatorStateTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions = std::move(conditions);
    transitions.push_back(std::move(t));
    return transitions.back();
}

AnimatorStateTransition& AnimatorController::AddAnyStateTransition(
    std::string to, std::vector<AnimatorCondition> conditions) {
    AnimatorStateTransition& t = AddTransition({}, std::move(to), std::move(conditions));
    t.fromAnyState = true;
    return t;
}

const AnimatorState* AnimatorController::FindState(std::string_view stateName) const {
    for (const AnimatorState& s : states)
        if (s.name == stateName) return &s;
    return nullptr;
}

// An info without a state has an empty name and matches nothing, not even "". A state "Run"
// answers to "Run" and to "Base Layer.Run".
bool AnimatorStateInfo::IsName(std::string_view stateName) const {
    if (name.empty()) return false;
    if (stateName == name) return true;
    return stateName.size() == kLayerPrefix.size() + name.size() && stateName.starts_with(kLayerPrefix) &&
           stateName.substr(kLayerPrefix.size()) == name;
}

// Binding -------------------------------------------------------------------------------------------------

void Animator::WarnOnce(const std::string& key, const std::string& text) const {
    // The set outlives Bind, so rebinding the same controller does not repeat its warnings.
    if (rt_.warned.insert(key).second) Debug::LogWarning("Animator on '" + name() + "': " + text);
}

void Animator::EnsureBound() const {
    // Compares pointers only: edits inside the same controller object go unnoticed until Rebind.
    if (rt_.bound != runtimeAnimatorController) Bind();
}

// Resets all playback before looking at the controller, so a null one leaves no parameters and
// state -1, meaning none. A queued Play is dropped too, as it named a state of the previous
// binding. The checks on transitions only warn; Advance skips the bad ones by itself.
void Animator::Bind() const {
    rt_.bound = runtimeAnimatorController;
    rt_.params.clear();
    rt_.state = -1;
    rt_.time = 0;
    rt_.fresh = true;
    rt_.hasSpan = false;
    rt_.pendingPlay = false;
    ++rt_.serial;
    const AnimatorController* c = rt_.bound.get();
    if (!c) return;
    for (const AnimatorControllerParameter& p : c->parameters) {
        // Keeps names unique in rt_.params, which the lookups by name rely on.
        if (std::any_of(rt_.params.begin(), rt_.params.end(),
                        [&](const Param& q) { return q.name == p.name; })) {
            WarnOnce("dup:" + p.name,
                     "controller '" + c->name + "' has parameter '" + p.name + "' twice; the first counts");
            continue;
        }
        rt_.params.push_back({p.name, p.type, p.defaultFloat, p.defaultInt, p.defaultBool});
    }
    for (const AnimatorStateTransition& t : c->transitions) {
        if (!t.fromAnyState && !c->FindState(t.from))
            WarnOnce("from:" + t.from,
                     "controller '" + c->name + "' has a transition from unknown state '" + t.from + "'");
        if (!c->FindState(t.to))
            WarnOnce("to:" + t.to, "controller '" + c->name + "' has a transition to unknown state '" + t.to +
                                       "'; it is never taken");
        if (!t.hasExitTime && t.conditions.empty())
            WarnOnce("bare:" + t.from + ">" + t.to,
                     "controller '" + c->name + "': the transition " +
                         (t.fromAnyState ? "from any state" : "from '" + t.from + "'") + " to '" + t.to +
                         "' has neither conditions nor exit time; it is never taken");
    }
    if (c->states.empty()) {
        WarnOnce("nostates", "controller '" + c->name + "' has no states");
        return;
    }
    // With no default state named, the first one added is the start.
    int index = 0;
    if (!c->defaultState.empty()) {
        index = FindStateIndex(c->defaultState);
        if (index < 0) {
            WarnOnce("default:" + c->defaultState, "controller '" + c->name +
                                                       "' has unknown default state '" + c->defaultState +
                                                       "'; using '" + c->states[0].name + "'");
            index = 0;
        }
    }
    rt_.state = index;
}

int Animator::FindStateIndex(std::string_view stateName) const {
    const AnimatorController* c = rt_.bound.get();
    if (!c) return -1;
    for (size_t i = 0; i < c->states.size(); ++i)
        if (c->states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// Needs a bound controller and a valid index. The result is in seconds before any speed is
// applied; a clip's length goes before the state's own, and a negative one counts as 0.
double Animator::StateLength(int index) const {
    const AnimatorState& s = rt_.bound->states[static_cast<size_t>(index)];
    return std::max(0.0f, s.clip ? s.clip->length : s.length);
}

// Null (logged once) for a missing controller, an unknown name or another type; nothing is
// converted, so SetInteger on a Float changes nothing. The pointer leads into rt_.params and is
// good only until the next Bind.
Animator::Param* Animator::FindParam(std::string_view paramName, AnimatorControllerParameterType type,
                                     const char* what) const {
    EnsureBound();
    if (!rt_.bound) {
        WarnOnce("nocontroller",
                 std::string(what) + " '" + std::string(paramName) + "' without a controller");
        return nullptr;
    }
    for (Param& p : rt_.params) {
        if (p.name != paramName) continue;
        if (p.type != type) {
            WarnOnce("type:" + p.name,
                     std::string(what) + " on parameter '" + p.name + "', which is a " + TypeName(p.type));
            return nullptr;
        }
        return &p;
    }
    WarnOnce("param:" + std::string(paramName), "parameter '" + std::string(paramName) + "' does not exist");
    return nullptr;
}

// Parameters ----------------------------------------------------------------------------------------------

void Animator::SetTrigger(std::string_view n) {
    if (Param* p = FindParam(n, AnimatorControllerParameterType::Trigger, "SetTrigger")) p->b = true;
}

void Animator::ResetTrigger(std::string_view n) {
    if (Param* p = FindParam(n, AnimatorControllerParameterType::Trigger, "ResetTrigger")) p->b = false;
}

void Animator::SetBool(std::string_view n, bool value) {
    // Scenes use one name as a trigger and as a flag: a bool write on a trigger sets or clears it.
    EnsureBound();
    // Triggers are looked for first because FindParam would reject them as the wrong type.
    for (Param& p : rt_.params)
        if (p.name == n && p.type == AnimatorControllerParameterType::Trigger) {
            p.b = value;
            return;
        }
    if (Param* p = FindParam(n, AnimatorControllerParameterType::Bool, "SetBool")) p->b = value;
}

// Unlike SetBool, this makes no exception for triggers: reading one is logged and gives false.
bool Animator::GetBool(std::string_view n) const {
    Param* p = FindParam(n, AnimatorControllerParameterType::Bool, "GetBool");
    return p ? p->b : false;
}

void Animator::SetInteger(std::string_view n, int value) {
    if (Param* p = FindParam(n, AnimatorControllerParameterType::Int, "SetInteger")) p->i = value;
}

int Animator::GetInteger(std::string_view n) const {
    Param* p = FindParam(n, AnimatorControllerParameterType::Int, "GetInteger");
    return p ? p->i : 0;
}

void Animator::SetFloat(std::string_view n, float value) {
    if (Param* p = FindParam(n, AnimatorControllerParameterType::Float, "SetFloat")) p->f = value;
}

float Animator::GetFloat(std::string_view n) const {
    Param* p = FindParam(n, AnimatorControllerParameterType::Float, "GetFloat");
    return p ? p->f : 0.0f;
}

// States --------------------------------------------------------------------------------------------------

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    EnsureBound();
    if (layer != 0 && layer != -1) {
        WarnOnce("layer:" + std::to_string(layer), "Play: only layer 0 exists, not " + std::to_string(layer));
        return;
    }
    if (!rt_.bound) {
        WarnOnce("nocontroller", "Play '" + std::string(stateName) + "' without a controller");
        return;
    }
    if (FindStateIndex(stateName) < 0) {
        WarnOnce("state:" + std::string(stateName),
                 "Play: state '" + std::string(stateName) + "' does not exist");
        return;
    }
    // The finite check also catches NaN, which would pass the comparison with 0 and spoil the
    // state's time for good.
    if (!std::isfinite(normalizedTime) || normalizedTime < 0) {
        WarnOnce("playtime", "Play: normalised time " + std::to_string(normalizedTime) + " taken as 0");
        normalizedTime = 0;
    }
    rt_.pendingPlay = true;
    rt_.playState = std::string(stateName);
    rt_.playNormalizedTime = normalizedTime;
}

void Animator::CrossFade(std::string_view stateName, float durationSeconds, int layer, float normalizedTime) {
    Play(stateName, layer, normalizedTime);
}

// Binds even when the controller is unchanged: parameters return to their defaults and the start
// state is entered anew.
void Animator::Rebind() {
    Bind();
}

bool Animator::HasState(int layer, std::string_view stateName) const {
    EnsureBound();
    return (layer == 0 || layer == -1) && FindStateIndex(stateName) >= 0;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    EnsureBound();
    AnimatorStateInfo info;
    // Stricter than Play and HasState, which also accept -1. The empty info returned matches no
    // name.
    if (layer != 0) {
        WarnOnce("layer:" + std::to_string(layer),
                 "GetCurrentAnimatorStateInfo: only layer 0 exists, not " + std::to_string(layer));
        return info;
    }
    if (!rt_.bound || rt_.state < 0) return info;
    const AnimatorState& s = rt_.bound->states[static_cast<size_t>(rt_.state)];
    double len = StateLength(rt_.state);
    float stateSpeed = std::max(0.0f, s.speed);
    info.name = s.name;
    info.tag = s.tag;
    info.speed = s.speed;
    info.loop = s.clip ? s.clip->loop : s.loop;
    // Seconds one pass takes at the state's speed: a 2 s clip at speed 2 gives 1. At speed 0 the
    // plain length stands in, avoiding a division by zero. The component's own speed is left out.
    info.length = static_cast<float>(stateSpeed > 0 ? len / stateSpeed : len);
    // Counts whole cycles too: 3 s into a 2 s state is 1.5, looping or not. A state of no length
    // reads 0 until its first update and 1 after it.
    if (len > 0)
        info.normalizedTime = static_cast<float>(rt_.time / len);
    else
        info.normalizedTime = rt_.fresh ? 0.0f : 1.0f;
    return info;
}

// Dropping the span keeps the old state's last stretch from triggering the new one's exit times.
// fresh makes the next sweep include its starting point, so an event exactly at `time` fires.
void Animator::EnterState(int index, double time) {
    rt_.state = index;
    rt_.time = time;
    rt_.fresh = true;
    rt_.hasSpan = false;
    ++rt_.serial;
}

// If and IfNot fit Bool and Trigger, the comparisons fit Float and Int. A mismatch breaks out of
// the switch to the warning and counts as not met, as does an unknown parameter. Reading a trigger
// does not clear it; Advance does that for the transition it takes.
bool Animator::ConditionHolds(const AnimatorCondition& c) const {
    const Param* p = nullptr;
    for (const Param& q : rt_.params)
        if (q.name == c.parameter) p = &q;
    if (!p) {
        WarnOnce("param:" + c.parameter,
                 "a condition uses parameter '" + c.parameter + "', which does not exist");
        return false;
    }
    using T = AnimatorControllerParameterType;
    using M = AnimatorConditionMode;
    double value = p->type == T::Float ? p->f : p->type == T::Int ? p->i : p->b ? 1 : 0;
    bool numeric = p->type == T::Float || p->type == T::Int;
    switch (c.mode) {
        case M::If:
            if (!numeric) return p->b;
            break;
        case M::IfNot:
            if (!numeric) return !p->b;
            break;
        case M::Greater:
            if (numeric) return value > c.threshold;
            break;
        case M::Less:
            if (numeric) return value < c.threshold;
            break;
        case M::Equals:
            if (numeric) return value == c.threshold;
            break;
        case M::NotEqual:
            if (numeric) return value != c.threshold;
            break;
    }
    WarnOnce("mode:" + c.parameter, "a condition on parameter '" + c.parameter + "' (" + TypeName(p->type) +
                                        ") uses a comparison that does not fit its type");
    return false;
}

// Tests the exit time first, then requires every condition. Advance calls this before moving time,
// so the exit time is judged by where the previous Advance ended. One with an exit time and no
// conditions passes on time alone.
bool Animator::TransitionPasses(const AnimatorStateTransition& t) const {
    if (!t.hasExitTime && t.conditions.empty()) return false;
    if (t.hasExitTime) {
        double len = StateLength(rt_.state);
        const AnimatorState& s = rt_.bound->states[static_cast<size_t>(rt_.state)];
        bool loop = s.clip ? s.clip->loop : s.loop;
        double exitAt = std::max(0.0f, t.exitTime) * len;
        if (len <= 0) {
            if (rt_.fresh) return false;  // an instant state ends at its first update
        } else if (loop && t.exitTime < 1) {
            // Reached at exitTime of some cycle during the last advance.
            if (!rt_.hasSpan) return false;
            // Finds the latest cycle whose exit point is not after the end of the span, then asks
            // whether it lies past the start. With length 2, exit time 0.75 and a span of 3.4 to
            // 3.6, k is floor(2.1 / 2) = 1 and the point 3.5 is inside. For 3.6 to 3.8 it is 3.5
            // again, now before the start, so it fails. Both ends shift by kSlack, so neighbouring
            // spans do not both claim a point.
            double hi = rt_.lastTo + kSlack;
            double k = std::floor((hi - exitAt) / len);
            if (k < 0 || k * len + exitAt <= rt_.lastFrom + kSlack) return false;
        } else if (rt_.time + kSlack < exitAt) {
            return false;
        }
    }
    for (const AnimatorCondition& c : t.conditions)
        if (!ConditionHolds(c)) return false;
    return true;
}

// Update --------------------------------------------------------------------------------------------------

void Animator::Advance(float deltaTime) {
    EnsureBound();
    if (!rt_.bound || rt_.state < 0) return;
    std::shared_ptr<AnimatorController> hold = rt_.bound;  // an event handler may rebind
    const AnimatorController& c = *hold;

    // A queued Play goes before transitions: none is tested in this Advance, and triggers stay
    // set.
    if (rt_.pendingPlay) {
        rt_.pendingPlay = false;
        int index = FindStateIndex(rt_.playState);
        // Turns a fraction of the state into seconds: 0.5 of a 2 s state starts at 1.
        if (index >= 0) EnterState(index, rt_.playNormalizedTime * StateLength(index));
    } else {
        const std::string& current = c.states[static_cast<size_t>(rt_.state)].name;
        const AnimatorStateTransition* taken = nullptr;
        // Transitions from any state are tried first, then those from the current one, each in the
        // order added.
        for (int pass = 0; pass < 2 && !taken; ++pass) {
            for (const AnimatorStateTransition& t : c.transitions) {
                if (pass == 0 ? !t.fromAnyState : (t.fromAnyState || t.from != current)) continue;
                // Without this, a condition that stays true would re-enter the state every frame
                // and hold it at its start.
                if (t.fromAnyState && !t.canTransitionToSelf && t.to == current) continue;
                if (FindStateIndex(t.to) < 0 || !TransitionPasses(t)) continue;
                taken = &t;
                break;
            }
        }
        if (taken) {
            // Only the taken transition's triggers are used up; other triggers stay set, and Bool
            // parameters are not touched.
            for (const AnimatorCondition& cond : taken->conditions)
                for (Param& p : rt_.params)
                    if (p.name == cond.parameter && p.type == AnimatorControllerParameterType::Trigger)
                        p.b = false;
            // Time past the exit point is not carried over. As one transition is taken per
            // Advance, a chain of instant states needs a frame for each.
            EnterState(FindStateIndex(taken->to), 0);
        }
    }

    // Read again by index, since the state may just have changed; a new state already advances in
    // this same call.
    const AnimatorState& s = c.states[static_cast<size_t>(rt_.state)];
    if (speed < 0) WarnOnce("speed", "negative speed " + std::to_string(speed) + " counts as 0");
    if (s.speed < 0) WarnOnce("speed:" + s.name, "state '" + s.name + "' has a negative speed; counts as 0");
    // Both speeds multiply: 0.02 s at component speed 2 and state speed 0.5 moves 0.02 s. Either
    // at 0 or below holds the state still.
    double step = static_cast<double>(deltaTime) * std::max(0.0f, speed) * std::max(0.0f, s.speed);
    double from = rt_.time;
    bool includeFrom = rt_.fresh;
    rt_.time += step;
    // Recorded before the return for states without a clip, whose looping exit times need the span
    // as well.
    rt_.lastFrom = from;
    rt_.lastTo = rt_.time;
    rt_.hasSpan = true;
    rt_.fresh = false;
    if (!s.clip) return;

    // Own reference, because a handler may put another clip into the state while this one is being
    // swept.
    std::shared_ptr<AnimationClip> clip = s.clip;
    Ref<Animator> self(this);
    uint64_t serial = rt_.serial;
    // The controller comparison catches a handler that assigns a new one: binding is lazy, so the
    // serial has not moved yet. A handler that calls Play only queues, so the remaining events of
    // this sweep still go out.
    auto stillValid = [&] {
        Animator* a = self.Get();
        return a && !a->IsPendingDestroy() && a->isActiveAndEnabled() && a->rt_.serial == serial &&
               a->runtimeAnimatorController == a->rt_.bound;
    };
    detail::PlayClipSpan(*clip, gameObject(), from, rt_.time, includeFrom, stillValid, rt_.warned);
}

void Animator::OnEnable() {
    // The reset happens on re-enabling, not on disabling, so state and parameters stay readable in
    // between. Parameters set while disabled are lost here unless keepAnimatorStateOnDisable is
    // on.
    if (rt_.wasDisabled && !keepAnimatorStateOnDisable) Bind();
    rt_.wasDisabled = false;
    detail::RegisterAnimated(this);
}

void Animator::OnDisable() {
    rt_.wasDisabled = true;
    detail::UnregisterAnimated(this);
}

}  // namespace engine
