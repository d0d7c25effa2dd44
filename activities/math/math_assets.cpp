#include "activities/math/math_assets.h"

#include "engine/debug/debug.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "games/window_randomiser.h"

namespace MathGame {

void MathAssets::Start() {
    if (GameSceneChanger* changer = InstanceOf<GameSceneChanger>()) changer->Loaded();
    // The reward's first Load only draws whose turn it is; it must come now, so that the fourth
    // completion's Load prepares one.
    Load();
}

engine::SpritePtr MathAssets::GetRandomAsset() {
    const AssetBundleAssetList* list = allAssets.Get();
    if (!list) {
        engine::Debug::LogError("Error::MathAssets::GetRandomAsset:: no picture list on " + name());
        return nullptr;
    }
    const DataProperty* item = WindowRandomPick(list->allDataProperties, _randomizer, RANDOMIZER_CONSTANT,
                                                "Error::MathAssets::GetRandomAsset::");
    return item ? GetAsset<engine::Sprite>(item->spriteName) : nullptr;
}

engine::AudioClipPtr MathAssets::GetAudioClip(const std::string& name) {
    return GetAsset<engine::AudioClip>(name);
}

}  // namespace MathGame
