// Particle systems: cycles, emission, a CPU simulation with the run's Random, and camera-facing quads.
#include <algorithm>
#include <cmath>

#include "engine/core/run.h"
#include "engine/render/render.h"
#include "engine/render/render_internal.h"
#include "engine/time/random.h"
#include "engine/time/time.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;
// A cycle shorter than this would loop without end inside one frame.
constexpr float kMinDuration = 1e-3f;
}  // namespace

// The result includes this system even if the child search leaves it out, so a call acts on at
// least its own system.
std::vector<ParticleSystem*> ParticleSystem::Systems(bool withChildren) {
    if (!withChildren) return {this};
    std::vector<ParticleSystem*> all = GetComponentsInChildren<ParticleSystem>(true);
    if (std::find(all.begin(), all.end(), this) == all.end()) all.insert(all.begin(), this);
    return all;
}

// Paused systems resume where they were, playing ones are left alone, and stopped ones restart
// from the delay. A system that has finished emitting still counts as playing until its last
// particle dies.
void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* ps : Systems(withChildren)) {
        State& s = ps->state_;
        if (s.paused) {
            s.paused = false;
            continue;
        }
        if (s.playing) continue;
        s.playing = s.emitting = true;
        s.delayLeft = std::max(ps->startDelay, 0.0f);
        s.cycleTime = 0;
        s.emitCarry = 0;
        // Zero tells Update to call BeginCycle once the delay is over, so the first burst comes
        // from there and not from Play.
        s.cycles = 0;
    }
}

// Without clearing, live particles carry on: Update keeps moving them until the list is empty.
void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    for (ParticleSystem* ps : Systems(withChildren)) {
        State& s = ps->state_;
        s.playing = s.paused = s.emitting = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) s.particles.clear();
    }
}

void ParticleSystem::Pause(bool withChildren) {
    // Stopped systems are skipped, since a paused flag on one would make the next Play resume it
    // instead of starting it.
    for (ParticleSystem* ps : Systems(withChildren))
        if (ps->state_.playing) ps->state_.paused = true;
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* ps : Systems(withChildren)) ps->state_.particles.clear();
}

// Works on a stopped system too; Update runs while particles exist. maxParticles still limits the
// count.
void ParticleSystem::Emit(int count) {
    Spawn(count);
}

// The playing flag outlasts emission, so this stays true while the last particles fade.
bool ParticleSystem::isPlaying() const {
    return state_.playing && !state_.paused;
}
bool ParticleSystem::isEmitting() const {
    return state_.emitting && !state_.paused;
}
bool ParticleSystem::isPaused() const {
    return state_.paused;
}
// True right after Stop, even with particles still in flight.
bool ParticleSystem::isStopped() const {
    return !state_.playing && !state_.paused;
}
int ParticleSystem::particleCount() const {
    return static_cast<int>(state_.particles.size());
}
// Seconds into the current cycle, not counting the delay; a system that does not loop rests at its
// cycle length when done.
float ParticleSystem::time() const {
    return state_.cycleTime;
}
int ParticleSystem::cycleCount() const {
    return state_.cycles;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play(false);
}

// Clears as well, so enabling again does not show old particles.
void ParticleSystem::OnDisable() {
    Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
}

// Shape mode returns one because Spawn has already scaled the starting points by the transform.
Vector3 ParticleSystem::SimulationScale() const {
    const Transform* t = transform();
    if (!t) return Vector3::one();
    switch (scalingMode) {
        case ParticleSystemScalingMode::Hierarchy:
            return t->lossyScale();
        case ParticleSystemScalingMode::Local:
            return t->localScale();
        case ParticleSystemScalingMode::Shape:
            break;
    }
    return Vector3::one();
}

void ParticleSystem::BeginCycle() {
    ++state_.cycles;
    if (burstCount > 0) Spawn(burstCount);
}

