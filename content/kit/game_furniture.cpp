/*
 * Builds the objects that game scenes share, using the kit's basic builders. BuildGameFurniture
 * takes one definition, puts the visible parts on the canvas and the coin, win and reward roles on
 * the game's object, and returns handles for the scene to wire. RoundGameFurniture only fills in
 * such a definition, so its result still has to be passed to BuildGameFurniture. Button clicks
 * travel to the game's object as messages by name.
 */
#include "content/kit/game_furniture.h"

#include "content/kit/burst.h"
#include "content/templates/reward_templates.h"
#include "content/templates/win_templates.h"
#include "engine/audio/audio.h"
#include "engine/debug/debug.h"
#include "engine/storage/storage.h"
#include "framework/startup/user_input.h"
#include "games/game_coins.h"
#include "games/kids_cheering_player.h"

namespace content::kit {
namespace {

KidsCheeringPlayer* BuildCheer() {
    engine::GameObject* go = engine::GameObject::Create("KidsCheering");
    // The clip is held by the player component below, not by this source, which starts nothing on
    // its own.
    go->AddComponent<engine::AudioSource>()->playOnAwake = false;
    auto* cheer = go->AddComponent<KidsCheeringPlayer>();
    cheer->kidsCheeringClip = engine::Resources::Load<engine::AudioClip>("Sounds/cheer");
    return cheer;
}

}  // namespace

// Hidden and playOnAwake work together: the burst's object starts inactive and the sparks begin
// when it is activated. At the default rate of 40 a second and the fixed lifetime of 1.2 seconds,
// about 48 streamed sparks are alive at once, besides the burst's own.
engine::GameObject* MakeEffect(const EffectDef& def) {
    return MakeBurst({.name = "AppreciationEffect",
                      .color = def.color,
                      .loop = true,
                      .lifetime = 1.2f,
                      .burst = def.burstCount,
                      .rate = def.rateOverTime,
                      .speed = def.startSpeed,
                      .size = 0.22f,
                      .radius = def.shapeRadius,
                      .endSize = def.endSizeMultiplier,
                      .playOnAwake = true,
                      .sortingOrder = def.sortingOrder},
                     {.hidden = true})
        ->gameObject();
}

GameFurniture BuildGameFurniture(const GameFurnitureDef& def) {
    GameFurniture f;
    // Both objects are needed from here on; without them every handle in the result stays null.
    if (!def.game || !def.canvas) {
        engine::Debug::LogError("Error::Kit::BuildGameFurniture:: the scene " + def.sceneName +
                                " gave no game object or no canvas; nothing built");
        return f;
    }
    engine::Transform* canvas = def.canvas->transform();

    if (!def.back.method.empty()) {
        f.backButton = Child(canvas, "BackButton", def.back.rect);
        AddButton(f.backButton, {.look = def.back.look, .target = def.game, .method = def.back.method});
        if (def.back.startsHidden) f.backButton->SetActive(false);
    }

    // The counter is the way to the town: a child with coins to spend finds it where the coins are.
    CoinPanel counter = AddCoinPanel(canvas, def.coins);
    f.coinCounter = counter.panel;
    f.coins = def.game->AddComponent<GameCoins>();
    f.coins->coinText = counter.count;
    // AddCoinPanel makes a face that lets taps through, so it has to catch them before the panel
    // can work as a button. The overload used next keeps this face instead of adding a second
    // picture.
    counter.face->raycastTarget = true;
    AddButton(counter.panel, counter.face, {.target = def.game, .method = "TakeMeToTown"});

    engine::GameObject* praise = Child(canvas, "Appreciation", def.praise.rect);
    f.praise = AddPicture(praise, def.praise.look);
    // Zero width and height keep the praise invisible while its object stays active; it shows once
    // something scales it up.
    praise->transform()->SetLocalScale({0, 0, 1});

    f.effect = MakeEffect(def.effect);
    if (def.cheer) f.cheer = BuildCheer();
    f.win = AddWinPopup(def.game);
    f.reward = AddGameReward(def.game);

    if (def.backKey) f.backKey = AddBackKeyHome(def.sceneName);
    return f;
}

// Fields not named here keep their defaults: no back method, hence no back button, but a back-key
// handler and no cheer. The counter spans 140 to 340 units from the right edge, and the next
// button 20 to 120, which leaves a gap of 20. With a burst count of 0 the sparks come only from
// the default steady rate.
GameFurnitureDef RoundGameFurniture(engine::GameObject* game, engine::GameObject* canvas,
                                    std::string sceneName, engine::Color ink) {
    return {
        .game = game,
        .canvas = canvas,
        .sceneName = std::move(sceneName),
        .coins = {.rect = {.anchor = {1, 1}, .size = {200, 70}, .position = {-240, -70}}, .ink = ink},
        .praise = {.look = {.color = {1.0f, 0.84f, 0.31f, 1}, .raycastTarget = false}},
        .effect = {.startSpeed = 2.0f,
                   .color = {1.0f, 0.75f, 0.2f, 1},
                   .burstCount = 0,
                   .shapeRadius = 2.5f,
                   .endSizeMultiplier = 1.0f,
                   .sortingOrder = 5},
    };
}

engine::GameObject* AddNextButton(engine::GameObject* canvas, engine::GameObject* game) {
    engine::GameObject* next = Child(canvas, "NextButton", {.anchor = {1, 1}, .position = {-70, -70}});
    AddButton(next, {.look = {.color = {0.98f, 0.75f, 0.18f, 1}},
                     .label = LabelDef{.text = ">", .fontSize = 56},
                     .target = game,
                     .method = "Next"});
    // The handle stays valid while the button is hidden, so the game shows it with
    // SetActive(true).
    next->SetActive(false);
    return next;
}

GameInput* AddBackKeyHome(const std::string& sceneName) {
    auto* input = engine::GameObject::Create("GameInput")->AddComponent<GameInput>();
    input->sceneName = sceneName;
    return input;
}

}  // namespace content::kit
