#pragma once
// The tap-to-fill scene's page canvas: the open category's pages one at a time, the outline mask of
// the page on show (transparent pixels whitened first), the fill under a tap, stepping through the
// pages and saving a changed page when the child steps away from it.
//
// An empty category (none of its pages could be read) shows no page: taps, steps, restore and saving
// then do nothing and ImageIndex stays as it was.
#include <cstdint>
#include <string_view>
#include <vector>

#include "activities/coloring/page_file.h"
#include "activities/tap_coloring/sketch.h"
#include "engine/core/core.h"
#include "engine/core/run.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "framework/effects/sparkle_effect.h"

namespace Coloring {

class ColoringAssets;
class ColoringSceneManager;

class ColoringActivityManager : public engine::Component {
  public:
    /// Shown when a page could not be saved for want of room.
    static constexpr const char* SAVE_FAILED_TEXT =
        "Failed to save progress. Please ensure that you have enough space on your device.";

    /// Index of the page on the canvas. It lasts for the run: the next category or visit opens at the
    /// same index when that category has such a page, else at its first.
    static inline engine::RunValue<int> ImageIndex{0};

    /// The open category's pages, in page order.
    std::vector<ActivityColoring::Sketch> ColouringImages;
    /// The two views of the page, each with a UIPanel; both cover the same rectangle.
    engine::Ref<engine::RawImage> Buffer1, Buffer2;
    /// The page's pixels (row 0 the bottom row) and its outline mask.
    std::vector<engine::Color32> Colors;
    std::vector<uint8_t> OutLine;
    /// The texture on the canvas: the page's own, coloured in place; null while no page shows.
    engine::TexturePtr Duplicate;
    engine::Ref<ISparkle> _sparkle;
    engine::Ref<engine::Camera> _camera;
    /// Not used.
    engine::Ref<ColoringSceneManager> _sceneManager;
    /// Not read.
    engine::Vector2 ImageDimension{1024, 768};

    void Start() override;

    /// A tap on the page at the pointer's position.
    void OnClickCanvas();
    /// A tap at a screen point (pixels from the bottom left): fills the area under it, marks the page
    /// changed (an outline tap too), sparkles there and plays the correct-answer sound.
    void OnClickCanvas(engine::Vector2 screen);
    /// Steps `dir` pages from ImageIndex, wrapping at both ends, and fades the page in.
    void LoadNewImage(int dir);
    /// Writes the page when it changed since it was opened; a full disk opens an information dialog,
    /// other failures are only logged. The changed flag stays set.
    void Save();
    /// Back to the unpainted picture, its saved file deleted.
    void Reset();
    /// The category's pages (none when `list` is null) with their assets, showing the page at ImageIndex.
    void PopulateCurrentTextureList(const std::vector<ActivityColoring::Sketch>* list,
                                    ColoringAssets* assets);
    /// LoadNewImage(0). Nothing calls it.
    void Init();

    /// The sketch on the canvas; null while no page shows.
    ActivityColoring::Sketch* activeSketch();
    bool changesMade() const { return _changesMade; }
    /// The view showing the page now (1 or 2).
    int frontBuffer() const { return front_; }

    /// "OnClickCanvas" (the page's scene-bound tap).
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  private:
    void ProcessImageForDrawing();
    /// `immediate`: both views show Duplicate now; else the back view takes it and fades in.
    void DisplayCanvas(bool immediate);

    int _activeSketch = -1;
    engine::Ref<ColoringAssets> _asset;
    bool _changesMade = false;
    int front_ = 1;
};

}  // namespace Coloring
