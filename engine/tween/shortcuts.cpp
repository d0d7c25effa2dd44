// Value tweens (Tweens::To) and the transform shortcuts built on them.
#include <algorithm>
#include <cmath>

#include "engine/debug/debug.h"
#include "engine/time/random.h"
#include "engine/tween/tween.h"

namespace engine {
namespace {

// Arithmetic of the tweened value types.
template <class T>
struct Ops {
    // The general case needs a type with +, - and * float; other types need a specialization like
    // the one for Color.
    static T Add(T a, T b) { return a + b; }
    static T Sub(T a, T b) { return a - b; }
    static T Mul(T a, float s) { return a * s; }
};
template <>
struct Ops<Color> {
    // Works on all four channels, alpha included, without clamping, so an overshooting ease can
    // give values outside 0..1.
    static Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
    static Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
    static Color Mul(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }
};

float Round(float v) {
    // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(v);
}
Vector3 Round(Vector3 v) {
    return {Round(v.x), Round(v.y), Round(v.z)};
}

// A tween of one value between a start (read when it starts) and an end.
template <class T>
class Tweener final : public Tween {
  public:
    // Only stores the functions. The getter is first called in Startup, so changes made to the
    // value before the tween starts still count.
    Tweener(std::function<T()> get, std::function<void(T)> set, T end, float duration, Ref<Object> target)
        : Tween(duration, target), getter(std::move(get)), setter(std::move(set)), endParam(end) {}

    std::function<T()> getter;
    std::function<void(T)> setter;
    /// Turns the start value into the end value (shortest turns, points under a parent); absent: endParam.
    std::function<T(T)> resolveEnd;
    // The end value, or the distance to travel when the tween is relative. Progress tweens pass 1.
    T endParam{};
    /// Round every value shown to whole units.
    bool snap = false;
    /// A 0..1 progress drives a shape of its own (punch, shake, path): relative and incremental do not apply.
    bool progress = false;

  protected:
    void Startup() override {
        // Fixes start, end and change for the whole run. From 3 with endParam 5 the end is 5 and
        // the change 2; a relative tween ends at 8 with change 5. A relative tween does not use
        // resolveEnd.
        start_ = getter();
        if (progress)
            end_ = endParam;
        else if (relative_)
            end_ = Ops<T>::Add(start_, endParam);
        else
            end_ = resolveEnd ? resolveEnd(start_) : endParam;
        change_ = Ops<T>::Sub(end_, start_);
    }

    void Render(double, double to, bool) override {
        float eased, increments;
        // Splits the time into an eased position in the current cycle and the number of whole
        // changes already added by earlier cycles. Start 2, end 5, one increment and eased 0.5
        // give 2 + 3 * 1.5 = 6.5.
        ProgressAt(to, eased, increments);
        if (progress) increments = 0;
        T v;
        if (increments == 0 && eased == 1)
            v = end_;  // exact ends
        else if (increments == 0 && eased == 0)
            v = start_;
        else
            v = Ops<T>::Add(start_, Ops<T>::Mul(change_, increments + eased));
        // Resolved at compile time because Round exists only for these two types; snap has no
        // effect on Vector2 and Color.
        if constexpr (std::is_same_v<T, float> || std::is_same_v<T, Vector3>) {
            if (snap) v = Round(v);
        }
        // The setter is the caller's code, so whatever it throws is caught and handed to Fail.
        try {
            setter(v);
        } catch (...) {
            Fail("the setter");
        }
    }

    void Release() override {
        // Dropping the functions also frees what they captured, such as the shared start state of
        // punches and paths.
        getter = nullptr;
        setter = nullptr;
        resolveEnd = nullptr;
    }

