// Word play "GameWordplay": the picture on the left and the gift box on the right in the upper half, the
// row of letter slots across the middle and the tiles below it, a back button of its own, the coin count
// and the next button on top. Nothing of the round lies in the bottom 60 pixels (a banner's).
//
// The slot and tile templates "Wordplay/slot" and "Wordplay/tile" are one scene unit wide, with their
// letter as a child text. The box and the figure are skeletons ("Skeletons/box", "Skeletons/figure")
// under a parent of scale 0.01, so the game's scales (35, 85, 45) and offsets are in hundredths.
#include <string>

#include "content/content.h"
#include "content/kit/game_furniture.h"
#include "content/kit/items.h"
#include "content/kit/kit.h"
#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/skeleton/skeleton.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "games/wordplay/alphabet_audio_collection.h"
#include "games/wordplay/colored_object.h"
#include "games/wordplay/shadow_object.h"
#include "games/wordplay/update_box_view.h"
#include "games/wordplay/word_play_assets.h"
#include "games/wordplay/word_play_manager.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;

const Color kSky{0.86f, 0.91f, 1.0f, 1};
using kit::kInk;
const Color kSlotInk{0.48f, 0.56f, 0.72f, 0.55f};

/// A one-unit square with its letter as the child "Letter".
GameObject* LetterSquare(const char* name, const char* sprite, Color ink, int fontSize) {
    GameObject* root = GameObject::Create(name);
    auto* sr = root->AddComponent<engine::SpriteRenderer>();
    sr->sprite = engine::Resources::Load<engine::Sprite>(sprite);
    GameObject* letter = GameObject::Create("Letter");
    letter->transform()->SetParent(root->transform(), false);
    auto* text = letter->AddComponent<engine::TextMesh>();
    text->fontSize = fontSize;
    text->characterSize = 0.1f;
    text->anchor = engine::TextAnchor::MiddleCenter;
    text->color = ink;
    text->sortingOrder = 1;
    return root;
}

GameObject* BuildSlotTemplate() {
    GameObject* slot = LetterSquare("Slot", "Wordplay/slot", kSlotInk, 64);
    slot->AddComponent<engine::BoxCollider2D>()->size = {1, 1};
    slot->AddComponent<ShadowObject>();
    return slot;
}

GameObject* BuildTileTemplate() {
    GameObject* tile = LetterSquare("Tile", "Wordplay/tile", Color::white(), 64);
    tile->GetComponent<engine::SpriteRenderer>()->sortingOrder = 2;
    tile->AddComponent<engine::BoxCollider2D>()->size = {1, 1};
    tile->AddComponent<WordPlayGame::ColoredObject>();
    return tile;
}

void BuildWordplayScene() {
    kit::MakeMainCamera(kSky);

    GameObject* go = GameObject::Create("WordPlayManager");
    AssetBundleAssetList* list = kit::AddItemList(go);
    auto* assets = go->AddComponent<WordPlayGame::WordPlayAssets>();
    assets->assetBundleNames = {kit::kItemsFolder};
    assets->allAssets = list;
    auto* letters = go->AddComponent<WordPlayGame::AlphabetAudioCollection>();
    for (int i = 0; i < 26; ++i)
        letters->sounds[static_cast<size_t>(i)] = engine::Resources::Load<engine::AudioClip>(
            std::string("Sounds/letter_") + static_cast<char>('a' + i));

    GameObject* canvas = kit::MakeCanvas({.sortingOrder = 10});
    const kit::GameFurniture furniture =
        kit::BuildGameFurniture(kit::RoundGameFurniture(go, canvas, "GameWordplay", kInk));
    auto* game = go->AddComponent<WordPlayGame::WordPlayManager>();
    game->assets = assets;
    game->sounds = letters;
    game->appreciationImage = furniture.praise;
    game->appreciationParticleSystem = furniture.effect;
    game->colors = {{0.95f, 0.33f, 0.30f, 1}, {0.20f, 0.60f, 0.86f, 1}, {0.30f, 0.70f, 0.31f, 1},
                    {0.96f, 0.62f, 0.10f, 1}, {0.61f, 0.35f, 0.71f, 1}, {0.10f, 0.70f, 0.66f, 1}};
    GameObject* slot = engine::Templates::Get("Wordplay/slot");
    GameObject* tile = engine::Templates::Get("Wordplay/tile");
    game->shadowPrefab = slot ? slot->GetComponent<ShadowObject>() : nullptr;
    game->coloredPrefab = tile ? tile->GetComponent<WordPlayGame::ColoredObject>() : nullptr;

    GameObject* panel = GameObject::Create("Panel");
    game->parentPanel = panel->transform();
    GameObject* row = GameObject::Create("Letters");
    row->transform()->SetParent(panel->transform(), false);
    game->parentTransform = row->transform();
    GameObject* picture = GameObject::Create("Picture");
    picture->transform()->SetParent(panel->transform(), false);
    picture->transform()->SetPosition({-3.2f, 2.55f, 0});
    picture->transform()->SetLocalScale({0.85f, 0.85f, 1});
    game->mainImage = picture->AddComponent<engine::SpriteRenderer>();

    GameObject* gift = GameObject::Create("Gift");
    gift->transform()->SetPosition({2.6f, 1.9f, 0});
    gift->transform()->SetLocalScale({0.01f, 0.01f, 1});
    GameObject* box = GameObject::Create("Box");
    box->transform()->SetParent(gift->transform(), false);
    box->AddComponent<engine::SkeletonAnimation>()->skeletonDataAsset = "Skeletons/box";
    game->boxView = box->AddComponent<UpdateBoxView>();
    GameObject* figure = GameObject::Create("Figure");
    figure->transform()->SetParent(gift->transform(), false);
    figure->transform()->SetLocalPosition({0, -150, 0});
    figure->transform()->SetLocalScale({45, 45, 45});
    figure->AddComponent<engine::SkeletonAnimation>()->skeletonDataAsset = "Skeletons/figure";
    game->targetImageView = figure->AddComponent<UpdateImagesView>();
    game->confettiPos = gift->transform();

    GameObject* back = kit::Child(canvas, "BackButton", {.anchor = {0, 1}, .position = {70, -70}});
    game->backButton =
        kit::AddButton(back, {.look = {.sprite = "UI/nav_back", .missing = Color{0.98f, 0.75f, 0.18f, 1}}});
    GameObject* next = kit::AddNextButton(canvas, go);
    game->next = next;
}

}  // namespace

void RegisterWordplayScene() {
    engine::Templates::Register("Wordplay/slot", &BuildSlotTemplate);
    engine::Templates::Register("Wordplay/tile", &BuildTileTemplate);
    engine::SceneManager::RegisterScene("GameWordplay", &BuildWordplayScene);
}

}  // namespace content
