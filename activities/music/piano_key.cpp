/*
 * A press asks the manager for a note burst before it looks for a clip, so a key with no source or
 * clip still throws notes but stays silent.
 */
#include "activities/music/piano_key.h"

#include "activities/music/music_activity_manager.h"
#include "engine/debug/debug.h"
#include "framework/audio/audio_controller.h"

using namespace engine;

void PianoKey::Start() {
    if (!audioSource) audioSource = GetComponent<AudioSource>();
    if (AudioSource* s = audioSource.Get()) s->mute = false;
}

void PianoKey::OnEnable() {
    if (MusicActivityManager* m = musicActivityManager.Get()) m->EffectsOnStart(transform());
}

void PianoKey::OnClick() {
    if (MusicActivityManager* m = musicActivityManager.Get()) m->ShowNotePS(transform());
    // The lookup covers a press that comes before Start has filled audioSource.
    AudioSource* own = audioSource ? audioSource.Get() : GetComponent<AudioSource>();
    if (!own || !own->clip) return;
    GameObject::Create("KeyNote")->AddComponent<AutoDestroyingAudioSource>()->CreateInstance(own->clip);
}

void PianoKey::OnPointerEnter(PointerEventData&) {
    OnClick();
    Debug::Log("OnPointerEnter");
}