  private:
    // Valid once Startup has run.
    T start_{}, end_{}, change_{};
};

template <class T>
std::shared_ptr<Tweener<T>> Make(std::function<T()> get, std::function<void(T)> set, T end, float duration,
                                 Ref<Object> target) {
    // Does not register the tween, so callers can still set resolveEnd, snap or progress before
    // handing it to Register.
    return std::make_shared<Tweener<T>>(std::move(get), std::move(set), end, duration, target);
}

// A 0..1 progress tween; `start` reads the start state, `show` shows a progress.
std::shared_ptr<Tweener<float>> MakeProgress(Transform* t, float duration, std::function<void()> start,
                                             std::function<void(float)> show) {
    // The getter doubles as the start hook: Startup calls it when the tween starts, so `start`
    // reads the transform at that moment and not at creation. It returns 0 and the end is 1, so
    // the setter receives the eased progress itself. An overshooting ease can push that outside
    // 0..1, which the `show` functions must handle.
    auto tw = Make<float>(
        [start = std::move(start)] {
            start();
            return 0.0f;
        },
        std::move(show), 1.0f, duration, Ref<Object>(t));
    tw->progress = true;
    return tw;
}

std::string NoTransform(const char* what) {
    return std::string("Tweens::") + what + ": no transform";
}

// Each axis turns the short way on its own: from 350 to 10 the difference is 20, so the end
// becomes 370 and the tween does not run back through 180.
Vector3 ShortestEuler(Vector3 from, Vector3 to) {
    return {from.x + Mathf::DeltaAngle(from.x, to.x), from.y + Mathf::DeltaAngle(from.y, to.y),
            from.z + Mathf::DeltaAngle(from.z, to.z)};
}

// Catmull-Rom through the start and the given points, at even speed: each segment is sampled at
// kPathResolution points to measure its length.
constexpr int kPathResolution = 10;

// Build must run after the points are final and before Evaluate. Evaluate then turns a share of
// the total length back into a segment and a position on it.
struct PathShape {
    std::vector<Vector3> points;
    std::vector<float> lengths;  // running length at each sample
    void Build() {
        // The first sample is the start with length 0, so lengths[k] belongs to curve position k /
        // kPathResolution, counted in segments.
        lengths.assign(1, 0.0f);
        const int segments = static_cast<int>(points.size()) - 1;
        Vector3 last = points.front();
        for (int s = 0; s < segments; ++s) {
            for (int j = 1; j <= kPathResolution; ++j) {
                Vector3 p = At(s, static_cast<float>(j) / kPathResolution);
                lengths.push_back(lengths.back() + Vector3::Distance(last, p));
                last = p;
            }
        }
    }
    // Passes through points[segment] at u = 0 and the next point at u = 1; the outer neighbours
    // only shape the bend. At the ends of the path a missing neighbour is replaced by the end
    // point itself. The segment must lie within 0..size - 2.
    Vector3 At(int segment, float u) const {
        const int last = static_cast<int>(points.size()) - 1;
        const Vector3 p0 = points[std::max(segment - 1, 0)], p1 = points[segment], p2 = points[segment + 1],
                      p3 = points[std::min(segment + 2, last)];
        const float u2 = u * u, u3 = u2 * u;
        return (p1 * 2 + (p2 - p0) * u + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * u2 +
                (p1 * 3 - p0 - p2 * 3 + p3) * u3) *
               0.5f;
    }
    Vector3 Evaluate(float progress) const {
        // Covers NaN and a path without segments as well.
        if (!(progress > 0) || points.size() < 2) return points.front();
        // A path of zero length stays at its start until progress 1, since there is no length to
        // divide up.
        if (progress >= 1 || lengths.back() <= 0) return progress >= 1 ? points.back() : points.front();
        const float target = progress * lengths.back();
        auto it = std::upper_bound(lengths.begin(), lengths.end(), target);
        // Target lies between samples k - 1 and k. The clamp keeps both inside the array.
        const size_t k = std::clamp<size_t>(static_cast<size_t>(it - lengths.begin()), 1, lengths.size() - 1);
        const float span = lengths[k] - lengths[k - 1];
        const float frac = span > 0 ? (target - lengths[k - 1]) / span : 0.0f;
        // Back from sample number to curve position: k = 13 and frac 0.5 give 1.25, which is
        // segment 1 at u = 0.25.
        const float g = (static_cast<float>(k - 1) + frac) / kPathResolution;
        // Rounding could bring g up to the number of segments, one past the last valid index.
        const int segment = std::min(static_cast<int>(g), static_cast<int>(points.size()) - 2);
        return At(segment, g - static_cast<float>(segment));
    }
};

// Punches: a swing towards `punch` and back, `vibrato` half waves dying down linearly; the swings away from
// the punch are scaled by `elasticity`.
struct PunchShape {
    Vector3 punch;
    int halfWaves = 10;
    float elasticity = 1;
    // With 10 half waves, p = 0.05 is the first peak and gives 0.95 of the punch. The next peak at
    // 0.15 swings 0.85 the other way, times elasticity.
    Vector3 Offset(float p) const {
        if (!(p > 0) || p >= 1) return {};
        float w = std::sin(Mathf::PI * static_cast<float>(halfWaves) * p);
        // Elasticity 0 keeps the value from swinging past its start; 1 gives the full swing back.
        if (w < 0) w *= elasticity;
        return punch * (w * (1 - p));
    }
};

// Bad settings are warned about and replaced, so the tween still plays.
PunchShape MakePunch(const char* what, Vector3 punch, int vibrato, float elasticity) {
    if (vibrato < 0) {
        Debug::LogWarning(std::string("Tweens::") + what + ": vibrato must be 0 or more; using 10");
        vibrato = 10;
    }
    // The negated test also catches NaN, which becomes 0.
    if (!(elasticity >= 0 && elasticity <= 1)) {
        Debug::LogWarning(std::string("Tweens::") + what + ": elasticity must be within 0..1; clamped");
        elasticity = elasticity > 1 ? 1.0f : 0.0f;
    }
    // Vibrato 0 becomes a single half wave: out to the punch and back once.
    return {punch, std::max(1, vibrato), elasticity};
}

// Shakes: kicks at even times, each turned 180 +- randomness degrees from the last, back to 0 at the end.
struct ShakeShape {
    std::vector<Vector3> offsets;  // offsets[0] and offsets.back() are zero
    Vector3 Offset(float p) const {
        if (!(p > 0) || p >= 1) return {};
        // Position among the evenly spaced kicks: with 5 offsets, p = 0.6 gives 2.4, which is 40%
        // of the way from offsets[2] to offsets[3].
        const float s = p * static_cast<float>(offsets.size() - 1);
        // Keeps k + 1 inside the array when rounding brings s up to the last index. This needs at
        // least two offsets; MakeShake makes three or more.
        const size_t k = std::min(static_cast<size_t>(s), offsets.size() - 2);
        return Vector3::LerpUnclamped(offsets[k], offsets[k + 1], s - static_cast<float>(k));
    }
};

// Draws all kicks when the tween is created, not when it starts, so a looping shake repeats the
// same kicks each cycle.
ShakeShape MakeShake(const char* what, float duration, Vector3 strength, int vibrato, float randomness,
                     bool snapping, bool fadeOut) {
    if (vibrato < 0) {
        Debug::LogWarning(std::string("Tweens::") + what + ": vibrato must be 0 or more; using 10");
        vibrato = 10;
    }
    if (!(randomness >= 0 && randomness <= 180)) {
        Debug::LogWarning(std::string("Tweens::") + what +
                          ": randomness must be within 0..180 degrees; clamped");
        randomness = randomness > 180 ? 180.0f : 0.0f;
    }
    // The cap limits how many offsets a very long shake allocates. A negative or NaN duration
    // counts as 0.
    const float seconds = duration > 0 ? std::min(duration, 1000.0f) : 0.0f;
    // Vibrato is kicks per second: 10 over half a second gives 5. The minimum of 2 leaves at least
    // one real kick between the two zero ends.
    const int kicks = std::max(2, static_cast<int>(std::lround(static_cast<float>(vibrato) * seconds)));
    ShakeShape shape;
    shape.offsets.assign(kicks + 1, Vector3{});
    float angle = 0;
    // Skips the first and last entries, which stay zero so that the shake leaves from and returns
    // to rest.
    for (int k = 1; k < kicks; ++k) {
        angle =
            k == 1 ? Random::Range(0.0f, 360.0f) : angle + 180.0f + Random::Range(-randomness, randomness);
        // Fades linearly from full strength: 5 kicks scale by 1, 0.75, 0.5 and 0.25. The divisor
        // is at least 1 because kicks is at least 2.
        const float amp = fadeOut ? static_cast<float>(kicks - k) / static_cast<float>(kicks - 1) : 1.0f;
        const float r = angle * Mathf::Deg2Rad;
        // z follows x so that a shake about z alone (a 2D rotation) swings too.
        Vector3 off = Vector3::Scale(strength, {std::cos(r), std::sin(r), std::cos(r)}) * amp;
        // For a rotation the rounding is to whole degrees, otherwise to whole units.
        shape.offsets[k] = snapping ? Round(off) : off;
    }
    return shape;
}

// The local property of the transform that an offset tween drives.
enum class Channel { Position, Rotation, Scale };

// Punches and shakes: offsets from the local start value, which they end on exactly.
template <class Shape>
std::shared_ptr<Tweener<float>> MakeOffsetTween(Transform* t, float duration, Channel channel, Shape shape) {
    // Position and scale use `start`, rotation uses `startRot`.
    struct State {
        Vector3 start;
        Quaternion startRot;
    };
    // Shared by both functions below: the first fills it when the tween starts, the second reads
    // it for each value shown.
    auto st = std::make_shared<State>();
    return MakeProgress(
        t, duration,
        [t, st, channel] {
            if (channel == Channel::Rotation)
                st->startRot = t->localRotation();
            else
                st->start = channel == Channel::Position ? t->localPosition() : t->localScale();
        },
        [t, st, channel, shape = std::move(shape)](float p) {
            const Vector3 off = shape.Offset(p);
            // At rest the stored start is written back unchanged, so no rounding from adding
            // offsets stays behind. Progress beyond 1 from an overshooting ease counts as rest
            // too.
            const bool rest = !(p > 0) || p >= 1;
            switch (channel) {
                case Channel::Position:
                    t->SetLocalPosition(rest ? st->start : st->start + off);
                    break;
                case Channel::Scale:
                    t->SetLocalScale(rest ? st->start : st->start + off);
                    break;
                case Channel::Rotation:
                    // Multiplied on the right, so the offset turns about the object's own axes as
                    // they stood at the start.
                    t->SetLocalRotation(rest ? st->startRot : st->startRot * Quaternion::Euler(off));
                    break;
            }
        });
}

// Rotation about z by composing with the start rotation, so that any angle (beyond 360 too) turns smoothly.
TweenRef MakeTurnZ(Transform* t, float duration, Space space, std::function<float(float)> resolveEnd) {
    struct State {
        Quaternion startRot;
        float startZ = 0;
    };
    // Filled by the getter when the tween starts and read by the setter afterwards.
    auto st = std::make_shared<State>();
    const bool local = space == Space::Self;
    auto tw = Make<float>(
        [t, st, local] {
            st->startRot = local ? t->localRotation() : t->rotation();
            st->startZ = st->startRot.eulerAngles().z;
            return st->startZ;
        },
        [t, st, local](float z) {
            // Turns the start rotation by the angle covered so far, about z of the world or, when
            // local, of the parent. A tilt about x or y is thus kept, which setting the z angle
            // alone would not guarantee. From startZ 30 to z 390 the turn is one full 360.
            Quaternion q = Quaternion::AngleAxis(z - st->startZ, Vector3::forward()) * st->startRot;
            if (local)
                t->SetLocalRotation(q);
            else
                t->SetRotation(q);
        },
        0.0f, duration, Ref<Object>(t));
    // The end depends on the angle read at the start, so it is worked out then.
    tw->resolveEnd = std::move(resolveEnd);
    return tw;
}

}  // namespace

// Values
// -----------------------------------------------------------------------------------------------------

TweenRef Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float end,
                    float duration, Ref<Object> target) {
    // Refused up front, because calling an empty std::function would throw once the tween starts.
    if (!getter || !setter) return Dead("Tweens::To: a getter and a setter are needed");
    return Register(Make<float>(std::move(getter), std::move(setter), end, duration, target));
}

