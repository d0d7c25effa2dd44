#pragma once
// The memory cards' themes: the card back with its designs, a two-colour tile face, and the catalogue of
// wallpapers, colour styles and card backs that lives for the run from the memory scene's first visit,
// with the one background that reads it.
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/run.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "framework/ambient/color_style.h"
#include "framework/helpers/helpers.h"
#include "games/game_assets.h"

/// The card back: shows one of its designs.
class RandomSpriteChanger : public engine::Component {
  public:
    engine::Ref<engine::SpriteRenderer> spriteBG;
    /// The back designs (8 in the scene).
    std::vector<engine::SpritePtr> Sprites;
    /// Not used.
    static inline engine::RunValue<engine::Ref<RandomSpriteChanger>> instance{};

    /// Shows design `x`, taken modulo the designs there are; with none the back keeps its picture.
    void ScratchCardSurfaceBG(int x);
};

/// A two-colour tile face.
class Block : public engine::Component {
  public:
    engine::Ref<engine::SpriteRenderer> blocker_BG;
    engine::Ref<engine::SpriteRenderer> blocker_FG;
    engine::Ref<engine::SpriteRenderer> innerBlock;

    /// `inner` in the middle, the background lighter and the foreground darker; `outer` is not used.
    void SetBlock(engine::SpritePtr inner, engine::SpritePtr outer, const ColorStyle& type);
    /// Does nothing.
    void SetBackface(engine::SpritePtr face);
};

struct RhymeButtonInfo {
    std::string videoUrl;
    std::string fileName;
    engine::SpritePtr image;
};

/// The theme catalogue. The first one to wake is kept across scene loads; a later copy removes itself.
class AssetManager : public engine::Component {
  public:
    std::vector<Asset> assets;
    Norv::Utilities::List<Asset> asset;
    std::vector<Asset> asst;
    std::vector<RhymeButtonInfo> rhymeInfoHolder;
    std::vector<engine::SpritePtr> wallpaperVariants;
    std::vector<engine::SpritePtr> memoryTileBackgrounds;
    std::vector<ColorStyle> colorStyles;
    std::vector<engine::Ref<engine::GameObject>> precutPuzzlePrefabs;

    static inline engine::RunValue<engine::Ref<AssetManager>> Instance{};

    void Awake() override;

    static std::vector<engine::SpritePtr> SpriteListFromAssetList(const std::vector<Asset>& list);
    /// The first of `assets` called `assetName` (exact); null when none is. Valid while `assets` is
    /// unchanged.
    const Asset* AssetFromAssetList(const std::string& assetName) const;
    /// A random element of the list; null (logged) when it is empty.
    engine::SpritePtr GetRandomMemoryTile() const;
    const ColorStyle* GetRandomColorType() const;
    engine::SpritePtr GetRandomForeground() const;
};

/// A background of a wallpaper and a colour style chosen on the scene object, from the catalogue.
class ColorTest : public engine::Component {
  public:
    engine::Ref<engine::Image> foreground;
    engine::Ref<engine::Image> background;
    int palleteIndex = 0;
    int bgIndex = 0;

    void Start() override;
    /// The foreground shows wallpaper bgIndex tinted darker by style palleteIndex, the background takes
    /// the style's lighter. With no catalogue, or an index outside it, both stay as they are (logged).
    void UpdateWallpaper();
};
