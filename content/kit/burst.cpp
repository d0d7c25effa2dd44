/*
 * Turns a burst recipe and a place into a configured particle system. MakeBurst creates and
 * positions the object, then passes it to AddBurst, which adds the component and copies the recipe
 * into it. Callers that already have an object go straight to AddBurst.
 */
#include "content/kit/burst.h"

#include <memory>

#include "content/kit/kit.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"

namespace content::kit {

engine::ParticleSystem* AddBurst(engine::GameObject* go, const BurstDef& def) {
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->loop = def.loop;
    ps->duration = def.duration;
    ps->startLifetime = def.lifetime;
    ps->burstCount = def.burst;
    ps->rateOverTime = def.rate;
    ps->startSpeed = def.speed;
    ps->startSize = def.size;
    ps->startColor = def.color;
    ps->shapeAngle = def.spread;
    ps->shapeRadius = def.radius;
    ps->gravityModifier = def.gravity;
    ps->endSizeMultiplier = def.endSize;
    if (def.fadeFrom < 1.0f) {
        engine::Gradient fade;
        // The colour keys stay white, so only alpha changes. With fadeFrom 0.6 a particle is
        // opaque for the first 60% of its life, then falls to 0 at its end.
        fade.SetKeys({{engine::Color::white(), 0.0f}, {engine::Color::white(), 1.0f}},
                     {{1.0f, 0.0f}, {1.0f, def.fadeFrom}, {0.0f, 1.0f}});
        ps->colorOverLifetime = fade;
    }
    if (def.worldSpace) ps->simulationSpace = engine::ParticleSystemSimulationSpace::World;
    ps->playOnAwake = def.playOnAwake;
    ps->sortingOrder = def.sortingOrder;
    if (!def.picture.empty()) {
        ps->material = std::make_shared<engine::Material>();
        ps->material->SetMainTexture(engine::Resources::Load<engine::Texture2D>("Particles/" + def.picture));
    }
    return ps;
}

engine::ParticleSystem* MakeBurst(const BurstDef& def, const BurstPlace& place) {
    engine::GameObject* go = nullptr;
    if (place.canvas) {
        // The anchored position has two axes, so the z of the place is dropped here.
        go = Child(place.parent, def.name, {.position = {place.position.x, place.position.y}});
    } else {
        go = engine::GameObject::Create(def.name);
        go->transform()->SetParent(place.parent, false);
        go->transform()->SetLocalPosition(place.position);
    }
    if (place.turn != 0.0f) go->transform()->SetLocalEulerAngles({0, 0, place.turn});
    engine::ParticleSystem* ps = AddBurst(go, def);
    // Comes last, so the object is switched off with its system fully set up.
    if (place.hidden) go->SetActive(false);
    return ps;
}

}  // namespace content::kit
