#pragma once
// The sound, music and auto-play switches (kept in the preference store) and the in-memory difficulty.
// The audio channels read the switches through the statics below, which answer "on" until a
// UserSettings exists.
#include "engine/core/core.h"

enum class DifficultyType { Easy = 0, Medium = 1, Hard = 2 };

class UserSettings : public engine::Component {
  public:
    static inline engine::RunValue<engine::Ref<UserSettings>> Instance{};
    /// Set by the main-scene animator on its first wake of the run.
    static inline engine::RunValue<bool> openfirst{false};

    static constexpr const char* SOUND_KEY = "settings_sound";
    static constexpr const char* MUSIC_KEY = "settings_music";
    static constexpr const char* AUTO_PLAY_KEY = "settings_auto_play";

    bool isBGMuiscOn = true;   ///< true until loaded
    bool isAutoPlayOn = true;  ///< true until loaded
    bool isSoundsOn = true;    ///< true until loaded
    DifficultyType difficultyType = DifficultyType::Easy;

    /// A second one removes its own component.
    void Awake() override;
    /// Stores 1 under every missing key, then reads the three switches (a missing key reads as on).
    void Start() override;

    /// Also mutes (or unmutes) the effect pool's sources at once.
    void SetSoundsVal(bool value);
    bool GetSoundsVal() const { return isSoundsOn; }
    /// Also resumes or pauses the menu music.
    void SetBGMusicVal(bool value);
    bool GetBGMusicVal() const { return isBGMuiscOn; }
    void SetAutoPlayVal(bool value);
    bool GetAutoPlayVal() const { return isAutoPlayOn; }
    /// Memory only; values outside 0..2 are logged and taken as Easy.
    void SetDifficultyType(int value);
    int GetDifficultyType() const { return static_cast<int>(difficultyType); }

    /// The sound switch of the instance; on when there is none.
    static bool SoundsOn();
    /// The music switch of the instance; on when there is none.
    static bool MusicOn();
};
