/*
 * Picks the blocks game's items: GetRandomcSprite passes the item list and this holder's
 * _randomizer to the shared window picker, or logs and returns null without a list.
 */
#include "games/blocks_assets.h"

#include <string>

#include "engine/debug/debug.h"
#include "games/window_randomiser.h"

void BlocksAssets::Load() {
    GameAssets::Load();
}

const DataProperty* BlocksAssets::GetRandomcSprite() {
    static constexpr const char* kCaller = "Error::BlocksAssets::GetRandomcSprite::";
    AssetBundleAssetList* list = allDataList.Get();
    if (!list) {
        engine::Debug::LogError(std::string(kCaller) + "no item list");
        return nullptr;
    }
    return WindowRandomPick(list->allDataProperties, _randomizer, RANDOMIZER_CONSTANT, kCaller);
}
