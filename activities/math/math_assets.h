#pragma once
// The asset holder of the math scene: the round pictures, drawn through the window randomiser, and the
// number clips ("1" to "10").
#include <string>

#include "engine/audio/audio.h"
#include "engine/render/render.h"
#include "games/game_assets.h"

namespace MathGame {

class MathAssets : public GameAssets {
  public:
    static constexpr int RANDOMIZER_CONSTANT = 5;

    /// Names the round pictures by spriteName (allDataProperties).
    engine::Ref<AssetBundleAssetList> allAssets;

    /// Tells the scene changer that the scene is ready, then raises `loaded` as the holder's start step
    /// does (there is nothing to load first).
    void Start() override;

    /// The next picture of the window randomiser; null (logged) when there is none.
    engine::SpritePtr GetRandomAsset();
    /// The clip called `name`; null (logged) when there is none.
    engine::AudioClipPtr GetAudioClip(const std::string& name);

  private:
    int _randomizer = 0;
};

}  // namespace MathGame
