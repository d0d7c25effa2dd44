/*
 * Fills a draw list from the scene's names, announces that it is ready, and later turns a drawn
 * name into a loaded prefab, with the first name as fallback.
 */
#include "games/puzzle/puzzle_assets.h"

#include <memory>

#include "engine/debug/debug.h"

namespace PuzzleGame {

engine::Routine PuzzleAssets::LoadAssets() {
    engine::Debug::Log("Increasing population ");
    _allPrefabNames.insert(_allPrefabNames.end(), prefabNames.begin(), prefabNames.end());
    // The names go in before this, because a subscriber that draws during the event would
    // otherwise miss them.
    PublishEvent();
    co_await engine::NextFrame{};
}

engine::GameObject* PuzzleAssets::GetRandomAsset() {
    if (_allPrefabNames.empty()) {
        engine::Debug::LogError("Prefab list is empty");
        return nullptr;
    }
    const std::string name = _allPrefabNames.GetRandom().value_or(_allPrefabNames.front());
    if (std::shared_ptr<engine::GameObject> found = GetAsset<engine::GameObject>(name)) return found.get();
    const std::string first = _allPrefabNames.front();
    if (std::shared_ptr<engine::GameObject> found = GetAsset<engine::GameObject>(first)) return found.get();
    engine::Debug::LogError("Failed to load asset '" + first + "'.");
    return nullptr;
}

}  // namespace PuzzleGame
