#pragma once
// The shape puzzle's asset holder: the names of the puzzle templates it deals from, drawn so that no
// template repeats before every one has been dealt once in the visit.
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "framework/helpers/helpers.h"
#include "games/game_assets.h"

namespace PuzzleGame {

class PuzzleAssets : public GameAssets {
  public:
    /// Not used by this holder.
    static constexpr int RANDOMIZER_CONSTANT = 5;

    /// Template names (looked up in `assetBundleNames`), set by the scene.
    std::vector<std::string> prefabNames;

    /// Adds `prefabNames` to the draw, raises `loaded`, waits a frame and ends.
    engine::Routine LoadAssets() override;
    /// The next template of the draw; when it cannot be loaded, the first listed one. Null (logged) when
    /// the list is empty or the first one fails too. The template lives for the run.
    engine::GameObject* GetRandomAsset();

    /// Not used by this holder.
    int _randomizer = 0;
    /// Every name is drawn once before any repeats.
    Norv::Utilities::List<std::string> _allPrefabNames{0};
};

}  // namespace PuzzleGame
