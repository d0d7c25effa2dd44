#pragma once
// The memory game's asset holder: the item list whose pictures the cards show.
#include "engine/core/core.h"
#include "engine/render/render.h"
#include "games/game_assets.h"

namespace MemoryGame {

class MemoryAssets : public GameAssets {
  public:
    static constexpr int RANDOMIZER_CONSTANT = 5;

    /// The items (their allDataProperties give the pictures' names); set on the scene object.
    engine::Ref<AssetBundleAssetList> allDataList;

    /// The holder's own loading, unchanged.
    void Load() override;
    /// The picture of the item the window randomiser picks; null (logged) with no items or no picture.
    engine::SpritePtr GetRandomcSprite();

    /// The window counter; 0 when the scene loads.
    int _randomizer = 0;
};

}  // namespace MemoryGame
