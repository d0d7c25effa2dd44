#pragma once
// One builder for every particle burst of the scenes and templates: a recipe (how it looks and runs)
// and a place (under what, and whether a canvas draws it or the cameras do).
//
//     kit::MakeBurst({.name = "Sparkle", .burst = 10, .speed = 120, .size = 12},
//                    {.parent = icon->transform(), .canvas = true});
#include <string>

#include "engine/core/core.h"
#include "engine/render/render.h"

namespace content::kit {

/// How a burst looks and runs. Speeds and sizes are in the units of its place: world units for a
/// world burst, canvas units (times its scale) for a canvas one.
struct BurstDef {
    std::string name = "Burst";
    /// A white picture under "Particles/", tinted by `color`; empty: plain quads.
    std::string picture;
    engine::Color color = engine::Color::white();
    bool loop = false;
    float duration = 1.0f;  ///< seconds of a cycle
    float lifetime = 1.0f;  ///< seconds a particle lives
    int burst = 0;          ///< particles at the start of a cycle
    float rate = 0.0f;      ///< particles a second
    float speed = 1.0f;
    float size = 0.2f;
    float spread = 180.0f;  ///< degrees either side of up; 180 all around
    float radius = 0.0f;    ///< of the emitting disc
    float gravity = 0.0f;   ///< times the world's
    float endSize = 1.0f;   ///< a particle's size at its end, relative to its start
    /// Each particle fades out from this fraction of its life on; 1: it never fades.
    float fadeFrom = 1.0f;
    /// Particles stay where they were born when the burst moves (a trail); else they move with it.
    bool worldSpace = false;
    bool playOnAwake = false;
    int sortingOrder = 0;
};

/// Where a burst is built.
struct BurstPlace {
    /// None: a root object.
    engine::Transform* parent = nullptr;
    /// A UI object that the canvas above draws in its order (masks clip it); else a plain object that
    /// the cameras draw. A canvas burst's parent must be on a canvas.
    bool canvas = false;
    /// Local position (a canvas burst: its anchored position, x and y).
    engine::Vector3 position{};
    /// Degrees about the view axis: 180 sends an upward spread downwards.
    float turn = 0.0f;
    /// Inactive until its owner turns it on.
    bool hidden = false;
};

engine::ParticleSystem* MakeBurst(const BurstDef& def, const BurstPlace& place);
/// The burst on an object of the caller's (one that carries more than the burst); `def.name` is unused.
engine::ParticleSystem* AddBurst(engine::GameObject* go, const BurstDef& def);

}  // namespace content::kit
