/*
 * Turns presses on tiles and item pictures into sound and movement. A tile does not open anything
 * itself: it hands the press to the manager, which calls back ResizeAndRunMethod and OnClicked if
 * it accepts. An item handles its press alone and tells the manager when its bounce has ended.
 */
#include "activities/sounds/sound_board.h"

#include "activities/sounds/animal_sound_manager.h"
#include "engine/tween/tween.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/audio/user_settings.h"
#include "framework/effects/particle_manager.h"
#include "framework/singletons/instance.h"

namespace {

void Starburst(engine::Transform* at) {
    if (ParticleManager* particles = ParticleManager::Instance()) {
        const engine::Vector3 p = at->position();
        particles->EmitParticle("starburst", {p.x, p.y, 90}, 1);
    }
}

void Click() {
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayButtonClick();
}

}  // namespace

void SoundMenuItem::OnPointerDown(engine::PointerEventData& /*e*/) {
    OnPointerDown();
}

void SoundMenuItem::OnPointerDown() {
    if (AnimalSoundManager* m = parentManager.Get()) m->OnCatButtonClicked(this);
}

// The click is requested before the checks, so a tile without a spoken name still clicks. Names
// share the manager's one source, so a new name replaces the one playing.
void SoundMenuItem::OnClicked() {
    Click();
    AnimalSoundManager* m = parentManager.Get();
    engine::AudioSource* source = m ? m->audioSource.Get() : nullptr;
    if (!audioClip || !source || !UserSettings::SoundsOn()) return;
    source->clip = audioClip;
    source->Play();
}

void SoundMenuItem::ResizeAndRunMethod(std::function<void()> onComplete) {
    engine::Ref<engine::Transform> self(transform());
    engine::Tweens::Scale(transform(), 0.0f, OPEN_SECONDS)->OnComplete([self, onComplete] {
        // The callback runs while the tile is still at scale 0. It hides the menu, so the jump
        // back to full size is not seen; in the reverse order the tile would flash up first.
        if (onComplete) onComplete();
        if (engine::Transform* t = self.Get()) t->SetLocalScale({1, 1, 1});
    });
}

void SoundItemButton::OnPointerDown(engine::PointerEventData& /*e*/) {
    OnClick();
}

void SoundItemButton::OnClick() {
    Click();
    // A press 0.2 s into the 0.5 s bounce gets the click and nothing more, so bounces do not pile
    // up and each one reports to the manager once.
    if (isInAnimationState) return;
    isInAnimationState = true;
    Starburst(transform());
    if (engine::AudioSource* source = audioSource.Get(); source && audioClip && UserSettings::SoundsOn()) {
        source->clip = audioClip;
        source->Play();
    }
    engine::Ref<SoundItemButton> self(this);
    engine::Tweens::PunchScale(transform(), {0.3f, 0.3f, 0.3f}, BOUNCE_SECONDS, 2, 0.5f)->OnComplete([self] {
        SoundItemButton* item = self.Get();
        if (!item) return;
        item->isInAnimationState = false;
        if (AnimalSoundManager* m = item->manager.Get()) m->OnSoundItemClick();
    });
    // The hand goes at the press, without waiting for the bounce to end.
    if (AnimalSoundManager* m = manager.Get()) m->HideHelper();
}
