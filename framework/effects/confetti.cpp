/*
 * Shows and plays a list of particle effects for a celebration and hides them at its end; a
 * separate burst can be played at a given place. Empty references in the list are skipped, so one
 * missing effect does not stop the rest.
 */
#include "framework/effects/confetti.h"

#include <exception>
#include <string>

#include "engine/debug/debug.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/singletons/instance.h"

void ConfettiParticleController::StartEffect() {
    try {
        if (OtherAudioSources* audio = InstanceOf<OtherAudioSources>()) audio->PlayMagicalSound();
    } catch (...) {
        // The sound is a nicety; the confetti still shows.
    }
    for (const auto& effect : brightEffect) {
        engine::ParticleSystem* ps = effect.Get();
        if (!ps) continue;
        // Activation comes before Play because EndEffect leaves these objects inactive, and a
        // second celebration has to show them again.
        ps->gameObject()->SetActive(true);
        ps->Play();
    }
}

void ConfettiParticleController::EndEffect() {
    for (const auto& effect : brightEffect)
        if (engine::ParticleSystem* ps = effect.Get()) ps->gameObject()->SetActive(false);
}

void ConfettiParticleController::StarBustEffect(engine::Transform* t) {
    engine::ParticleSystem* ps = startBust.Get();
    if (!ps || !t) {
        engine::Debug::LogError("Error::ConfettiParticleController::StarBustEffect:: no burst or no place");
        return;
    }
    ps->transform()->SetPosition(t->position());
    ps->Play();
}

void ConfettiParticleController::StartCelebration() {
    try {
        StartEffect();
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Error::ConfettiParticleController::StartCelebration:: ") +
                                e.what());
    } catch (...) {
        // Reached by thrown values not derived from std::exception, which offer no what() text to
        // log.
        engine::Debug::LogError("Error::ConfettiParticleController::StartCelebration::");
    }
}
