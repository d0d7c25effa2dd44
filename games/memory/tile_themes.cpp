/*
 * Applies the looks of the card backs, tile faces and wallpaper. GameMemory passes the round's
 * design number to RandomSpriteChanger, while ColorTest reads its wallpaper and colours by index
 * from the AssetManager that claimed the shared instance. The catalogue's random getters go
 * through RandomOf, which handles the empty list for them.
 */
#include "games/memory/tile_themes.h"

#include "engine/debug/debug.h"
#include "engine/time/random.h"
#include "framework/singletons/do_not_destroy_util.h"
#include "framework/singletons/instance.h"

namespace {

template <class T>
const T* RandomOf(const std::vector<T>& list, const char* caller) {
    if (list.empty()) {
        engine::Debug::LogError(std::string("Error::AssetManager::") + caller + ":: empty list");
        return nullptr;
    }
    // The upper bound is exclusive, so three elements give index 0, 1 or 2. The result points into
    // the list and holds only while the list is unchanged.
    return &list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

}  // namespace

void RandomSpriteChanger::ScratchCardSurfaceBG(int x) {
    engine::Debug::Log("its calling-------------------");
    const int n = static_cast<int>(Sprites.size());
    // Without designs the modulo below would divide by zero.
    if (n == 0) return;
    // The second modulo brings negative numbers into range, as C++ keeps the sign of x: with 8
    // designs, -3 becomes 5 and 10 becomes 2.
    const int i = ((x % n) + n) % n;
    if (engine::SpriteRenderer* bg = spriteBG.Get()) bg->sprite = Sprites[static_cast<size_t>(i)];
}

void Block::SetBlock(engine::SpritePtr inner, engine::SpritePtr /*outer*/, const ColorStyle& type) {
    // Each renderer is optional; a missing one leaves the other parts to be set as usual.
    if (engine::SpriteRenderer* r = innerBlock.Get()) r->sprite = std::move(inner);
    if (engine::SpriteRenderer* r = blocker_BG.Get()) r->color = type.lighter;
    if (engine::SpriteRenderer* r = blocker_FG.Get()) r->color = type.darker;
}

void Block::SetBackface(engine::SpritePtr /*face*/) {}

void AssetManager::Awake() {
    // A duplicate stops here, so only the instance that holds the slot is kept across scene loads.
    if (!ClaimInstance(Instance, this, OnDuplicate::RemoveComponent)) return;
    engine::Debug::Log("I am ON!!");
    DoNotDestroyUtil::DontDestroyChildOnLoad(gameObject());
}

std::vector<engine::SpritePtr> AssetManager::SpriteListFromAssetList(const std::vector<Asset>& list) {
    std::vector<engine::SpritePtr> out;
    out.reserve(list.size());
    for (const Asset& a : list) out.push_back(a.sprite);
    return out;
}

const Asset* AssetManager::AssetFromAssetList(const std::string& assetName) const {
    // Names are compared in list order, so of two assets with the same name the earlier one is
    // found.
    for (const Asset& a : assets)
        if (a.Name == assetName) return &a;
    return nullptr;
}

engine::SpritePtr AssetManager::GetRandomMemoryTile() const {
    // RandomOf gives null for an empty list, so the pointer is tested before the sprite is copied
    // out.
    const engine::SpritePtr* s = RandomOf(memoryTileBackgrounds, "GetRandomMemoryTile");
    return s ? *s : nullptr;
}

const ColorStyle* AssetManager::GetRandomColorType() const {
    return RandomOf(colorStyles, "GetRandomColorType");
}

engine::SpritePtr AssetManager::GetRandomForeground() const {
    const engine::SpritePtr* s = RandomOf(wallpaperVariants, "GetRandomForeground");
    return s ? *s : nullptr;
}

void ColorTest::Start() {
    // The catalogue claims its slot in Awake, and this reads it one stage later, in Start.
    UpdateWallpaper();
}

void ColorTest::UpdateWallpaper() {
    const AssetManager* catalogue = InstanceOf<AssetManager>();
    if (!catalogue) {
        engine::Debug::LogError("Error::ColorTest::UpdateWallpaper:: no AssetManager; wallpaper kept");
        return;
    }
    const bool bgInside = bgIndex >= 0 && bgIndex < static_cast<int>(catalogue->wallpaperVariants.size());
    const bool styleInside =
        palleteIndex >= 0 && palleteIndex < static_cast<int>(catalogue->colorStyles.size());
    // Both indexes are checked before anything is changed, so a bad style cannot leave a new
    // wallpaper with the old tint.
    if (!bgInside || !styleInside) {
        engine::Debug::LogError("Error::ColorTest::UpdateWallpaper:: wallpaper " + std::to_string(bgIndex) +
                                " or style " + std::to_string(palleteIndex) +
                                " is not in the catalogue; kept");
        return;
    }
    const ColorStyle& style = catalogue->colorStyles[static_cast<size_t>(palleteIndex)];
    if (engine::Image* fg = foreground.Get()) {
        fg->sprite = catalogue->wallpaperVariants[static_cast<size_t>(bgIndex)];
        fg->color = style.darker;
    }
    if (engine::Image* bg = background.Get()) bg->color = style.lighter;
}
