/*
 * Completes a body place when a collider of the same tag stays inside it, or on a direct call.
 * Both ways meet in Complete, which sets iscompleted before telling the manager, so the manager's
 * check over its places sees this one as filled. Hiding the option is a separate timed routine,
 * started when the drag ends.
 */
#include "activities/body_parts/objectrevils.h"

#include "activities/body_parts/bodypart_manager.h"
#include "engine/debug/debug.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/effects/particle_manager.h"
#include "framework/singletons/instance.h"

namespace {

/// Opaque white in the engine's 0..255 channel values: the place shows its part as drawn.
const engine::Color kCompleted = engine::Color32(255, 255, 255, 255);

}  // namespace

engine::GameObject* Objectrevils::Highlight() const {
    engine::Transform* t = transform();
    return t && t->childCount() > 0 ? t->GetChild(0)->gameObject() : nullptr;
}

void Objectrevils::OnTriggerStay2D(engine::Collider2D* other) {
    // The callback repeats while the colliders overlap; iscompleted lets only the first match
    // through, so the sound and sparkle do not repeat.
    if (!other || iscompleted || !other->gameObject()->CompareTag(gameObject()->tag())) return;
    engine::Debug::Log(" Inside correct option --------->>>> ");
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayCorrectAnswerSound();
    // Only the image goes off. The icon object stays until OnEndDrag destroys it, so the drag can
    // still finish its own cleanup.
    if (auto* icon = other->gameObject()->GetComponent<engine::Image>()) icon->SetEnabled(false);
    Complete();
}

void Objectrevils::manuallyComplete() {
    if (!iscompleted) Complete();
}

void Objectrevils::Complete() {
    if (auto* image = GetComponent<engine::Image>()) image->color = kCompleted;
    iscompleted = true;
    const engine::Vector3 at = transform()->position();
    ParticleManager::Instance()->EmitParticle("starburst", {at.x, at.y, 90}, 2);
    if (auto* manager = engine::FindObjectOfType<BodypartManager>()) manager->BodypartComplete();
}

engine::Routine Objectrevils::disableOptionPrefabs() {
    co_await engine::Seconds{OPTION_HIDE_DELAY};
    if (engine::GameObject* option = optionPrefab.Get()) option->SetActive(false);
    if (engine::GameObject* highlight = Highlight()) highlight->SetActive(false);
}
