#pragma once
// A piece of the shape puzzle. It waits, not draggable, while it flies out to its spawn point; then the
// child may drag it (unless a gift or sticker is on screen). Within `range` of its place it snaps there
// at once, while still held, and the game praises the child; let go anywhere else, it sounds wrong and
// glides back to where it was taken.
#include "engine/core/core.h"
#include "engine/render/render.h"
#include "framework/helpers/drag.h"
#include "games/puzzle/puzzle_manager.h"
#include "progress/rewards/game_reward.h"

namespace PuzzleGame {

class AnswerScript : public Drag {
  public:
    /// Scene units from its place within which a held piece snaps.
    static constexpr float SNAP_RANGE = 0.5f;
    /// Sorting orders: a loose piece over the placed ones, placed ones over the outline.
    static constexpr int LOOSE_ORDER = 2;
    static constexpr int PLACED_ORDER = 1;

    /// On its place.
    bool isAttached = false;
    /// The piece's picture.
    engine::Ref<engine::SpriteRenderer> _sprite;
    engine::Ref<PuzzleManager> _puzzleManager;
    /// False while flying out and once placed.
    bool _canDrag = true;
    /// The scene's reward; while it shows, no piece can be taken.
    engine::Ref<NSReward::GameReward> _gameReward;

    /// Takes the piece's picture and the scene's reward; sets the snap range.
    void Awake() override;
    /// Makes the piece one of `manager`'s round: it belongs under `parentTransform` and on
    /// `targetTransform`, white and over the placed pieces, not draggable until it has flown out.
    /// (`transform` is the piece's own and is not used.)
    void Init(PuzzleManager* manager, engine::Transform* parentTransform, engine::Transform* transform,
              engine::Transform* targetTransform);
    /// The flight is over: the piece may be taken.
    void OnReachingInitialPos();

    /// Glides back: each frame by speed x frame time (at most all) of the remaining way; once closer than
    /// 0.01 it is back under its parent and stops.
    void MoveBackToSource() override;
    bool CanDrag() override;
    /// The wrong-answer sound, then back to where it was taken.
    void Drop() override;
    /// Snaps onto its place: sparkle, placed, no longer draggable (nor hit by presses), the game's Correct.
    void TargetReached() override;
};

}  // namespace PuzzleGame