TweenRef Tweens::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
                    float duration, Ref<Object> target) {
    // The same refusal as for float; snapping is not available for this type.
    if (!getter || !setter) return Dead("Tweens::To: a getter and a setter are needed");
    return Register(Make<Vector2>(std::move(getter), std::move(setter), end, duration, target));
}

TweenRef Tweens::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                    float duration, Ref<Object> target) {
    if (!getter || !setter) return Dead("Tweens::To: a getter and a setter are needed");
    return Register(Make<Vector3>(std::move(getter), std::move(setter), end, duration, target));
}

TweenRef Tweens::To(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                    float duration, Ref<Object> target) {
    // All four channels are tweened together, so an end colour with a different alpha also fades.
    if (!getter || !setter) return Dead("Tweens::To: a getter and a setter are needed");
    return Register(Make<Color>(std::move(getter), std::move(setter), end, duration, target));
}

// Moves
// ------------------------------------------------------------------------------------------------------

TweenRef Tweens::Move(Transform* t, Vector3 end, float duration) {
    // The functions below capture the raw pointer, so null has to be turned away first. The Ref
    // passed as target ties the tween to the object, which CheckTarget looks at before a nested
    // tween is shown.
    if (!t) return Dead(NoTransform("Move"));
    return Register(Make<Vector3>([t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, end,
                                  duration, Ref<Object>(t)));
}

TweenRef Tweens::MoveLocal(Transform* t, Vector3 end, float duration) {
    // Works in the parent's space, so a parent that moves carries the object along while the tween
    // runs.
    if (!t) return Dead(NoTransform("MoveLocal"));
    return Register(Make<Vector3>([t] { return t->localPosition(); },
                                  [t](Vector3 v) { t->SetLocalPosition(v); }, end, duration, Ref<Object>(t)));
}

namespace {
// One coordinate of the world (or local) position.
std::shared_ptr<Tweener<float>> MakeAxisMove(Transform* t, int axis, bool local, float end, float duration) {
    return Make<float>(
        [t, axis, local] {
            Vector3 p = local ? t->localPosition() : t->position();
            // Axis 0 is x; other values mean y.
            return axis == 0 ? p.x : p.y;
        },
        [t, axis, local](float v) {
            // Reads the current position for each write and changes one coordinate only. MoveX and
            // MoveY can therefore run on the same transform at once without undoing each other.
            Vector3 p = local ? t->localPosition() : t->position();
            (axis == 0 ? p.x : p.y) = v;
            if (local)
                t->SetLocalPosition(p);
            else
                t->SetPosition(p);
        },
        end, duration, Ref<Object>(t));
}
}  // namespace

TweenRef Tweens::MoveX(Transform* t, float end, float duration) {
    // World x; y and z remain free for other tweens or code to change.
    if (!t) return Dead(NoTransform("MoveX"));
    return Register(MakeAxisMove(t, 0, false, end, duration));
}

TweenRef Tweens::MoveY(Transform* t, float end, float duration) {
    if (!t) return Dead(NoTransform("MoveY"));
    return Register(MakeAxisMove(t, 1, false, end, duration));
}

TweenRef Tweens::LocalMoveX(Transform* t, float end, float duration) {
    if (!t) return Dead(NoTransform("LocalMoveX"));
    // As MoveX, but along the parent's x axis and measured from the parent.
    return Register(MakeAxisMove(t, 0, true, end, duration));
}

TweenRef Tweens::LocalMoveY(Transform* t, float end, float duration) {
    if (!t) return Dead(NoTransform("LocalMoveY"));
    return Register(MakeAxisMove(t, 1, true, end, duration));
}

TweenRef Tweens::LocalMoveSnapped(Transform* t, Vector3 worldEnd, float duration) {
    if (!t) return Dead(NoTransform("LocalMoveSnapped"));
    auto tw = Make<Vector3>([t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); },
                            worldEnd, duration, Ref<Object>(t));
    // The world end is converted to the parent's space when the tween starts. If the parent moves
    // later, the end moves with it. Without a parent, local and world position are the same.
    tw->resolveEnd = [t, worldEnd](Vector3) {
        Transform* parent = t->parent();
        return parent ? parent->InverseTransformPoint(worldEnd) : worldEnd;
    };
    // Rounds each local position shown, the end included, so the object may stop up to half a unit
    // per axis from the requested point.
    tw->snap = true;
    return Register(tw);
}

