#pragma once
// The shape puzzle (scene "GamePuzzle"): a picture whose outline stays in the middle while its pieces
// fly out to spawn points around it; the child drags each piece back onto its place. When every piece
// sits, the picture pulses, its name is spoken and the round completes through the Game win flow.
//
// A round is two copies of a puzzle template under `parentTransform`: the outline copy (a still picture
// of all places; its pieces lose their AnswerScript) and the pieces copy, whose child i flies to
// spawnPoints[i] and belongs on the outline's child i.
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "games/game.h"
#include "games/puzzle/puzzle_assets.h"

namespace PuzzleGame {

class PuzzleManager : public Game {
  public:
    /// Seconds before the pieces fly out, and seconds of the flight.
    static constexpr float ANIMATION_DELAY = 1.0f;
    static constexpr float ANIMATION_DURATION = 1.0f;
    /// Seconds from the last piece placed to Complete.
    static constexpr float COMPLETE_DELAY = 1.2f;

    /// The template of the current round (a prototype that lives for the run); null when none loaded.
    engine::Ref<engine::GameObject> currentAsset;
    /// Where the pieces wait: piece i at spawnPoints[i]. Set by the scene; should be at least as many as
    /// the largest template has pieces (more pieces share them in turn, logged).
    std::vector<engine::Ref<engine::Transform>> spawnPoints;
    /// Holds both copies of the round's picture. Set by the scene.
    engine::Ref<engine::Transform> parentTransform;
    /// Where the picture is placed; parentTransform's position when unset.
    engine::Ref<engine::Transform> MainSpriteSpawn;
    /// Played as the pieces fly out. May be unset.
    engine::AudioClipPtr puzzleSpreadSound;

    /// The Game wake-up step, the Enter subscription moved to this object's PuzzleAssets, and the puzzle
    /// record as the score.
    void Awake() override;
    /// Navigation button set to back, the banner, the screen view.
    void Start() override;

    /// Deals a round: both copies, the fly-out, the spread sound 1 s later; then the next button.
    void NewGame() override;
    /// Feedback; when every piece sits: the pulse, the picture's name, next hidden, Complete 1.2 s later.
    void Correct() override;
    /// The win popup's close: an interstitial request whose completion clears the round, deals the
    /// next one and asks for the banner.
    void Next() override;
    /// The scene closes: Enter unsubscribed, pending delayed calls dropped. Each completion already
    /// saved the record.
    void Exit() override;

    void PlaySpreadSound();
    /// True when every AnswerScript under parentTransform is attached.
    bool CheckIfGameOver();
    /// Destroys both copies of the round's picture.
    void DestroyAllSceneObjects();
    /// An interstitial whose completion shows the banner. Nothing calls it.
    void ShowAdInterstitial();

    /// "Next" (the next button).
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  protected:
    engine::Ref<PuzzleAssets> _asset;
    /// The current picture's spoken name.
    engine::AudioClipPtr _currentObjectAudioClip;
};

}  // namespace PuzzleGame
