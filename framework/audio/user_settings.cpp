/*
 * Keeps three on/off switches as fields backed by the preference store, plus a difficulty held in
 * memory. Start fills the fields from the store; from then on readers use the fields, and each
 * switch's setter updates field and store together. The sound and music setters also pass the
 * change to the effect pool or music component when one exists, so it takes effect at once.
 */
#include "framework/audio/user_settings.h"

#include <string>

#include "engine/debug/debug.h"
#include "engine/storage/storage.h"
#include "framework/audio/audio_controller.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/singletons/instance.h"

namespace {
void Store(const char* key, bool on) {
    engine::PlayerPrefs::SetInt(key, on ? 1 : 0);
}
// Only a stored 1 counts as on; 0 or any other number reads as off.
bool Read(const char* key) {
    return engine::PlayerPrefs::GetInt(key, 1) == 1;
}
}  // namespace

void UserSettings::Awake() {
    if (!ClaimInstance(Instance, this, OnDuplicate::RemoveComponent)) return;
}

void UserSettings::Start() {
    difficultyType = DifficultyType::Easy;
    for (const char* key : {SOUND_KEY, MUSIC_KEY, AUTO_PLAY_KEY})
        if (!engine::PlayerPrefs::HasKey(key)) engine::PlayerPrefs::SetInt(key, 1);
    isSoundsOn = Read(SOUND_KEY);
    isBGMuiscOn = Read(MUSIC_KEY);
    isAutoPlayOn = Read(AUTO_PLAY_KEY);
    engine::Debug::Log(std::string("UserSettings:: sound ") + (isSoundsOn ? "1" : "0") + " music " +
                       (isBGMuiscOn ? "1" : "0") + " auto play " + (isAutoPlayOn ? "1" : "0"));
}

void UserSettings::SetSoundsVal(bool value) {
    isSoundsOn = value;
    Store(SOUND_KEY, value);
    // Without a pool there is nothing to mute; the pool reads the switch when it starts.
    if (OtherAudioSources* pool = InstanceOf<OtherAudioSources>()) pool->SetMuted(!value);
}

void UserSettings::SetBGMusicVal(bool value) {
    // Set before the music component is called, because resuming depends on this switch and would
    // otherwise find the old value.
    isBGMuiscOn = value;
    if (BackGroundMusic* music = InstanceOf<BackGroundMusic>()) {
        if (value)
            music->ResumeBackGroundMusic();
        else
            music->PauseBackGroundMusic();
    }
    Store(MUSIC_KEY, value);
}

void UserSettings::SetAutoPlayVal(bool value) {
    isAutoPlayOn = value;
    Store(AUTO_PLAY_KEY, value);
}

void UserSettings::SetDifficultyType(int value) {
    if (value < 0 || value > 2) {
        engine::Debug::LogError("Error::UserSettings::SetDifficultyType:: " + std::to_string(value) +
                                " is no difficulty; Easy taken");
        value = 0;
    }
    // The check above guarantees a named value here: 2 becomes Hard, while 3 or -1 arrives as 0.
    difficultyType = static_cast<DifficultyType>(value);
}

bool UserSettings::SoundsOn() {
    const UserSettings* s = InstanceOf<UserSettings>();
    // An instance whose Start has not run yet answers with the field's initial true, whatever the
    // store holds.
    return !s || s->isSoundsOn;
}

bool UserSettings::MusicOn() {
    const UserSettings* s = InstanceOf<UserSettings>();
    return !s || s->isBGMuiscOn;
}
