/*
 * Picks the next item and looks up its clip and sprite by name; without a list or an item the
 * result is empty.
 */
#include "games/trivia/trivia_assets.h"

#include "engine/debug/debug.h"
#include "games/window_randomiser.h"

namespace TriviaGame {

TriviaData TriviaAssets::GetRandomObject() {
    const AssetBundleAssetList* list = allDataList.Get();
    if (!list) {
        engine::Debug::LogError("Error::TriviaAssets::GetRandomObject:: no item list");
        return {};
    }
    const DataProperty* item = WindowRandomPick(list->allDataProperties, _randomizer, RANDOMIZER_CONSTANT,
                                                "TriviaAssets::GetRandomObject");
    if (!item) return {};
    TriviaData data;
    data.audioClip = GetAsset<engine::AudioClip>(item->audioName);
    // The name is filled in whether or not the assets load, so it can stand beside a null clip or
    // sprite.
    data.objectName = item->objectName;
    data.sprite = GetAsset<engine::Sprite>(item->spriteName);
    return data;
}

}  // namespace TriviaGame
