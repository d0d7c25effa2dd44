// Trivia "GameTrivia": three item pictures in a row under the written question, the coin count and the
// next button on top, the praise and the win popup of every game. Nothing of the round lies in the bottom
// 60 pixels, where a banner may show.
#include <string>

#include "content/content.h"
#include "content/kit/game_furniture.h"
#include "content/kit/items.h"
#include "content/kit/kit.h"
#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "games/trivia/game_trivia.h"
#include "games/trivia/tap_receiver.h"
#include "games/trivia/trivia_assets.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;

const Color kSky{0.99f, 0.93f, 0.80f, 1};
const Color kInk{0.40f, 0.22f, 0.10f, 1};
/// Item pictures are 256 pixels at 100 a unit; this makes them 3.3 units, three to a 4:3 screen.
constexpr float kPictureScale = 1.3f;
constexpr float kPictureY = -0.6f;
/// Side pictures start here; the game moves them to a fifth of the screen from its edges.
constexpr float kSideX = 4.2f;

void BuildTriviaScene() {
    kit::MakeMainCamera(kSky);

    GameObject* go = GameObject::Create("GameTrivia");
    AssetBundleAssetList* list = kit::AddItemList(go);
    auto* assets = go->AddComponent<TriviaGame::TriviaAssets>();
    assets->assetBundleNames = {kit::kItemsFolder};
    assets->allDataList = list;

    GameObject* canvas = kit::MakeCanvas({.sortingOrder = 10});
    const kit::GameFurniture furniture =
        kit::BuildGameFurniture(kit::RoundGameFurniture(go, canvas, "GameTrivia", kInk));

    GameObject* pictures = GameObject::Create("Pictures");
    auto* game = go->AddComponent<TriviaGame::GameTrivia>();
    // Picture 0 in the middle, 1 on the left, 2 on the right.
    const float xs[3] = {0, -kSideX, kSideX};
    for (size_t i = 0; i < game->sps.size(); ++i) {
        GameObject* picture = GameObject::Create("Picture" + std::to_string(i));
        picture->transform()->SetParent(pictures->transform(), false);
        picture->transform()->SetPosition({xs[i], kPictureY, 0});
        picture->transform()->SetLocalScale({kPictureScale, kPictureScale, 1});
        auto* sr = picture->AddComponent<engine::SpriteRenderer>();
        sr->sortingOrder = 1;
        picture->AddComponent<engine::BoxCollider2D>()->size = {2.4f, 2.4f};
        picture->AddComponent<TriviaGame::TapReceiver>()->_triviaManager = game;
        picture->SetActive(false);  // shown when a round is dealt
        game->sps[i] = sr;
    }
    GameObject* tick = GameObject::Create("GreenTick");
    tick->transform()->SetLocalScale({0.8f, 0.8f, 1});
    auto* tickSprite = tick->AddComponent<engine::SpriteRenderer>();
    tickSprite->sprite = engine::Resources::Load<engine::Sprite>("Trivia/tick");
    tickSprite->sortingOrder = 3;
    tick->SetActive(false);
    game->greenTick = tickSprite;
    game->findAudioClip = engine::Resources::Load<engine::AudioClip>("Sounds/find");

    GameObject* heading =
        kit::Child(canvas, "Heading", {.anchor = {0.5f, 1}, .size = {900, 110}, .position = {0, -80}});
    game->heading = kit::AddText(heading, {.fontSize = 72, .color = kInk});
    heading->SetActive(false);

    game->appreciationParticleSystem = furniture.effect;
    game->appreciationImage = furniture.praise;
    GameObject* next = kit::AddNextButton(canvas, go);
    game->next = next;
    game->NextButton = next;
}

}  // namespace

void RegisterTriviaScene() {
    engine::SceneManager::RegisterScene("GameTrivia", &BuildTriviaScene);
}

}  // namespace content
