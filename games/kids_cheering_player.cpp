/*
 * Plays or mutes the cheer on the object's own audio source, as the sound setting says at each
 * call. The newest instance to wake takes the shared slot, and an instance leaving clears the slot
 * only if it still holds it.
 */
#include "games/kids_cheering_player.h"

#include "engine/debug/debug.h"
#include "framework/audio/user_settings.h"

void KidsCheeringPlayer::Awake() {
    *instance = this;
}

void KidsCheeringPlayer::Start() {
    audioSource = GetComponent<engine::AudioSource>();
}

void KidsCheeringPlayer::OnDestroy() {
    // If another instance woke later, the slot is already its own and must survive this one's end.
    if ((*instance).Get() == this) *instance = nullptr;
}

void KidsCheeringPlayer::PlayKidsCheering() {
    // A round can be won before the start step has taken the source.
    if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
    engine::AudioSource* source = audioSource.Get();
    if (!source) {
        engine::Debug::LogError("Error::KidsCheeringPlayer::PlayKidsCheering:: no audio source on " + name());
        return;
    }
    if (UserSettings::SoundsOn()) {
        engine::Debug::Log("TEST ING : PLAY");
        source->clip = kidsCheeringClip;
        source->Play();
        source->mute = false;
    } else {
        // Muting also silences a cheer still sounding from an earlier call.
        source->mute = true;
        engine::Debug::Log("TEST ING : OFF");
    }
}