TweenRef Tweens::Path(Transform* t, std::vector<Vector3> points, float duration) {
    if (!t) return Dead(NoTransform("Path"));
    if (points.empty()) return Dead("Tweens::Path: no points");
    // Shared, because the start function completes the shape that the show function then samples.
    auto shape = std::make_shared<PathShape>();
    shape->points.reserve(points.size() + 1);
    // Slot for the position the object has when the tween starts; the given points follow it.
    shape->points.push_back({});
    shape->points.insert(shape->points.end(), points.begin(), points.end());
    return Register(MakeProgress(
        t, duration,
        [t, shape] {
            // Build measures from the first point, so this must be set before it runs.
            shape->points.front() = t->position();
            shape->Build();
        },
        [t, shape](float p) { t->SetPosition(shape->Evaluate(p)); }));
}

// Scale and rotation
// -----------------------------------------------------------------------------------------

TweenRef Tweens::Scale(Transform* t, Vector3 end, float duration) {
    // Tweens the local scale; the parent's scale still applies on top.
    if (!t) return Dead(NoTransform("Scale"));
    return Register(Make<Vector3>([t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); },
                                  end, duration, Ref<Object>(t)));
}

TweenRef Tweens::Scale(Transform* t, float end, float duration) {
    // The same end on all three axes. The null check is left to the overload called here.
    return Scale(t, Vector3{end, end, end}, duration);
}

