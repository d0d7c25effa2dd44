#pragma once
// What every game scene has besides its own play: the back button, the coin counter (a button that
// opens the town), the praise picture, the praise effect, the cheer, the win popup, the reward and the
// back key. A scene builds them with one call and wires the handles into its own components:
//
//     kit::GameFurniture f = kit::BuildGameFurniture({.game = go, .canvas = ui, .sceneName = "GameX"});
//     game->appreciationImage = f.praise;
#include <string>

#include "content/kit/kit.h"

class GameCoins;
class GameInput;
class KidsCheeringPlayer;
class Win;
namespace NSReward {
class GameReward;
}

namespace content::kit {

struct BackButtonDef {
    /// Sent to the game's object on a click; empty: no back button (the scene changer's button serves).
    std::string method;
    RectDef rect{.anchor = {0, 1}, .size = {100, 100}, .position = {70, -70}};
    PictureDef look{.sprite = "UI/nav_back", .missing = engine::Color{0.98f, 0.75f, 0.18f, 1}};
    bool startsHidden = false;
};

struct PraiseDef {
    RectDef rect{.size = {360, 360}, .position = {0, 20}};
    PictureDef look{.color = {1, 0.84f, 0.31f, 1}, .raycastTarget = false};
};

/// What scenes vary in the praise burst (MakeEffect): a looping world burst at the origin, off until the
/// praise turns it on.
struct EffectDef {
    float startSpeed = 3.0f;
    engine::Color color{1.0f, 0.8f, 0.15f, 1};
    int burstCount = 20;
    float rateOverTime = 40.0f;
    float shapeRadius = 0.0f;
    float endSizeMultiplier = 0.3f;
    int sortingOrder = 0;
};

struct GameFurnitureDef {
    /// The game's own object: the coin counter, the win popup and the reward go on it. When it already
    /// has its asset holder, the reward pictures' folder is added to the holder's folders.
    engine::GameObject* game = nullptr;
    /// The scene's canvas: the back button, the coin counter and the praise sit on it.
    engine::GameObject* canvas = nullptr;
    /// The scene's name, which the back-key handler answers in.
    std::string sceneName;
    /// Places a back-key handler that goes home; false where the scene's own code answers the key.
    bool backKey = true;
    BackButtonDef back;
    CoinPanelDef coins;
    PraiseDef praise;
    EffectDef effect;
    /// Adds a player of the kids' cheer (for scenes whose code cheers through it).
    bool cheer = false;
};

/// Handles to what BuildGameFurniture made; null where the definition asked for none.
struct GameFurniture {
    engine::GameObject* backButton = nullptr;
    /// The counter's button (the panel "Coins"); a tap opens the town.
    engine::GameObject* coinCounter = nullptr;
    GameCoins* coins = nullptr;
    engine::Image* praise = nullptr;
    engine::GameObject* effect = nullptr;
    KidsCheeringPlayer* cheer = nullptr;
    Win* win = nullptr;
    NSReward::GameReward* reward = nullptr;
    GameInput* backKey = nullptr;
};

/// The praise burst alone, for a scene that builds the rest of its furniture itself.
engine::GameObject* MakeEffect(const EffectDef& def);

/// A back-key handler that goes home from `sceneName`, for a scene without one of its own.
GameInput* AddBackKeyHome(const std::string& sceneName);

/// The furniture of a game that deals rounds behind a next button (see AddNextButton): the coin count
/// left of that button in `ink`, the plain praise picture and a burst around it.
GameFurnitureDef RoundGameFurniture(engine::GameObject* game, engine::GameObject* canvas,
                                    std::string sceneName, engine::Color ink);

/// The round's next button at the canvas's top right: sends "Next" to `game`; hidden until a round is dealt.
engine::GameObject* AddNextButton(engine::GameObject* canvas, engine::GameObject* game);

/// Builds the furniture; the game's roles (coins, win popup, reward) are on `def.game` when this
/// returns, so a game component added afterwards finds them when it wakes.
GameFurniture BuildGameFurniture(const GameFurnitureDef& def);

}  // namespace content::kit
