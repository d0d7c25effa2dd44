#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine {
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace content {

/// How a confetti emitter looks: speed, flake size, flakes per second, spread angle and emitter radius.
struct ConfettiLook {
    float speed = 2.0f;
    float size = 0.18f;
    float rate = 40.0f;
    float angle = 50.0f;
    float radius = 4.0f;
};

/// A looping confetti emitter under `parent` at (x, 5.5) raining downwards, inactive until a celebration
/// turns it on.
engine::ParticleSystem* AddConfetti(const char* name, engine::GameObject* parent, engine::Color color,
                                    float x, const ConfettiLook& look);

/// A copy of the shared emitter's effect `tag` under `parent`, for a scene that throws its own bursts;
/// null (logged) for a tag the emitter lacks.
engine::ParticleSystem* BuildEffect(const char* tag, engine::Transform* parent);

/// The shared effect `tag` as a UI object under `parent`, so the canvas above draws it: particles of
/// `size` moving at `speed`, in the canvas's units at `parent`'s scale; played by code, not on waking. Null
/// (logged) for a tag the emitter lacks.
engine::ParticleSystem* BuildCanvasEffect(const char* tag, engine::Transform* parent, float size,
                                          float speed);

/// The note burst of the piano and music keys: the "musicburst" effect as a UI object under `parent`,
/// so a canvas draws its copies, sized for key scales of 150 to 180; inactive, named "notePS".
engine::ParticleSystem* BuildNoteBurst(engine::Transform* parent);
/// The colours a note burst takes one of at random.
const std::vector<engine::Color>& NoteBurstColors();

/// Registers the shared emitter's template "ParticleManager" with an effect for every tag the app emits.
void RegisterParticleTemplates();

}  // namespace content
