/*
 * Holds the fill's shared working state and connects the header's pixel templates to engine
 * textures, rectangles and cameras. ReadPageForDrawing produces the working colours and the
 * outline mask, ScreenToPixel turns a tap into a pixel, and DoFloodFill takes all three, fills the
 * colours and copies them to the texture. The static grid and queue carry over from fill to fill;
 * PrepareGrid readies the grid, and ReleaseWorkingState drops everything when a new run starts.
 */
#include "activities/coloring/texture2d_utilities.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/run.h"
#include "engine/debug/debug.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

// The pixel just left of a queued span before it is widened. A span 5 to 9 that widens to start at
// 2 leaves 4 here, so pixels 2 to 4 of the row behind are scanned. originalXRigth does the same on
// the right.
int32_t Texture2dUtilities::originalXLeft = 0;
int32_t Texture2dUtilities::originalXRigth = 0;
std::vector<uint8_t> Texture2dUtilities::resultBoolRegion;
int Texture2dUtilities::gridWidth_ = 0;
int Texture2dUtilities::gridHeight_ = 0;
std::vector<Texture2dUtilities::PointsRegion> Texture2dUtilities::marked_;
std::vector<Texture2dUtilities::PointsRegion> Texture2dUtilities::queue_;
size_t Texture2dUtilities::head_ = 0;

static_assert(sizeof(engine::Color32) == 4, "pages are arrays of four byte channels");

namespace {
// The working state lives for one run.
[[maybe_unused]] const bool kResetsWithTheRun =
    (engine::OnNewRun([] { Texture2dUtilities::ReleaseWorkingState(); }), true);
}  // namespace

std::string Texture2dUtilities::PointsRegion::ToString() const {
    return "(direction=" + std::to_string(direction) + ",x[" + std::to_string(xLeft) + "->" +
           std::to_string(xRight) + "] y=" + std::to_string(y) + ")";
}

namespace {

// Float to int as the original runtime converts: toward zero, with a value it cannot hold (infinite,
// NaN, beyond the int range) taken as the smallest integer.
int TruncateToInt(float v) {
    // Tested before the cast, since converting a float that int cannot hold is undefined in C++.
    // 2147483648 is exact as a float and the largest int is not, hence >= above and < below.
    if (!std::isfinite(v) || v >= 2147483648.0f || v < -2147483648.0f) return INT_MIN;
    return static_cast<int>(v);
}

int ClampInto(int v, int size) {
    // The upper bound goes first, so a size of 0 gives 0 and not -1.
    if (v >= size) v = size - 1;
    if (v < 0) v = 0;
    return v;
}

}  // namespace

Texture2dUtilities::PixelPosition Texture2dUtilities::TapToPixel(float localX, float localY, float rectXMin,
                                                                 float rectYMin, float rectWidth,
                                                                 float rectHeight, int textureWidth,
                                                                 int textureHeight) {
    // With a rectangle from -400, 800 wide, and a 2048 texture, local 0 gives 400 * 2048 / 800 =
    // 1024. The right edge gives 2048, clamped to 2047. A zero width gives infinity or NaN, which
    // ends as pixel 0.
    const float px = (localX - rectXMin) * static_cast<float>(textureWidth) / rectWidth;
    const float py = (localY - rectYMin) * static_cast<float>(textureHeight) / rectHeight;
    return {ClampInto(TruncateToInt(px), textureWidth), ClampInto(TruncateToInt(py), textureHeight)};
}

void Texture2dUtilities::PrepareGrid(int width, int height) {
    // Both sides are compared, not just the count: 100 x 200 and 200 x 100 have equally many
    // entries, but the marked spans would fall on other rows.
    if (width == gridWidth_ && height == gridHeight_ &&
        resultBoolRegion.size() == static_cast<size_t>(width) * static_cast<size_t>(height)) {
        // Same page size: clear only what the last fill marked.
        for (const PointsRegion& span : marked_) {
            uint8_t* row = resultBoolRegion.data() + static_cast<size_t>(span.y) * static_cast<size_t>(width);
            // xRight is inclusive, so a span 3 to 9 clears seven entries.
            std::fill(row + span.xLeft, row + span.xRight + 1, uint8_t{0});
        }
    } else {
        resultBoolRegion.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        gridWidth_ = width;
        gridHeight_ = height;
    }
    // Needed after a resize too, as old spans would index the new grid wrongly at the next
    // clearing.
    marked_.clear();
}

