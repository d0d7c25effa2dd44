#pragma once
// Blocks (scene "GameBlocks"): two black silhouettes; round 1 brings the picture of one of them, round 2
// the other's picture beside a decoy. Each silhouette's Target fires when its own picture arrives: the
// silhouette shows the picture in colour, the name is spoken, and the second match completes the game.
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "framework/helpers/target.h"
#include "games/blocks_assets.h"
#include "games/game.h"

namespace BlocksGame {

class GameBlocks : public Game, public Tessel::ITargetListener {
  public:
    /// Seconds of the pictures' moves.
    static constexpr float ANIM_SPEED = 0.5f;
    static constexpr int TOTAL_ROUNDS = 2;
    /// Seconds from the second match to Complete.
    static constexpr float COMPLETE_DELAY = 1.2f;

    /// The silhouettes, each with a Target for the picture of the same index. Set by the scene.
    std::array<engine::Ref<engine::SpriteRenderer>, 2> shadows;
    /// The draggable pictures, each with a BlocksAnswer. Set by the scene.
    std::array<engine::Ref<engine::SpriteRenderer>, 2> sprites;
    /// 0: where the pictures gather, off the play area; 1: round 1's picture; 2 and 3: round 2's pair.
    std::array<engine::Ref<engine::Transform>, 4> positions;
    /// The game's own praise picture and effect, beside the base's (which the scene leaves unset).
    engine::Ref<engine::Image> appreciationImage;
    engine::Ref<engine::GameObject> appreciationParticleSystem;
    /// Follows the finger; may be unset.
    engine::Ref<engine::Transform> dragEffect;

    /// The Game wake-up step, the blocks record, the Enter subscription on this object's BlocksAssets.
    void Awake() override;
    /// Navigation button with its back action; the screen view.
    void Start() override;
    /// The finger effect follows the pointer.
    void Update() override;

    void NewGame() override;
    /// Counts the round: round 2 after the first match, Complete 1.2 s after the second.
    void Correct() override;
    /// The win flow, the game's praise, everything hidden.
    void Complete() override;
    /// Enter unsubscribed only: each completion saved the record.
    void Exit() override;
    void TargetReached(engine::GameObject* target, engine::GameObject* traveller) override;

    /// Gathers the pictures at positions[0] (hidden, not draggable), then brings this round's.
    void MoveSprites(int round);

    /// "Next" (the next button).
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

    int Round() const { return _round; }

  private:
    /// Shows `picture`, makes it playable at `at` and glides it there.
    void Bring(engine::SpriteRenderer* picture, engine::Transform* at);

    int _round = 0;
    engine::Ref<BlocksAssets> ac;
    /// One per silhouette: the item it shows.
    std::vector<Asset> _loadedAssetProperties;
};

}  // namespace BlocksGame
