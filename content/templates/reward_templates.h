#pragma once
// The gift and sticker rewards of the game scenes, by resource path, and the wiring of a GameReward to
// a copy of them.
#include <string>

namespace engine {
class GameObject;
}
namespace NSReward {
class GameReward;
}

namespace content {

inline constexpr const char* kRewardTemplate = "UI/Reward";
/// The resource folder of the gift and sticker pictures; the asset holder beside a game must search it.
inline constexpr const char* kRewardAssetFolder = "Rewards";

/// Registers the template; calling it again changes nothing.
void RegisterRewardTemplates();

/// Adds to `game` a GameReward that hands out a gift and a sticker choice (in that order), placed as a
/// copy of the template at the root of the scene being built, with its confetti. When the game already
/// has its asset holder, the reward pictures' folder is added to the holder's folders. The sticker
/// book's drop area is set for the scenes' camera (orthographic size 5 at the origin).
NSReward::GameReward* AddGameReward(engine::GameObject* game);

}  // namespace content
