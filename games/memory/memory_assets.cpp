/*
 * Turns a pick from the item list into a card picture: the window randomiser chooses an item,
 * using the counter kept on this holder, and the item's sprite name is then looked up among the
 * loaded assets.
 */
#include "games/memory/memory_assets.h"

#include <string>

#include "engine/debug/debug.h"
#include "games/window_randomiser.h"

namespace MemoryGame {

void MemoryAssets::Load() {
    GameAssets::Load();
}

engine::SpritePtr MemoryAssets::GetRandomcSprite() {
    static constexpr const char* kCaller = "Error::MemoryAssets::GetRandomcSprite::";
    AssetBundleAssetList* list = allDataList.Get();
    if (!list) {
        engine::Debug::LogError(std::string(kCaller) + "no item list");
        return nullptr;
    }
    const DataProperty* item =
        WindowRandomPick(list->allDataProperties, _randomizer, RANDOMIZER_CONSTANT, kCaller);
    return item ? GetAsset<engine::Sprite>(item->spriteName) : nullptr;
}

}  // namespace MemoryGame
