// The shared emitter's template "ParticleManager": a canvas for canvas effects and one effect per tag
// the app emits. The effect templates sit inactive below the emitter, so copies of the emitter carry
// their own and the emitter activates each copy it emits.
#include "content/templates/particle_templates.h"

#include <memory>
#include <string>
#include <vector>

#include "content/kit/burst.h"
#include "engine/core/core.h"
#include "engine/debug/debug.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "framework/effects/particle_manager.h"

namespace content {
namespace {

using engine::Color;

struct EffectRecipe {
    const char* tag;
    const char* picture;  ///< under "Particles/", white, tinted by the colour
    Color color;
    int burst;
    float duration;    ///< seconds
    float startSize;   ///< before the emitter's scale
    float startSpeed;  ///< before the emitter's scale
    float spread;      ///< degrees either side of up; 180 all around
    float gravity;
    bool canvas;
};

// Sizes are for the scales callers pass: about 1 to 3 for world effects at game scale, 30 to 250 for
// those asked for in pixel-like scales, so base sizes are small and scale does the rest.
const std::vector<EffectRecipe>& Recipes() {
    static const std::vector<EffectRecipe> recipes{
        {"pop", "dot", {1.0f, 0.85f, 0.2f}, 24, 1.0f, 0.2f, 2.0f, 180, 0.0f, false},
        {"star", "star", {1.0f, 0.95f, 0.4f}, 16, 1.0f, 0.3f, 1.5f, 180, 0.0f, false},
        {"starburst", "sparkle", {1.0f, 0.8f, 0.1f}, 30, 1.2f, 0.25f, 2.5f, 180, 0.0f, false},
        {"blast", "dot", {1.0f, 0.4f, 0.2f}, 30, 1.0f, 0.2f, 2.0f, 180, 0.2f, false},
        {"blastorange", "dot", {1.0f, 0.55f, 0.1f}, 30, 1.0f, 0.2f, 2.0f, 180, 0.2f, false},
        {"blastgreen", "dot", {0.3f, 0.9f, 0.3f}, 30, 1.0f, 0.2f, 2.0f, 180, 0.2f, false},
        {"click", "sparkle", {1.0f, 1.0f, 1.0f}, 10, 0.6f, 0.1f, 1.0f, 180, 0.0f, true},
        {"cloudexplosion", "dot", {0.95f, 0.95f, 1.0f}, 20, 1.2f, 0.004f, 0.01f, 180, 0.0f, false},
        {"nova", "sparkle", {0.85f, 0.93f, 1.0f}, 24, 1.0f, 0.004f, 0.012f, 180, 0.0f, false},
        {"roundblue", "dot", {0.2f, 0.5f, 1.0f}, 18, 1.0f, 0.003f, 0.01f, 180, 0.0f, false},
        {"stargreen", "star", {0.3f, 1.0f, 0.4f}, 18, 1.0f, 0.003f, 0.01f, 180, 0.0f, false},
        {"stun", "star", {1.0f, 1.0f, 0.3f}, 12, 1.0f, 0.003f, 0.008f, 180, 0.0f, false},
        {"musicburst", "note", {0.9f, 0.3f, 0.9f}, 12, 1.2f, 0.004f, 0.02f, 60, 0.0f, false},
    };
    return recipes;
}

/// The burst a recipe makes; a canvas effect is a UI object, so that its canvas draws it in canvas units.
kit::BurstDef Burst(const EffectRecipe& r) {
    return {.name = r.tag,
            .picture = r.picture,
            .color = r.color,
            .duration = r.duration,
            .lifetime = r.duration,
            .burst = r.burst,
            .speed = r.startSpeed,
            .size = r.startSize,
            .spread = r.spread,
            .gravity = r.gravity,
            .endSize = 0.2f,
            .fadeFrom = 0.6f,
            .playOnAwake = true};
}

const EffectRecipe* Find(const char* tag) {
    for (const EffectRecipe& r : Recipes())
        if (std::string(r.tag) == tag) return &r;
    return nullptr;
}

engine::GameObject* BuildParticleManager() {
    engine::GameObject* root = engine::CreateUIObject(ParticleManager::kTemplatePath);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = 50;
    auto* manager = root->AddComponent<ParticleManager>();

    engine::GameObject* holder = engine::GameObject::Create("Effects");
    holder->transform()->SetParent(root->transform(), false);
    for (const EffectRecipe& r : Recipes())
        manager->Particles.push_back(
            {kit::MakeBurst(Burst(r), {.parent = holder->transform(), .canvas = r.canvas}), r.tag, r.canvas});
    holder->SetActive(false);
    return root;
}

}  // namespace

void RegisterParticleTemplates() {
    engine::Templates::Register(ParticleManager::kTemplatePath, &BuildParticleManager);
}

engine::ParticleSystem* BuildEffect(const char* tag, engine::Transform* parent) {
    if (const EffectRecipe* r = Find(tag)) return kit::MakeBurst(Burst(*r), {.parent = parent});
    engine::Debug::LogError(std::string("Error::BuildEffect:: no effect ") + tag);
    return nullptr;
}

engine::ParticleSystem* BuildCanvasEffect(const char* tag, engine::Transform* parent, float size,
                                          float speed) {
    const EffectRecipe* r = Find(tag);
    if (!r) {
        engine::Debug::LogError(std::string("Error::BuildCanvasEffect:: no effect ") + tag);
        return nullptr;
    }
    kit::BurstDef def = Burst(*r);
    def.size = size;
    def.speed = speed;
    def.playOnAwake = false;
    return kit::MakeBurst(def, {.parent = parent, .canvas = true});
}

engine::ParticleSystem* BuildNoteBurst(engine::Transform* parent) {
    kit::BurstDef def = Burst(*Find("musicburst"));
    def.name = "notePS";
    // Canvas units at the keys' scales of 150 to 180: notes of about 60 rising about 200.
    def.size = 0.38f;
    def.speed = 1.1f;
    return kit::MakeBurst(def, {.parent = parent, .canvas = true, .hidden = true});
}

const std::vector<Color>& NoteBurstColors() {
    static const std::vector<Color> colors{{0.98f, 0.32f, 0.53f, 1},
                                           {0.99f, 0.82f, 0.16f, 1},
                                           {0.2f, 0.38f, 1, 1},
                                           {0.52f, 0.2f, 1, 1},
                                           {0.2f, 0.75f, 0.5f, 1}};
    return colors;
}

engine::ParticleSystem* AddConfetti(const char* name, engine::GameObject* parent, engine::Color color,
                                    float x, const ConfettiLook& look) {
    return kit::MakeBurst(
        {.name = name,
         .color = color,
         .loop = true,
         .lifetime = 3.0f,
         .rate = look.rate,
         .speed = look.speed,
         .size = look.size,
         .spread = look.angle,
         .radius = look.radius,
         .gravity = 0.1f},
        {.parent = parent->transform(), .position = {x, 5.5f, 0}, .turn = 180, .hidden = true});
}

}  // namespace content
