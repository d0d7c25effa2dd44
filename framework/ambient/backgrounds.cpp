/*
 * Scrolls a texture and puts randomly drawn sprites, tints or gradient colours on UI images. Each
 * component looks its image up through a Ref at the moment of use, so a missing image just skips
 * the write. Integer draws use Range(0, size), whose upper bound is exclusive, so an empty list
 * has to be turned away before the draw. WallpaperHandler publishes itself in Awake, but
 * RandomBackground only in Start, so it cannot be found through its instance earlier.
 */
#include "framework/ambient/backgrounds.h"

#include <memory>
#include <optional>

#include "engine/debug/debug.h"
#include "engine/time/random.h"
#include "engine/time/time.h"
#include "framework/helpers/helpers.h"

void BackgroundScrolling::Update() {
    engine::RawImage* image = ScrollableObj.Get();
    if (!image) return;
    // Computed from the total time rather than added up per frame, so frame rate does not matter:
    // start 0 and speedT 0.1 give -0.5 after 5 s. The value is not wrapped, so the texture has to
    // repeat.
    offset.x = start - engine::Time::realtimeSinceStartup() * speedT;
    if (!image->material) image->material = std::make_shared<engine::Material>();
    image->material->mainTextureOffset = offset;
}

void WallpaperHandler::Awake() {
    *instance = this;
}

void WallpaperHandler::Start() {
    ChangeWallpaper();
}

void WallpaperHandler::ChangeWallpaper() {
    engine::Image* fg = foreground.Get();
    if (bg_sprites.empty()) {
        engine::Debug::LogError("Error::WallpaperHandler::ChangeWallpaper:: no wallpapers; picture kept");
    } else {
        const auto i = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(bg_sprites.size())));
        if (fg) fg->sprite = bg_sprites[i];
    }
    if (colorStyle.empty()) {
        engine::Debug::LogError("Error::WallpaperHandler::ChangeWallpaper:: no colour styles; tints kept");
        return;
    }
    // One index serves both tints, so they come from the same style; it is drawn separately from
    // the picture's.
    const auto k = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(colorStyle.size())));
    if (fg) fg->color = colorStyle[k].darker;
    if (engine::Image* bg = background.Get()) bg->color = colorStyle[k].lighter;
}

void RandomBackground::Start() {
    *instance = this;
}

void RandomBackground::ScratchCardSurfaceBG() {
    if (Sprites.empty()) {
        engine::Debug::LogError("Error::RandomBackground::ScratchCardSurfaceBG:: no pictures; surface kept");
        return;
    }
    x = engine::Random::Range(0, static_cast<int>(Sprites.size()));
    if (engine::Image* bg = Background.Get()) bg->sprite = Sprites[static_cast<size_t>(x)];
}

void RandomColorOnImage::Awake() {
    _image = GetComponent<engine::Image>();
}

void RandomColorOnImage::OnEnable() {
    engine::Image* image = _image.Get();
    if (!image) return;
    const std::optional<engine::GradientColorKey> key = EnumeratorExtensions::PickRandom(Colors.colorKeys());
    if (!key) {
        engine::Debug::LogError("Error::RandomColorOnImage::OnEnable:: no colours; tint kept");
        return;
    }
    // Alpha is set to 1, which also replaces any transparency the image had.
    image->color = engine::Color{key->color.r, key->color.g, key->color.b, 1};
}
