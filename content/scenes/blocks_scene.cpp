// Blocks "GameBlocks": two silhouettes on top, the pictures' places in a row below, the gathering point
// under the screen, the coin count and the next button on top. All places sit on whole units because the
// pictures glide with snapped values. Nothing of the round lies in the bottom 60 pixels (a banner's).
#include <string>

#include "content/content.h"
#include "content/kit/game_furniture.h"
#include "content/kit/items.h"
#include "content/kit/kit.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "framework/helpers/target.h"
#include "games/blocks/blocks_answer.h"
#include "games/blocks/game_blocks.h"
#include "games/blocks_assets.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

const Color kSky{0.84f, 0.95f, 0.86f, 1};
const Color kInk{0.12f, 0.32f, 0.20f, 1};
constexpr Vector3 kShadowAt[2] = {{-3, 2, 0}, {3, 2, 0}};
/// 0 lies below the screen, farther than the target distance from both silhouettes, and every glide
/// from it rises away from them.
constexpr Vector3 kPositions[4] = {{0, -8, 0}, {0, -2, 0}, {-3, -2, 0}, {3, -2, 0}};
/// Item pictures are 256 pixels at 100 a unit.
constexpr float kPictureScale = 0.95f;

void BuildBlocksScene() {
    kit::MakeMainCamera(kSky);

    GameObject* go = GameObject::Create("GameBlocks");
    AssetBundleAssetList* list = kit::AddItemList(go);
    auto* assets = go->AddComponent<BlocksAssets>();
    assets->assetBundleNames = {kit::kItemsFolder};
    assets->allDataList = list;

    GameObject* canvas = kit::MakeCanvas({.sortingOrder = 10});
    const kit::GameFurniture furniture =
        kit::BuildGameFurniture(kit::RoundGameFurniture(go, canvas, "GameBlocks", kInk));
    auto* game = go->AddComponent<BlocksGame::GameBlocks>();
    // Only the game's own pair: the base's stays unset, so one praise picture shows.
    game->appreciationImage = furniture.praise;
    game->appreciationParticleSystem = furniture.effect;

    GameObject* places = GameObject::Create("Positions");
    for (size_t i = 0; i < game->positions.size(); ++i) {
        GameObject* p = GameObject::Create("Position" + std::to_string(i));
        p->transform()->SetParent(places->transform(), false);
        p->transform()->SetPosition(kPositions[i]);
        game->positions[i] = p->transform();
    }
    GameObject* pictures = GameObject::Create("Pictures");
    GameObject* shadows = GameObject::Create("Shadows");
    for (size_t i = 0; i < game->sprites.size(); ++i) {
        GameObject* picture = GameObject::Create("Picture" + std::to_string(i));
        picture->transform()->SetParent(pictures->transform(), false);
        picture->transform()->SetPosition(kPositions[0]);
        picture->transform()->SetLocalScale({kPictureScale, kPictureScale, 1});
        auto* sr = picture->AddComponent<engine::SpriteRenderer>();
        sr->sortingOrder = 2;
        picture->AddComponent<engine::BoxCollider2D>()->size = {2.4f, 2.4f};
        picture->AddComponent<BlocksGame::BlocksAnswer>();
        picture->SetActive(false);  // brought in by the round
        game->sprites[i] = sr;

        GameObject* shadow = GameObject::Create("Shadow" + std::to_string(i));
        shadow->transform()->SetParent(shadows->transform(), false);
        shadow->transform()->SetPosition(kShadowAt[i]);
        shadow->transform()->SetLocalScale({kPictureScale, kPictureScale, 1});
        auto* shadowSprite = shadow->AddComponent<engine::SpriteRenderer>();
        shadowSprite->color = Color::black();
        auto* target = shadow->AddComponent<Tessel::Target>();
        target->correct = picture->transform();
        target->listenerGO = go;
        target->_targetEnabled = false;  // armed when a game is dealt
        shadow->SetActive(false);
        game->shadows[i] = shadowSprite;
    }

    GameObject* next = kit::AddNextButton(canvas, go);
    game->next = next;
}

}  // namespace

void RegisterBlocksScene() {
    engine::SceneManager::RegisterScene("GameBlocks", &BuildBlocksScene);
}

}  // namespace content
