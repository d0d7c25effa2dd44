#pragma once
// Word play's asset holder: the item list the words are dealt from, one window pick per round.
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/render/render.h"
#include "games/game_assets.h"

namespace WordPlayGame {

/// A round's word: its name (upper-cased and stripped of blanks during the deal), voice and picture.
struct WordPlayData {
    std::string objectName;
    engine::AudioClipPtr audioClip;  ///< may be null
    engine::SpritePtr sprite;        ///< may be null
};

class WordPlayAssets : public GameAssets {
  public:
    static constexpr int RANDOMIZER_CONSTANT = 5;

    /// The item list (its allDataProperties); set on the scene object.
    engine::Ref<AssetBundleAssetList> allAssets;

    void Load() override { GameAssets::Load(); }
    /// The window randomiser's next item with its clip and picture; empty (logged) without items.
    WordPlayData GetRandomAsset();

    int _randomizer = 0;
};

}  // namespace WordPlayGame