namespace {

// Effects draw from a stream of their own, so how many particles a screen throws never changes what a
// game deals from the run's source.
SystemRandom& EffectRandom() {
    static SystemRandom random(0x5EED);
    // The static initialiser registers the reset once, on first use. Reseeding with the same
    // number makes the effect stream repeat from its start.
    static const bool reset = (OnNewRun([] { random = SystemRandom(0x5EED); }), true);
    (void)reset;
    return random;
}

float EffectRange(float min, float max) {
    return min + static_cast<float>(EffectRandom().NextDouble()) * (max - min);
}

Vector2 EffectInsideUnitCircle() {
    // The square root spreads points evenly over the area. Without it half of them, not a quarter,
    // would fall within half the radius.
    const float r = std::sqrt(static_cast<float>(EffectRandom().NextDouble()));
    const float a = static_cast<float>(EffectRandom().NextDouble()) * 2.0f * Mathf::PI;
    return {r * std::cos(a), r * std::sin(a)};
}

}  // namespace

// Adds at most what maxParticles leaves free: a limit of 100 with 95 alive turns a request for 20
// into 5. A zero or negative result adds nothing.
void ParticleSystem::Spawn(int count) {
    const Transform* t = transform();
    const int room = std::max(maxParticles, 0) - particleCount();
    count = std::min(count, room);
    for (int i = 0; i < count; ++i) {
        Particle p;
        // The angle is measured either side of straight up: 30 gives -30 to 30 degrees, and 180 or
        // more gives the full circle. Negative angles count as 0.
        const float degrees = shapeAngle >= 180.0f
                                  ? EffectRange(-180.0f, 180.0f)
                                  : EffectRange(-std::max(shapeAngle, 0.0f), std::max(shapeAngle, 0.0f));
        const float a = degrees * Mathf::Deg2Rad;
        // 0 degrees points up and 90 points left, so positive angles turn counter-clockwise.
        const Vector3 dir(-std::sin(a), std::cos(a), 0);
        Vector3 origin;
        if (shapeRadius > 0) origin = Vector3(EffectInsideUnitCircle() * shapeRadius);
        if (scalingMode == ParticleSystemScalingMode::Shape && t)
            origin = Vector3::Scale(origin, t->lossyScale());
        p.position = origin;
        p.velocity = dir * startSpeed;
        // The floor keeps age / lifetime finite when drawing.
        p.lifetime = std::max(startLifetime, 1e-4f);
        p.size = startSize;
        p.color = startColor;
        // World particles take the transform once, at birth, so moving the emitter later leaves
        // them behind. Local ones stay untransformed until bounds or DrawInCanvas applies it.
        if (simulationSpace == ParticleSystemSimulationSpace::World && t) {
            const Vector3 s = SimulationScale();
            p.position = t->position() + t->rotation() * Vector3::Scale(p.position, s);
            p.velocity = t->rotation() * Vector3::Scale(p.velocity, s);
        }
        state_.particles.push_back(p);
    }
}

