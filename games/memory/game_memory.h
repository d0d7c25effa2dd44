#pragma once
// The memory game (scene "GameMemory"): face-down cards in a grid fitted to the screen; the child turns
// two at a time, a pair leaves the board, a mismatch turns back. The round completes through the Game win
// flow when the last pair has left; each round of a visit deals two cards more every other round
// (4, 4, 6, 6, ... up to 20).
//
// Cards are not locked while a pair is compared: each finished reveal pairs with the waiting card in the
// order the reveals end.
#include <string_view>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "games/game.h"
#include "games/memory/memory_assets.h"
#include "games/memory/memory_tile.h"

namespace MemoryGame {

class GameMemory : public Game {
  public:
    static constexpr int MAX_TILES = 20;
    /// World units between card centres before the fit.
    static constexpr float SEPARATION = 3.0f;

    /// The card template; it carries a Block and a RandomSpriteChanger.
    engine::Ref<MemoryTile> tile;
    /// Not used.
    std::vector<float> tileScale;
    float h = 0;
    float w = 0;
    /// Card faces offered to the template's Block (which does nothing with them).
    std::vector<engine::SpritePtr> tileBackgrouds;
    /// The fraction of the visible world, in width and height, the grid may fill.
    engine::Vector2 maze_size{0.8f, 0.8f};
    engine::Ref<engine::Button> backButton;
    /// The game's own praise: the picture scales to one and back, the effect shows meanwhile.
    engine::Ref<engine::Image> appreciationImage;
    engine::Ref<engine::GameObject> appreciationPS;
    /// The cards still in play.
    std::vector<engine::Ref<MemoryTile>> tiles;
    /// The face-up card waiting for its pair; none when no card waits.
    engine::Ref<MemoryTile> firstOpenTile;
    /// Rounds dealt in this visit.
    int currentLevel = 0;
    engine::Ref<MemoryAssets> _assets;
    /// The region the grid may fill (x, y: the manager's world position; size in world units) and the
    /// grid's own size before the fit.
    engine::Rect _game_region;
    engine::Rect debug_rect;

    /// The Game wake-up, the memory record as the score, Enter on this object's MemoryAssets, the region,
    /// the back button home, the screen view.
    void Awake() override;
    /// The D key refits the grid.
    void Update() override;

    /// Deals the next round (see the header).
    void NewGame() override;
    /// Destroys every card left, forgets the waiting one, then the Game's Next.
    void Next() override;
    /// Only takes Enter off the holder; the Game's Exit does not run.
    void Exit() override;

    /// A card reports that it is face up: it waits, or it is compared with the waiting one.
    void OpenTile(MemoryTile* card);
    /// A matched card's exit ended: it goes; with none left the round completes.
    void RemoveTile(MemoryTile* card);

    /// "Next" (the next button).
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

    /// The largest divisor of n from floor(sqrt(n)) down to 2; 1 when there is none.
    static int GetDivisor(int n);
    /// Cards in round `level` (1 for the first of a visit), at most MAX_TILES.
    static int CardCount(int level);

  private:
    void ComputeRegion();
    /// Scale one, then the fit of debug_rect into maze_size.
    void Fit();
    engine::Routine OwnAppreciation();
};

}  // namespace MemoryGame
