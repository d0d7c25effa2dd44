#pragma once
// Trivia's asset holder: the item list it deals pictures from, one window pick per picture.
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/render/render.h"
#include "games/game_assets.h"

namespace TriviaGame {

/// One item as a round shows it.
struct TriviaData {
    std::string objectName;
    engine::AudioClipPtr audioClip;  ///< the spoken name; may be null
    engine::SpritePtr sprite;        ///< may be null
};

class TriviaAssets : public GameAssets {
  public:
    static constexpr int RANDOMIZER_CONSTANT = 5;

    /// The item list (its allDataProperties); set on the scene object.
    engine::Ref<AssetBundleAssetList> allDataList;

    /// The window randomiser's next item with its clip and picture; empty (logged) without a list or items.
    TriviaData GetRandomObject();

    int _randomizer = 0;
};

}  // namespace TriviaGame
