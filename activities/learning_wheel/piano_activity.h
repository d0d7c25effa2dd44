#pragma once
// The wheel's piano board: a row of keys for a scale in a key, every key playing the one recorded note
// at its own pitch; two buttons step through the twelve keys and the six scales, and a pressed key can
// throw a burst of notes (at most three at a time).
#include <map>
#include <string>
#include <vector>

#include "activities/learning_wheel/learning_wheel_activity.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "framework/game_data/game_data.h"

class PianoActivity : public LearningWheelActivity {
  public:
    EMusicKey Key = EMusicKey::C;
    EMusicScale Scale = EMusicScale::Major;
    /// A key: an audio source and an event trigger with its pointer-enter and pointer-exit entries.
    engine::Ref<engine::GameObject> PianoKeyPrefab;
    engine::Ref<engine::GameObject> StarPrefab;
    engine::Ref<engine::Button> SwitchKeyButton;
    engine::Ref<engine::Button> SwitchScaleButton;
    /// Key number (from 1) to the key's trigger.
    std::map<int, engine::Ref<engine::EventTrigger>> PianoKeys;
    engine::Ref<engine::ParticleSystem> notePS;
    std::vector<engine::Color> colors;
    static constexpr int MAX_COUNT = 3;
    int totalPSCount = 0;
    std::vector<engine::Ref<engine::Button>> AutoPlayMusicButtons;

    // [SECTION] The pitch table
    /// Semitone steps of the scale; None reads as Major.
    static std::vector<int> ScaleSteps(EMusicScale scale);
    /// The key's offset from C in semitones; None reads as C.
    static int KeyOffset(EMusicKey key);
    /// 2^(step/12) * 2^(offset/12).
    static float Pitch(int step, int keyOffset);
    /// The next key after `key`, from GSharp back to A; None is skipped.
    static EMusicKey NextKey(EMusicKey key);
    /// The next scale, from MinorPentatonic back to Major; None is skipped.
    static EMusicScale NextScale(EMusicScale scale);

    /// Wires the switch buttons, shows the names, builds the keys and sets the auto-play buttons floating.
    void Start() override;
    /// Rebuilds the keys of ActivityContainer for Key and Scale.
    void GeneratePiano();
    void SwitchKey();
    void SwitchScale();
    /// A note burst at `at` in a random colour of `colors`; dropped while MAX_COUNT are alive.
    void ShowNotePS(engine::Transform* at);
    void EmitParticle(engine::ParticleSystem* templ, engine::Vector3 at, float size);
    /// Plays `song` on the keyboard: Key and Scale become the song's and the keys are rebuilt; for each
    /// note a star falls onto its key over the gap since the note before (fading in), and on landing
    /// presses the key (its trigger's pointer-enter entry, then 0.025 s later its pointer-exit entry).
    /// One sequence with the id "AutoPlay"; a new song stops the last. Notes for keys the keyboard lacks
    /// are skipped.
    void AutoplayMusic(const GameData::PianoMusicData& song);
    /// The stars of an earlier song: every key's children from the third on.
    void FadeOutAndDestroy();
    /// Star tints in turn, each used at alpha 0 (the fall fades it in).
    static const std::vector<engine::Color>& StarColors();
    /// Scene-bound calls: "ShowNotePS" with a transform, "SwitchKey", "SwitchScale".
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  private:
    void ShowNames();
    /// The star falling onto key `key`, added now.
    engine::EventTrigger* KeyTrigger(int key) const;
    engine::GameObject* LastChildOfKey(int key) const;
    void DropStar(int key, engine::Color tint);
    void LandStar(int key, float gap);
};
