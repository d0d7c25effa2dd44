#pragma once
// Named particle effects spawned on request: a copy of the effect's template is placed at a point,
// scaled, played and destroyed once its main duration is over. ParticleManager is the scene's shared
// emitter (made from the "ParticleManager" template when the scene has none); ParticleManagers is a
// second emitter of the same kind that the scene must carry itself.
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

/// A copy of `templ` under `owner`'s object at `at` (world units, z 0), scaled `size` on each axis,
/// activated and played; `alive` counts it (one more now, one less once the system's duration is over,
/// when the copy is destroyed by a routine of `owner`). Null, and nothing counted, without a template.
engine::ParticleSystem* ThrowCountedBurst(engine::ParticleSystem* templ, engine::Component& owner,
                                          engine::Vector3 at, float size, int& alive);

/// One named effect of an emitter.
struct ParticleElements {
    /// The effect's template. Copies of an inactive template are activated when emitted.
    engine::Ref<engine::ParticleSystem> Particle;
    /// Exact, case-sensitive name callers emit it by.
    std::string ParticleTag;
    /// Placed on the emitter's canvas from a screen point rather than at a world point.
    bool isCanvasObject = false;
};
using ParticleElement = ParticleElements;

class ParticleManager : public engine::Component {
  public:
    /// The registered emitter, else the first one in the loaded scenes, else a copy of the resource
    /// "ParticleManager" named "ParticleManager". Never null: without the resource an empty emitter is
    /// made (and logged). Not kept across scene loads.
    static ParticleManager* Instance();

    /// Resource path of the emitter's template.
    static constexpr const char* kTemplatePath = "ParticleManager";

    std::vector<ParticleElements> Particles;

    /// Emits the effect `particleTag` at `emitLocation` (screen pixels for canvas effects, world units
    /// otherwise) with uniform scale `sizeOfPS`; the copy lives under this object for the effect's
    /// duration (seconds). Unknown tags do nothing.
    void EmitParticle(const std::string& particleTag, engine::Vector3 emitLocation, float sizeOfPS);
    /// Each tag in order, with scale 150.
    void EmitMultipleParticles(const std::vector<std::string>& particleTags, engine::Vector3 emitLocation);
    /// "click" at the pointer, scale 150.
    void OnClick(const engine::PointerEventData& eventData);

    static inline engine::RunValue<engine::Ref<ParticleManager>> _instance{};
};

class ParticleManagers : public engine::Component {
  public:
    /// The first emitter of this kind in the loaded scenes; null when the scene has none.
    static ParticleManagers* Instance();

    /// Where world effects go; the scene's ParticleManager object when unset.
    engine::Ref<engine::Transform> parent;
    std::vector<ParticleElement> Particles;

    /// As ParticleManager's, but world effects go under `parent` at `emitLocation` exactly.
    void EmitParticle(const std::string& particleTag, engine::Vector3 emitLocation, float sizeOfPS);
    /// Places a copy at `emitLocation` under this object, active and at scale 2; it is not played or
    /// destroyed by the emitter (the template's own settings decide).
    void EmitParticle(const std::string& particleTag, engine::Vector3 emitLocation);
    /// Each tag in order, in the sizeless form.
    void EmitMultipleParticles(const std::vector<std::string>& particleTags, engine::Vector3 emitLocation);
    /// "click" at the pointer, in the sizeless form.
    void OnClick(const engine::PointerEventData& eventData);
    /// The template of `tag`, or null.
    engine::ParticleSystem* GetParticleSytem(const std::string& tag) const;

    static inline engine::RunValue<engine::Ref<ParticleManagers>> _instance{};
};
