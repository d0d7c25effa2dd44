#pragma once
// Backgrounds that move or change: a scrolling texture, a wallpaper drawn at random with a colour style,
// a random surface picture (the scratch cards ask for a new one), and a random tint from a gradient.
#include <vector>

#include "engine/core/core.h"
#include "engine/core/run.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "framework/ambient/color_style.h"

class BackgroundScrolling : public engine::Component {
  public:
    engine::Ref<engine::RawImage> ScrollableObj;
    /// Texture widths per second.
    float speedT = 0.1f;
    /// The texture offset at the app's start.
    float start = 0;
    engine::Vector2 offset{0, 0};

    /// offset.x = start - (real seconds since the start) x speedT, on the image's material (one is made
    /// for an image without).
    void Update() override;
};

class WallpaperHandler : public engine::Component {
  public:
    engine::Ref<engine::Image> foreground;
    engine::Ref<engine::Image> background;
    std::vector<engine::SpritePtr> bg_sprites;
    std::vector<ColorStyle> colorStyle;
    /// The handler that woke last.
    static inline engine::RunValue<engine::Ref<WallpaperHandler>> instance{};

    void Awake() override;
    void Start() override;
    /// A random picture of bg_sprites on the foreground, then a random style: the foreground tinted
    /// darker, the background lighter. An empty list is logged and leaves its part as it is.
    void ChangeWallpaper();
};

class RandomBackground : public engine::Component {
  public:
    engine::Ref<engine::Image> Background;
    std::vector<engine::SpritePtr> Sprites;
    /// The index shown last.
    int x = 0;
    static inline engine::RunValue<engine::Ref<RandomBackground>> instance{};

    void Start() override;
    /// A random picture of Sprites on Background; with none it is logged and nothing changes.
    void ScratchCardSurfaceBG();
};

class RandomColorOnImage : public engine::Component {
  public:
    /// The image on this object; found when the component wakes.
    engine::Ref<engine::Image> _image;
    /// The colours offered: one of its colour keys is picked (its alpha ignored).
    engine::Gradient Colors;

    void Awake() override;
    /// Tints the image with a random key of Colors; a gradient without keys is logged and leaves it.
    void OnEnable() override;
};
