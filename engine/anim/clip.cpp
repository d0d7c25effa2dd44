// Clips: curve sampling and the event sweep shared by Animator and Animation.
#include <algorithm>
#include <cmath>

#include "engine/anim/anim.h"
#include "engine/debug/debug.h"

namespace engine {

namespace {
// Frame times are floats summed in double; the sweep reaches this far ahead so that thirty frames of
// 1/60 s pass an event at 0.5 s even when the sum falls a hair short. The whole window shifts, so
// nothing fires twice.
constexpr double kSlack = 1e-5;
// A tiny looping clip under a long frame would otherwise send millions of events.
constexpr double kMaxCyclesPerSpan = 1000;
}  // namespace

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    auto hi = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    auto lo = hi - 1;
    float span = hi->time - lo->time;
    if (span <= 0) return hi->value;
    float u = (time - lo->time) / span;
    return lo->value + (hi->value - lo->value) * u;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    AnimationCurve c;
    c.keys = {{t0, v0}, {t1, v1}};
    if (t1 < t0) std::swap(c.keys[0], c.keys[1]);
    return c;
}

void AnimationClip::AddEvent(float time, std::string functionName, MessageArg arg) {
    float len = std::max(length, 0.0f);
    if (!(time >= 0 && time <= len)) {
        Debug::LogWarning("AnimationClip '" + name + "': event '" + functionName + "' at " +
                          std::to_string(time) + " s lies outside the clip's 0.." + std::to_string(len) +
                          " s; clamped");
        time = std::isnan(time) ? 0 : std::clamp(time, 0.0f, len);
    }
    events.push_back({time, std::move(functionName), std::move(arg)});
}

void AnimationClip::SetCurve(std::string childPath, std::string propertyName, AnimationCurve curve,
                             std::function<void(GameObject*, float)> setter) {
    std::stable_sort(curve.keys.begin(), curve.keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    curves.push_back({std::move(childPath), std::move(propertyName), std::move(curve), std::move(setter)});
}

namespace {
GameObject* ResolvePath(GameObject* root, const std::string& path) {
    if (path.empty()) return root;
    Transform* t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

void SampleCurves(const AnimationClip& clip, GameObject* root, float at, std::set<std::string>* warned) {
    for (const AnimationCurveBinding& b : clip.curves) {
        if (!b.setter) continue;
        GameObject* target = ResolvePath(root, b.childPath);
        if (!target) {
            std::string key = "path:" + clip.name + "/" + b.childPath;
            if (!warned || warned->insert(key).second)
                Debug::LogWarning("AnimationClip '" + clip.name + "': no child '" + b.childPath +
                                  "' under '" + root->name() + "' for property '" + b.propertyName + "'");
            continue;
        }
        b.setter(target, b.curve.Evaluate(at));
    }
}
}  // namespace

void AnimationClip::SampleAnimation(GameObject* root, float time) const {
    if (!root) {
        Debug::LogWarning("AnimationClip '" + name + "': SampleAnimation without an object");
        return;
    }
    SampleCurves(*this, root, time, nullptr);
}

namespace detail {

void PlayClipSpan(const AnimationClip& clip, GameObject* target, double from, double to, bool includeFrom,
                  const std::function<bool()>& stillValid, std::set<std::string>& warned) {
    const double len = std::max(0.0f, clip.length);
    const bool loop = clip.loop && len > 0;

    double at = len <= 0 ? 0 : loop ? std::fmod(to, len) : std::min(to, len);
    SampleCurves(clip, target, static_cast<float>(at), &warned);
    if (clip.events.empty() || !stillValid()) return;

    // Ordered by cycle, then by time in the cycle: an event at the end of one cycle goes before one at the
    // start of the next, and no float sum decides ties.
    struct Due {
        double cycle;
        double t;
        size_t index;
    };
    std::vector<Due> due;
    for (size_t i = 0; i < clip.events.size(); ++i) {
        double t = std::clamp(static_cast<double>(clip.events[i].time), 0.0, len);
        if (len <= 0) {
            // An instant clip passes all its points once, at its start.
            if (includeFrom) due.push_back({0, 0, i});
            continue;
        }
        if (!loop) {
            double lo = std::min(from, len), hi = std::min(to, len);
            bool after = includeFrom ? t >= lo : t > lo + kSlack;
            if (after && t <= hi + kSlack) due.push_back({0, t, i});
            continue;
        }
        // Occurrences at k * len + t for whole k >= 0 inside the window.
        double lo = includeFrom ? from : from + kSlack, hi = to + kSlack;
        double kFirst = std::max(0.0, std::ceil((lo - t) / len));
        if (!includeFrom && kFirst * len + t <= lo) kFirst += 1;
        double kLast = std::floor((hi - t) / len);
        kFirst = std::max(kFirst, kLast - kMaxCyclesPerSpan + 1);
        for (double k = kFirst; k <= kLast; k += 1) due.push_back({k, t, i});
    }
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
        return a.cycle != b.cycle ? a.cycle < b.cycle : a.t < b.t;
    });
    for (const Due& d : due) {
        const AnimationEvent& e = clip.events[d.index];
        target->SendMessage(e.functionName, e.arg);
        if (!stillValid()) return;
    }
}

}  // namespace detail

}  // namespace engine
