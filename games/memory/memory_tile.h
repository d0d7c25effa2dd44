#pragma once
// A memory card: face down until pressed, then it turns (the reveal clip), reports to the game, and
// either turns back or leaves the board.
#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/time/routine.h"
#include "progress/rewards/game_reward.h"

namespace MemoryGame {

class GameMemory;

class MemoryTile : public engine::Component {
  public:
    /// Clip names on `anim`.
    static constexpr const char* REVEAL_CLIP = "RotateAnim";
    static constexpr const char* RESET_CLIP = "ReverseRotateAnim";
    static constexpr const char* END_CLIP = "EndAnim";

    /// Set when the card is dealt.
    engine::Ref<GameMemory> game;
    /// The face picture; cards match when theirs show the same sprite.
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<engine::Animation> anim;
    /// The tap target: off while the card is face up.
    engine::Ref<engine::BoxCollider2D> col;
    /// Looked up when the card starts; not used.
    engine::Ref<NSReward::GameReward> _gameReward;

    void Start() override;
    /// A press turns the card, unless it lands on the UI.
    void OnMouseDown() override;

    // Each stops the card's running routine first. A second Reveal during a reveal starts it over.
    /// Turns face up, then collider off and OpenTile.
    virtual void Reveal();
    /// Turns face down, then collider on.
    virtual void Reset();
    /// The exit with a star burst, then RemoveTile.
    virtual void Destroy();

  private:
    engine::Routine RevealRoutine();
    engine::Routine ResetRoutine();
    engine::Routine DestroyRoutine();
    /// Plays `clip` from its start; its length in seconds (0 when the card has no such clip).
    float PlayFromStart(const char* clip);
};

}  // namespace MemoryGame
