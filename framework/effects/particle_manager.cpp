/*
 * Spawns copies of template effects looked up by tag. The sized EmitParticle calls share one path:
 * find the element, copy its template, place the copy on the canvas or in the world, then play it
 * and let a coroutine on the emitter destroy it later. The sizeless form stops once the copy is
 * placed. Both emitter types keep themselves in a static reference that Instance fills on demand,
 * while ThrowCountedBurst works without tags, on a template and a counter given by its caller.
 */
#include "framework/effects/particle_manager.h"

#include "engine/debug/debug.h"
#include "engine/platform/platform.h"
#include "engine/scene/scene.h"
#include "engine/time/routine.h"
#include "framework/effects/canvas_positioning_extensions.h"

namespace {

// The first match wins, so a later element with the same tag is not reached. The result points
// into the list and stays valid only while the list is unchanged.
const ParticleElements* FindElement(const std::vector<ParticleElements>& list, const std::string& tag) {
    for (const ParticleElements& e : list)
        if (e.ParticleTag == tag) return &e;
    return nullptr;
}

/// A copy of the element's template at `at`, unrotated, at the root of the scene; null without one.
engine::ParticleSystem* Copy(const ParticleElements& element, engine::Vector3 at) {
    engine::ParticleSystem* original = element.Particle.Get();
    if (!original) return nullptr;
    engine::GameObject* go = engine::Instantiate(original->gameObject(), at, engine::Quaternion{});
    return go ? go->GetComponent<engine::ParticleSystem>() : nullptr;
}

void PlaceOnCanvas(engine::ParticleSystem* ps, const engine::Component& emitter, engine::Vector3 screenPoint,
                   float size) {
    // The canvas is looked up on the emitter's own object. If there is none, the conversion logs
    // it and returns zero, which puts the effect at the emitter's origin.
    const engine::Vector3 c = CanvasPositioningExtensions::ScreenToCanvasPosition(
        emitter.GetComponent<engine::Canvas>(), screenPoint);
    engine::Transform* t = ps->transform();
    t->SetLocalPosition({c.x, c.y, 0.0f});
    t->SetLocalScale({size, size, size});
    // Kept local: the point is relative to the canvas centre, wherever the canvas sits in the world.
    t->SetParent(emitter.transform(), false);
}

/// Activates (a copy of an inactive template starts inactive), plays, and ends it after its duration.
void PlayAndExpire(engine::ParticleSystem* ps, engine::Component& owner) {
    ps->gameObject()->SetActive(true);
    ps->Play();
    // The routine runs on after this call returns, so it gets a reference and a copied duration
    // instead of the raw pointer, whose object may be gone when the wait ends.
    engine::Ref<engine::GameObject> target = ps->gameObject();
    const float duration = ps->duration;
    // The values go in as parameters, which the coroutine keeps in its own frame. Captures would
    // live in the temporary lambda and dangle after this statement.
    owner.StartCoroutine(
        [](engine::Ref<engine::GameObject> go, float seconds) -> engine::Routine {
            co_await engine::Seconds{seconds};
            engine::Destroy(go);
        }(target, duration),
        "DestroyParticle");
}

}  // namespace

engine::ParticleSystem* ThrowCountedBurst(engine::ParticleSystem* templ, engine::Component& owner,
                                          engine::Vector3 at, float size, int& alive) {
    if (!templ) return nullptr;
    engine::GameObject* burst = engine::Instantiate(templ->gameObject());
    burst->transform()->SetParent(owner.transform(), true);
    // The position is in world units and is set after parenting; the scale below is local, so the
    // owner's own scale multiplies it.
    burst->transform()->SetPosition({at.x, at.y, 0});
    burst->transform()->SetLocalScale({size, size, size});
    burst->SetActive(true);
    auto* ps = burst->GetComponent<engine::ParticleSystem>();
    if (ps) ps->Play();
    // A copy without a particle system is counted too. Its wait is 0 seconds, so a count of 2 goes
    // to 3 here and back to 2 when the routine resumes.
    ++alive;
    // The counter is the owner's and so is the routine: both go together.
    owner.StartCoroutine(
        [](engine::Ref<engine::GameObject> go, float seconds, int& count) -> engine::Routine {
            co_await engine::Seconds{seconds};
            --count;
            engine::Destroy(go);
        }(burst, ps ? ps->duration : 0.0f, alive));
    return ps;
}

// [SECTION] ParticleManager -----------------------------------------------------------------------------

ParticleManager* ParticleManager::Instance() {
    // The stored emitter is reused only while it exists and is not being destroyed; otherwise the
    // search starts again and its result replaces the reference.
    if (ParticleManager* p = (*_instance).Get(); p && !p->IsPendingDestroy()) return p;
    ParticleManager* found = engine::FindObjectOfType<ParticleManager>();
    if (!found) {
        engine::GameObject* proto = engine::Templates::Get(kTemplatePath);
        engine::GameObject* go = proto ? engine::Instantiate(proto) : nullptr;
        if (go) found = go->GetComponent<ParticleManager>();
        if (!found) {
            engine::Debug::LogError(
                "Error::ParticleManager::Instance:: no emitter template, an empty one is made");
            // A template copy that merely lacks the component is kept and gets one added below; a
            // new object is made only when there was no copy at all.
            if (!go) go = engine::GameObject::Create();
            found = go->AddComponent<ParticleManager>();
        }
        go->SetName("ParticleManager");
    }
    *_instance = found;
    return found;
}