void Texture2dUtilities::ReleaseWorkingState() {
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<uint8_t>().swap(resultBoolRegion);
    std::vector<PointsRegion>().swap(queue_);
    head_ = 0;
    std::vector<PointsRegion>().swap(marked_);
    // Zero sizes send the next real page down the allocating branch of PrepareGrid.
    gridWidth_ = gridHeight_ = 0;
}

// [SECTION] Engine adapters ----------------------------------------------------------------------------

Texture2dUtilities::FillResult Texture2dUtilities::DoFloodFill(engine::Texture2D& source,
                                                               std::vector<engine::Color32>& originalColors,
                                                               engine::Vector2 position,
                                                               const std::vector<uint8_t>& outLineLayer,
                                                               engine::Color32 colorToApply) {
    const int width = source.width();
    const int height = source.height();
    // Widened before multiplying so the product is not computed in int; a zero or negative side
    // gives 0 and is refused.
    const size_t count =
        width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0;
    if (count == 0 || originalColors.size() != count || outLineLayer.size() != count) {
        engine::Debug::LogError(
            "Error::Texture2dUtilities::DoFloodFill::the pixels or the outline do not match the " +
            std::to_string(width) + " x " + std::to_string(height) + " page");
        return FillResult::Refused;
    }
    const int x = TruncateToInt(position.x);
    const int y = TruncateToInt(position.y);
    // Unlike TapToPixel, this refuses instead of clamping: NaN arrives as the smallest int and
    // fails x < 0.
    if (x < 0 || x >= width || y < 0 || y >= height) {
        engine::Debug::LogError("Error::Texture2dUtilities::DoFloodFill::position off the page");
        return FillResult::Refused;
    }
    // The core repeats these checks, so only Filled or OutlineTapped can come back here.
    const FillResult result = DoFloodFill(originalColors, width, height, x, y, outLineLayer, colorToApply);
    if (result == FillResult::OutlineTapped) {
        engine::Debug::Log("Black Region");
        return result;
    }
    // The working copy is the truth; the texture gets it whole, once per fill.
    source.MutablePixels() = originalColors;
    source.Apply();
    return result;
}

void Texture2dUtilities::ReadPageForDrawing(engine::Texture2D& page, std::vector<engine::Color32>& colors,
                                            std::vector<uint8_t>& outline, bool whitenTransparent) {
    colors = page.GetPixels32();
    // The fill treats a pixel with alpha below 255 as open whatever its colour, so a faint pixel
    // beside a red area would be filled along with it. Once opaque white, it joins only a fill
    // started on white. The mask is the same either way, as neither faint nor white pixels count
    // as outline.
    if (whitenTransparent) {
        WhitenTransparent(colors);
        page.MutablePixels() = colors;
        page.Apply();
    }
    BuildOutlineMask(colors, outline);
}

engine::Vector2 Texture2dUtilities::TapToPixel(engine::Vector2 local, engine::Rect rect, int textureWidth,
                                               int textureHeight) {
    const PixelPosition p = TapToPixel(local.x, local.y, rect.xMin(), rect.yMin(), rect.width, rect.height,
                                       textureWidth, textureHeight);
    // Floats hold whole numbers exactly up to 16777216, so DoFloodFill gets the same pixel back
    // when it truncates.
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

engine::Vector2 Texture2dUtilities::ScreenToPixel(const engine::RectTransform* rect, engine::Vector2 screen,
                                                  const engine::Camera* camera, int textureWidth,
                                                  int textureHeight) {
    if (rect == nullptr) {
        engine::Debug::LogError("Error::Texture2dUtilities::ScreenToPixel::no page rectangle");
        return {0, 0};
    }
    // Keeps its zero if the conversion sets nothing. That is local zero, not pixel zero: in a
    // rectangle centred on the origin it maps to the middle of the page.
    engine::Vector2 local{0, 0};
    engine::ScreenPointToLocalPointInRectangle(rect, screen, camera, local);
    return TapToPixel(local, rect->rect(), textureWidth, textureHeight);
}
