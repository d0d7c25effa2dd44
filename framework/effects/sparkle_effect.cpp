#include "framework/effects/sparkle_effect.h"

#include "engine/debug/debug.h"

// The role's Destroy has no work here; it must not throw into the game that calls it.
void SparkleEffect::Destroy() {}

void SparkleEffect::ShowStar(engine::Vector3 point) {
    engine::Debug::Log("ShowStar=================");
    engine::ParticleSystem* ps = isFirstPlaying ? brightEffect_2.Get() : brightEffect.Get();
    isFirstPlaying = !isFirstPlaying;
    if (!ps) {
        engine::Debug::LogError("Error::SparkleEffect::ShowStar:: no particle system");
        return;
    }
    ps->gameObject()->SetActive(true);
    ps->transform()->SetPosition({point.x, point.y, point.z - 1.0f});
    ps->Play();
}

void SparkleEffect::Emit() {
    engine::Debug::Log("Emit=================");
    if (engine::ParticleSystem* ps = brightEffect.Get()) ps->Play();
}