void ParticleSystem::Update() {
    State& s = state_;
    // A stopped system with living particles passes this test, so they can finish.
    if (s.paused || (!s.playing && s.particles.empty())) return;
    const float dt = useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();

    // Move the living first, so particles born this frame start where they were emitted.
    Vector3 gravity(0, -kGravity * gravityModifier, 0);
    // Local positions are rotated when drawn, so gravity is turned the other way first and still
    // pulls down in the world.
    if (simulationSpace == ParticleSystemSimulationSpace::Local && transform())
        gravity = transform()->rotation().Inverse() * gravity;
    for (Particle& p : s.particles) {
        p.age += dt;
        // Velocity changes before position, so the step uses the new velocity.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    // The dead go before emission, which frees their places under maxParticles.
    std::erase_if(s.particles, [](const Particle& p) { return p.age >= p.lifetime; });

    float remaining = dt;
    // The delay takes its share of the frame: 0.01 left in a 0.016 frame leaves 0.006 to emit in.
    if (s.emitting && s.delayLeft > 0) {
        const float used = std::min(s.delayLeft, remaining);
        s.delayLeft -= used;
        remaining -= used;
    }
    if (s.emitting && s.delayLeft <= 0) {
        if (s.cycles == 0) BeginCycle();
        const float length = std::max(duration, kMinDuration);
        // At most one new cycle per frame, so a very short loop cannot flood a frame.
        bool looped = false;
        // Each pass runs to the end of the frame or of the cycle, whichever is sooner.
        while (s.emitting && remaining > 0) {
            const float step = std::min(remaining, length - s.cycleTime);
            if (emissionEnabled && rateOverTime > 0) {
                // Fractions carry over: 50 a second over 0.016 gives 0.8 and no particle; the next
                // frame reaches 1.6, spawns one and keeps 0.6.
                s.emitCarry += rateOverTime * step;
                const int n = static_cast<int>(s.emitCarry);
                s.emitCarry -= static_cast<float>(n);
                Spawn(n);
            }
            s.cycleTime += step;
            remaining -= step;
            if (s.cycleTime < length) break;
            if (!loop) {
                // Pinned at the end, so time() reads the full length after the last cycle.
                s.cycleTime = length;
                s.emitting = false;
            } else if (looped) {
                // A second cycle end in one frame drops the time left. With a length of 0.001 and
                // a 0.016 frame, two steps run and 0.014 is discarded.
                s.cycleTime = 0;
                break;
            } else {
                s.cycleTime = 0;
                looped = true;
                BeginCycle();
            }
        }
    }
    // Playing ends after the last particle has gone, not when emission stops.
    if (s.playing && !s.emitting && s.particles.empty()) s.playing = false;
}

// World-space bounds of the particle centres; sizes do not widen them. Empty without particles or
// a transform.
Rect ParticleSystem::bounds() const {
    if (state_.particles.empty() || !transform()) return {};
    std::vector<Vector3> pts;
    const bool local = simulationSpace == ParticleSystemSimulationSpace::Local;
    const Vector3 scale = SimulationScale(), origin = transform()->position();
    const Quaternion rotation = transform()->rotation();
    for (const Particle& p : state_.particles)
        pts.push_back(local ? origin + rotation * Vector3::Scale(p.position, scale) : p.position);
    return detail::BoundsOf(pts.data(), pts.size());
}

// The camera is unused because the list carries the projection; a unit here is one world unit.
void ParticleSystem::Draw(DrawList& list, const Camera&) {
    DrawInCanvas(list, 1.0f);
}

namespace {
RunValue<bool (*)(const Transform*)> g_isUIObject{nullptr};
}

void ParticleSystem::SetUIObjectTest(bool (*isUIObject)(const Transform*)) {
    g_isUIObject = isUIObject;
}

bool ParticleSystem::DrawnByCanvas() const {
    // False until a test has been set.
    return *g_isUIObject && (*g_isUIObject)(transform());
}

void ParticleSystem::DrawInCanvas(DrawList& list, float unitsToWorld) {
    if (state_.particles.empty() || !transform()) return;
    const bool local = simulationSpace == ParticleSystemSimulationSpace::Local;
    // Hierarchy mode already has the parents' scale through lossyScale, so applying unitsToWorld
    // as well would count it twice.
    const float units = scalingMode == ParticleSystemScalingMode::Hierarchy ? 1.0f : unitsToWorld;
    const Vector3 scale = SimulationScale() * units, origin = transform()->position();
    const Quaternion rotation = transform()->rotation();
    // In Shape mode the transform's scale moves starting points but does not resize particles.
    const bool sized = scalingMode != ParticleSystemScalingMode::Shape;
    const TexturePtr texture = material ? material->mainTexture() : nullptr;
    for (const Particle& p : state_.particles) {
        // Below 1, as Update has removed particles whose age reached their lifetime.
        const float life = p.age / p.lifetime;
        const Vector3 centre = local ? origin + rotation * Vector3::Scale(p.position, scale) : p.position;
        // Runs from full size at birth to the end multiplier at death: a multiplier of 0.5 gives
        // 0.75 at half life.
        const float size = p.size * (1.0f + (endSizeMultiplier - 1.0f) * life);
        const float hw = size * (sized ? std::fabs(scale.x) : units) / 2,
                    hh = size * (sized ? std::fabs(scale.y) : units) / 2;
        // The offsets follow the world axes, so rotating the emitter moves the centres without
        // tilting the quads.
        const Vector3 world[4] = {centre + Vector3(-hw, -hh, 0), centre + Vector3(hw, -hh, 0),
                                  centre + Vector3(hw, hh, 0), centre + Vector3(-hw, hh, 0)};
        Quad q;
        q.texture = texture;
        for (int i = 0; i < 4; ++i)
            q.corners[i] = list.worldToPixels ? list.worldToPixels(world[i]) : Vector2(world[i]);
        q.color = colorOverLifetime ? detail::Mul(p.color, colorOverLifetime->Evaluate(life)) : p.color;
        q.material = material;
        list.Add(std::move(q));
    }
}

}  // namespace engine