TweenRef Tweens::Rotate(Transform* t, Vector3 endEuler, float duration) {
    if (!t) return Dead(NoTransform("Rotate"));
    auto tw = Make<Vector3>([t] { return t->eulerAngles(); },
                            [t](Vector3 v) { t->SetRotation(Quaternion::Euler(v)); }, endEuler, duration,
                            Ref<Object>(t));
    // Picks the nearer way round for each axis once the start angles are known. The angles are
    // then blended separately, unlike RotateTo, which follows a single turn.
    tw->resolveEnd = [endEuler](Vector3 start) { return ShortestEuler(start, endEuler); };
    return Register(tw);
}

TweenRef Tweens::LocalRotate(Transform* t, Vector3 endEuler, float duration) {
    if (!t) return Dead(NoTransform("LocalRotate"));
    auto tw =
        Make<Vector3>([t] { return t->localEulerAngles(); }, [t](Vector3 v) { t->SetLocalEulerAngles(v); },
                      endEuler, duration, Ref<Object>(t));
    // The same choice of the nearer way, made on local angles.
    tw->resolveEnd = [endEuler](Vector3 start) { return ShortestEuler(start, endEuler); };
    return Register(tw);
}

TweenRef Tweens::RotateZ(Transform* t, float degrees, float duration, Space space) {
    if (!t) return Dead(NoTransform("RotateZ"));
    // Ends at the given angle by the shorter way: from 350 to 10 the end becomes 370, a turn of 20
    // degrees.
    return Register(MakeTurnZ(t, duration, space,
                              [degrees](float start) { return start + Mathf::DeltaAngle(start, degrees); }));
}

