#pragma once
// The blocks game's asset holder: the game asset holder with the blocks' item list and its picker.
#include "engine/core/core.h"
#include "games/game_assets.h"

class BlocksAssets : public GameAssets {
  public:
    static constexpr int RANDOMIZER_CONSTANT = 5;

    /// The item list (its allDataProperties); set on the scene object.
    engine::Ref<AssetBundleAssetList> allDataList;

    /// The holder's own loading, unchanged.
    void Load() override;
    /// The window randomiser's pick over allDataList's items; null (logged) when there are none. Valid
    /// until the list changes.
    const DataProperty* GetRandomcSprite();

  private:
    int _randomizer = 0;
};