void ParticleManager::EmitParticle(const std::string& particleTag, engine::Vector3 emitLocation,
                                   float sizeOfPS) {
    const ParticleElements* element = FindElement(Particles, particleTag);
    if (!element) return;
    engine::ParticleSystem* ps = Copy(*element, emitLocation);
    if (!ps) {
        engine::Debug::LogError("Error::ParticleManager::EmitParticle:: no template for " + particleTag);
        return;
    }
    if (element->isCanvasObject) {
        PlaceOnCanvas(ps, *this, emitLocation, sizeOfPS);
    } else {
        engine::Transform* t = ps->transform();
        t->SetParent(transform(), true);
        t->SetPosition({emitLocation.x, emitLocation.y, -10.0f});
        // Only x and y survive from the world placement; local z is reset to 0 so that the copy
        // lies in this object's plane. With an unrotated, unscaled emitter at (0, 0, 5), emitting
        // at (3, 4) gives local (3, 4, -15), then (3, 4, 0), which is world z 5.
        const engine::Vector3 local = t->localPosition();
        t->SetLocalPosition({local.x, local.y, 0.0f});
        t->SetLocalScale({sizeOfPS, sizeOfPS, sizeOfPS});
    }
    PlayAndExpire(ps, *this);
}

void ParticleManager::EmitMultipleParticles(const std::vector<std::string>& particleTags,
                                            engine::Vector3 emitLocation) {
    for (const std::string& tag : particleTags) EmitParticle(tag, emitLocation, 150.0f);
}

void ParticleManager::OnClick(const engine::PointerEventData& eventData) {
    EmitParticle("click", {eventData.position.x, eventData.position.y, 0.0f}, 150.0f);
}

// [SECTION] ParticleManagers ----------------------------------------------------------------------------

ParticleManagers* ParticleManagers::Instance() {
    if (ParticleManagers* p = (*_instance).Get(); p && !p->IsPendingDestroy()) return p;
    // Nothing is created when the search fails. The null is stored and returned, so callers must
    // check it, and the next call searches again.
    ParticleManagers* found = engine::FindObjectOfType<ParticleManagers>();
    *_instance = found;
    return found;
}

void ParticleManagers::EmitParticle(const std::string& particleTag, engine::Vector3 emitLocation,
                                    float sizeOfPS) {
    const ParticleElements* element = FindElement(Particles, particleTag);
    if (!element) return;
    engine::ParticleSystem* ps = Copy(*element, emitLocation);
    if (!ps) {
        engine::Debug::LogError("Error::ParticleManagers::EmitParticle:: no template for " + particleTag);
        return;
    }
    if (element->isCanvasObject) {
        PlaceOnCanvas(ps, *this, emitLocation, sizeOfPS);
    } else {
        // Resolved at the first world effect and then kept in the field. This call can itself
        // create the ParticleManager object when the scene has none.
        if (!parent) parent = ParticleManager::Instance()->transform();
        engine::Transform* t = ps->transform();
        t->SetParent(parent.Get(), true);
        t->SetPosition(emitLocation);
        t->SetLocalScale({sizeOfPS, sizeOfPS, sizeOfPS});
    }
    PlayAndExpire(ps, *this);
}

void ParticleManagers::EmitParticle(const std::string& particleTag, engine::Vector3 emitLocation) {
    const ParticleElements* element = FindElement(Particles, particleTag);
    if (!element) return;
    engine::ParticleSystem* ps = Copy(*element, emitLocation);
    if (!ps) {
        engine::Debug::LogError("Error::ParticleManagers::EmitParticle:: no template for " + particleTag);
        return;
    }
    ps->gameObject()->SetActive(true);
    engine::Transform* t = ps->transform();
    // In the editor the template's own scale stays; elsewhere it becomes 2 on each axis. It is set
    // before SetParent, while the copy is still at the scene root, whereas the sized form scales
    // after parenting.
    if (!engine::Application::isEditor()) t->SetLocalScale({2.0f, 2.0f, 2.0f});
    t->SetParent(transform(), true);
    t->SetPosition(emitLocation);
}

void ParticleManagers::EmitMultipleParticles(const std::vector<std::string>& particleTags,
                                             engine::Vector3 emitLocation) {
    for (const std::string& tag : particleTags) EmitParticle(tag, emitLocation);
}

void ParticleManagers::OnClick(const engine::PointerEventData& eventData) {
    EmitParticle("click", {eventData.position.x, eventData.position.y, 0.0f});
}

engine::ParticleSystem* ParticleManagers::GetParticleSytem(const std::string& tag) const {
    const ParticleElements* element = FindElement(Particles, tag);
    // This is the shared template itself, not a copy, so changes made through the pointer show up
    // in effects emitted afterwards.
    return element ? element->Particle.Get() : nullptr;
}
