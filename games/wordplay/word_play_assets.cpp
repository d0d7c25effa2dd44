/*
 * Turns the window randomiser's pick into a round's word, fetching clip and picture by the names
 * stored in the item.
 */
#include "games/wordplay/word_play_assets.h"

#include "engine/debug/debug.h"
#include "games/window_randomiser.h"

namespace WordPlayGame {

WordPlayData WordPlayAssets::GetRandomAsset() {
    const AssetBundleAssetList* list = allAssets.Get();
    if (!list) {
        engine::Debug::LogError("Error::WordPlayAssets::GetRandomAsset:: no item list");
        return {};
    }
    // With 12 items the picks come from 0..4, 5..9, then 0..4 again, as 10 and 11 fill no window.
    const DataProperty* item = WindowRandomPick(list->allDataProperties, _randomizer, RANDOMIZER_CONSTANT,
                                                "WordPlayAssets::GetRandomAsset");
    if (!item) return {};
    return {item->objectName, GetAsset<engine::AudioClip>(item->audioName),
            GetAsset<engine::Sprite>(item->spriteName)};
}

}  // namespace WordPlayGame
