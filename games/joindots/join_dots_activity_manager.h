#pragma once
// Join-the-dots (scene "ActivityJoinDots"): one numbered or lettered dot picture at a time; the child draws
// from dot to dot and closing the outline at the first dot reveals the picture, speaks its name and
// completes the round through the Game win flow.
//
// The manager is the hub the pictures, dots and line drawers report to: the shared flags of a drawing, the
// static pointer events the finger trail listens to, and the dot sounds. The puzzle list and the arrows
// are JoinDotsNavigation's.
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/core/events.h"
#include "engine/core/math.h"
#include "framework/game_data/game_data.h"
#include "games/game.h"
#include "games/joindots/dots_puzzle_holder.h"

class JoinDotsNavigation;

class JoinDotsActivityManager : public Game {
  public:
    /// Seconds from the solve to the base completion.
    static constexpr float WIN_DELAY = 1.5f;
    /// The text asset of the puzzles.
    static constexpr const char* kPuzzlesAsset = "JoinDots";

    /// A press that continues a drawing, with its screen point (pixels from the bottom left, z 0).
    static inline engine::Event<engine::Vector3> OnClickOnDots;
    /// Raised at a release (or while two fingers are down), after OnReleaseCleanUp.
    static inline engine::Event<> OnMouseUp;
    static inline engine::Event<> OnReleaseCleanUp;
    /// The last manager woken.
    static inline engine::RunValue<engine::Ref<JoinDotsActivityManager>> Instance{};

    GameData::JoinPuzzleCollection _numberPuzzleCollection;
    std::vector<GameData::JoinCharacterPuzzle> _numberPuzzleDatas;
    /// Set by the scene.
    engine::Ref<JoinDotsNavigation> PuzzleNavigation;
    /// A drag from the current dot is on: dots the pointer enters are linked.
    bool linkPossible = false;
    /// A release during a drag rebuilds the unsolved puzzle.
    bool RefreshOnMouseUp = false;
    /// The sounds of linked dots, rising. Set by the scene; may be empty (then silent).
    std::vector<engine::AudioClipPtr> dotsAudioClip;
    engine::Ref<engine::AudioSource> audioSource;
    int nextDotIndex = 0;
    /// The press began on a dot that continues the drawing.
    bool onDots = false;
    /// A dot was linked since the segment drawer last looked.
    bool onTouch = false;

    /// The base wake-up step, Instance, the join-the-dots record as the score, the audio source, the screen
    /// view.
    void Awake() override;
    /// The release handling: a star at the pointer, the optional rebuild, the drag ended, the release
    /// events.
    void Update() override;

    /// Navigation button back, the fade-in, the puzzles read, the base Enter, then the visit's list.
    void Enter() override;
    /// The next puzzle shown, then the base NewGame.
    void NewGame() override;
    /// Called by the solved picture: next hidden, a "pop", the base completion WIN_DELAY later.
    void Complete() override;
    /// The base Next, then an interstitial whose completion clicks and asks for the banner.
    void Next() override;
    /// The base Exit and the Enter subscription dropped.
    void Exit() override;

    /// Raises OnClickOnDots with (pos, 0) when it has subscribers.
    void ClickDots(engine::Vector2 pos);
    /// Plays the sound of linking dot `currentIndex` once on audioSource.
    void PlayDotSound(int currentIndex);
    /// The clip index the sound of dot `currentIndex` takes among `clipCount` clips; -1 with none.
    static int DotSoundIndex(int currentIndex, int clipCount);
    /// The navigation's current entry; null without a navigation.
    DotsPuzzleHolder* GetCurrentPuzzle();

    /// The puzzles of a "JoinDots" text; empty (logged) when it is not a document with puzzles.
    static std::vector<GameData::JoinCharacterPuzzle> ReadPuzzles(const std::string& text);

  private:
    void DelayedComplete();
};