TweenRef Tweens::RotateZBy(Transform* t, float degrees, float duration, Space space) {
    if (!t) return Dead(NoTransform("RotateZBy"));
    // Adds the degrees without shortening, so 720 makes two full turns and a negative value turns
    // the other way.
    return Register(MakeTurnZ(t, duration, space, [degrees](float start) { return start + degrees; }));
}

TweenRef Tweens::RotateTo(Transform* t, Quaternion end, float duration) {
    if (!t) return Dead(NoTransform("RotateTo"));
    // Holds the rotation read at the start, shared by the two functions below.
    auto from = std::make_shared<Quaternion>();
    return Register(MakeProgress(
        t, duration, [t, from] { *from = t->rotation(); },
        [t, from, end](float p) {
            // The exact rotations are used at and beyond the ends, so an overshooting ease stops
            // at the end rotation rather than turning past it.
            t->SetRotation(p >= 1 ? end : (p > 0 ? Quaternion::Slerp(*from, end, p) : *from));
        }));
}

// Punches and shakes
// -----------------------------------------------------------------------------------------

TweenRef Tweens::PunchScale(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
    // The punch is added to the local scale: 0.2 on a scale of 1 swings towards 1.2.
    if (!t) return Dead(NoTransform("PunchScale"));
    return Register(
        MakeOffsetTween(t, duration, Channel::Scale, MakePunch("PunchScale", punch, vibrato, elasticity)));
}

TweenRef Tweens::PunchRotation(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
    if (!t) return Dead(NoTransform("PunchRotation"));
    // The punch is in Euler degrees and is applied on top of the start rotation.
    return Register(MakeOffsetTween(t, duration, Channel::Rotation,
                                    MakePunch("PunchRotation", punch, vibrato, elasticity)));
}

TweenRef Tweens::PunchPosition(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
    if (!t) return Dead(NoTransform("PunchPosition"));
    // The punch is an offset in the parent's space, since the local position is driven.
    return Register(MakeOffsetTween(t, duration, Channel::Position,
                                    MakePunch("PunchPosition", punch, vibrato, elasticity)));
}

TweenRef Tweens::ShakePosition(Transform* t, float duration, float strength, int vibrato, float randomness,
                               bool snapping, bool fadeOut) {
    // A single strength shakes x and y and leaves z alone, as suits a 2D view.
    return ShakePosition(t, duration, Vector3{strength, strength, 0}, vibrato, randomness, snapping, fadeOut);
}

TweenRef Tweens::ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato, float randomness,
                               bool snapping, bool fadeOut) {
    if (!t) return Dead(NoTransform("ShakePosition"));
    // The duration goes in twice: it times the tween and, in MakeShake, sets the number of kicks.
    // A SetDelay later does not change the kicks.
    return Register(MakeOffsetTween(
        t, duration, Channel::Position,
        MakeShake("ShakePosition", duration, strength, vibrato, randomness, snapping, fadeOut)));
}

TweenRef Tweens::ShakeRotation(Transform* t, float duration, float strength, int vibrato, float randomness,
                               bool snapping, bool fadeOut) {
    // A single strength, in degrees, turns about z only.
    return ShakeRotation(t, duration, Vector3{0, 0, strength}, vibrato, randomness, snapping, fadeOut);
}

TweenRef Tweens::ShakeRotation(Transform* t, float duration, Vector3 strength, int vibrato, float randomness,
                               bool snapping, bool fadeOut) {
    if (!t) return Dead(NoTransform("ShakeRotation"));
    // Strength is the largest swing in degrees about each axis.
    return Register(MakeOffsetTween(
        t, duration, Channel::Rotation,
        MakeShake("ShakeRotation", duration, strength, vibrato, randomness, snapping, fadeOut)));
}

TweenRef Tweens::ShakeScale(Transform* t, float duration, float strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
    // Width and height shake by different amounts, since x follows the cosine of the kick angle
    // and y its sine; depth stays fixed.
    return ShakeScale(t, duration, Vector3{strength, strength, 0}, vibrato, randomness, snapping, fadeOut);
}

TweenRef Tweens::ShakeScale(Transform* t, float duration, Vector3 strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
    if (!t) return Dead(NoTransform("ShakeScale"));
    // The kicks are added to the start scale, so a strength of 0.1 on scale 1 stays within
    // 0.9..1.1, unless snapping rounds the offsets.
    return Register(
        MakeOffsetTween(t, duration, Channel::Scale,
                        MakeShake("ShakeScale", duration, strength, vibrato, randomness, snapping, fadeOut)));
}

}  // namespace engine
