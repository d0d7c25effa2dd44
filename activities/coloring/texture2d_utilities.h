#pragma once
// The tap-to-colour rules both colouring canvases share: the outline mask of a page, the mapping of a
// tap to a page pixel, and a span (scanline) flood fill bounded by the mask.
//
// [SECTION] Core: plain pixels and masks, no engine types (easy to test and to measure)
// [SECTION] Engine adapters: the same rules on a Texture2D page
// [SECTION] Core implementation
//
// Pixels are row-major from row 0 (index = y * width + x), as a texture holds them: row 0 is the
// bottom row. Any pixel type with byte channels r, g, b, a works (engine::Color32 among them). The
// outline mask has the pixels' length and index; a non-zero entry is an outline pixel.
//
// The fill keeps static working state (the result grid and the span queue) that every fill reuses, so
// a page of the same size allocates nothing after its first fill. It is therefore not re-entrant:
// main thread only, one fill at a time. DoFloodFill paints each span as it finds it: a painted pixel is
// closed under the open rule, so it finds the same area as the page before the fill, without the grid
// (except when the colour is the start pixel's own, which would leave painted pixels open).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ranges>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {
struct Color32;
struct Vector2;
struct Rect;
class Texture2D;
class RectTransform;
class Camera;
}  // namespace engine

/// A contiguous run of pixels with byte channels r, g, b, a.
template <class R>
concept PixelRange = std::ranges::contiguous_range<R> && std::ranges::sized_range<R> &&
    requires(std::ranges::range_reference_t<R> p) {
    p.r;
    p.g;
    p.b;
    p.a;
};

class Texture2dUtilities {
  public:
    // [SECTION] Core ---------------------------------------------------------------------------------

    /// One span of a row, as the fill queues it.
    struct PointsRegion {
        int32_t direction = 1;  ///< +1 or -1: the row direction in which the span was found
        int32_t xLeft = 0;      ///< first pixel of the span
        int32_t xRight = 0;     ///< last pixel of the span, inclusive
        int32_t y = 0;          ///< the span's row
        /// For logs: "(direction=1,x[3->9] y=4)".
        std::string ToString() const;
        friend bool operator==(const PointsRegion&, const PointsRegion&) = default;
    };

    enum class FillResult {
        Filled,         ///< the area around the tap took the colour
        OutlineTapped,  ///< the tapped pixel is outline: nothing changed
        Refused,        ///< bad input (position off the page, sizes that do not match): nothing changed
    };

    /// A whole pixel of the page, x then y from the bottom left.
    struct PixelPosition {
        int x = 0;
        int y = 0;
        friend bool operator==(const PixelPosition&, const PixelPosition&) = default;
    };

    /// The outline rule: r + g + b below 20 and alpha above 200.
    template <class Px>
    static bool IsBlack(const Px& c) {
        return static_cast<int>(c.r) + c.g + c.b < 20 && c.a > 200;
    }

    /// The tap-to-fill scene's preparation: every pixel with alpha 19 or less becomes opaque white.
    template <PixelRange Pixels>
    static void WhitenTransparent(Pixels&& pixels);

    /// Sets every mask entry by the outline rule; the mask is resized to the pixels' length.
    template <PixelRange Pixels>
    static void BuildOutlineMask(const Pixels& pixels, std::vector<uint8_t>& mask);

    /// Maps a point in the local space of the displayed page's rectangle to a page pixel:
    /// (local - rect min) * texture size / rect size in floats, truncated toward zero (a non-finite or
    /// out-of-range value counts as the smallest integer), then clamped into the page. The page's
    /// bottom row is row 0, as the rectangle's y grows upwards.
    static PixelPosition TapToPixel(float localX, float localY, float rectXMin, float rectYMin,
                                    float rectWidth, float rectHeight, int textureWidth, int textureHeight);

    /// The 4-connected area of open pixels around (x, y), as a grid of width * height entries
    /// (index y * width + x, 1 = in the area). A pixel is open when it is not outline and either is
    /// not opaque, or is opaque and equal to the start pixel, itself opaque. Reads the pixels only.
    /// The grid is the static working grid: valid until the next fill. Empty when the input is bad.
    template <PixelRange Pixels>
    static const std::vector<uint8_t>& floodFillLineGetRegion(int x, int y, const Pixels& colors,
                                                              std::span<const uint8_t> persistentLayer,
                                                              int width, int height);

    /// Fills the area around (x, y) in `colors` with the colour's r, g, b and alpha 255 (the applied
    /// colour's own alpha is ignored: filled pixels are opaque). A tap on outline changes nothing.
    template <PixelRange Pixels, class Px>
    static FillResult DoFloodFill(Pixels&& colors, int width, int height, int x, int y,
                                  std::span<const uint8_t> outLineLayer, const Px& colorToApply);

    // [SECTION] Engine adapters ----------------------------------------------------------------------

    /// The canvases' fill: `position` holds whole pixel numbers (see TapToPixel). Fills `originalColors`
    /// (the canvas's working copy of the page) and writes it whole into `source`, applied once. A tap on
    /// outline logs "Black Region" and changes nothing; a position off the page or pixels or mask that
    /// do not match the texture's size are logged and change nothing.
    static FillResult DoFloodFill(engine::Texture2D& source, std::vector<engine::Color32>& originalColors,
                                  engine::Vector2 position, const std::vector<uint8_t>& outLineLayer,
                                  engine::Color32 colorToApply);

    /// Opening a page: `colors` = the page's pixels; with `whitenTransparent` (the tap-to-fill scene)
    /// pixels of alpha 19 or less become opaque white and the array is written back into the page and
    /// applied; then `outline` is built by the outline rule.
    static void ReadPageForDrawing(engine::Texture2D& page, std::vector<engine::Color32>& colors,
                                   std::vector<uint8_t>& outline, bool whitenTransparent);

    /// TapToPixel on engine values; the result holds whole numbers, ready for DoFloodFill.
    static engine::Vector2 TapToPixel(engine::Vector2 local, engine::Rect rect, int textureWidth,
                                      int textureHeight);

    /// A screen point (pixels from the bottom left) on the displayed page `rect`, through `camera`
    /// (null for an overlay canvas), to a page pixel. A point off the rect's plane maps as local (0, 0).
    static engine::Vector2 ScreenToPixel(const engine::RectTransform* rect, engine::Vector2 screen,
                                         const engine::Camera* camera, int textureWidth, int textureHeight);

    /// Forgets the working grid and queue (their memory goes); the next fill allocates afresh.
    static void ReleaseWorkingState();

  private:
    template <class Px>
    struct Page;

    template <class Px>
    static bool isPixelSeed(const Page<Px>& page, size_t index);
    template <class Px>
    static void scanLeftPixelsForBound(const Page<Px>& page, PointsRegion& region);
    template <class Px>
    static void scanRightPixelsForBound(const Page<Px>& page, PointsRegion& region);
    template <class Px>
    static void scanRow(const Page<Px>& page, int a, int b, int yy, int direction);
    /// Row behind a span, spans found there turn round.
    template <class Px>
    static void scanUpBelowPixelsRegionBackward(const Page<Px>& page, int a, int b, const PointsRegion& from);
    /// Row ahead of a span, spans found there keep the direction.
    template <class Px>
    static void scanUpBelowPixelsRegionForward(const Page<Px>& page, const PointsRegion& from);
    /// The fill that paints as it goes: a painted pixel is no longer open, so it needs no grid.
    template <class Px>
    struct PaintPage;
    template <class Px>
    static void FillInPlace(PaintPage<Px>& page, int x, int y);
    template <class Px>
    static void PaintRowAround(PaintPage<Px>& page, const PointsRegion& from);
    static bool isPointsRegionVisited(const PointsRegion& region);
    static void PrepareGrid(int width, int height);
    static void Enqueue(const PointsRegion& region);
    static void MarkSpan(const PointsRegion& region);

    // Working state, reused by every fill.
    static int32_t originalXLeft;
    static int32_t originalXRigth;
    /// The area of the last fill: width * height entries, index y * width + x.
    static std::vector<uint8_t> resultBoolRegion;
    static int gridWidth_;
    static int gridHeight_;
    /// The spans marked in resultBoolRegion by the last fill: disjoint, together the whole area.
    static std::vector<PointsRegion> marked_;
    /// First in, first out: spans from head_ on are waiting.
    static std::vector<PointsRegion> queue_;
    static size_t head_;
};

// [SECTION] Core implementation ------------------------------------------------------------------------

template <class Px>
struct Texture2dUtilities::Page {
    const Px* colors = nullptr;
    const uint8_t* mask = nullptr;
    const uint8_t* grid = nullptr;  // resultBoolRegion, ready for this page
    int width = 0;
    int height = 0;
    Px seed{};
    bool seedOpaque = false;
};

template <class Px>
struct Texture2dUtilities::PaintPage {
    Px* colors = nullptr;
    const uint8_t* mask = nullptr;
    int width = 0;
    int height = 0;
    uint32_t seed = 0;  // Pack of the start pixel
    Px seedPixel{};
    Px paint{};  // the colour applied, alpha 255

    static uint32_t Pack(const Px& p) {
        return static_cast<uint32_t>(p.r) | static_cast<uint32_t>(p.g) << 8 |
               static_cast<uint32_t>(p.b) << 16 | static_cast<uint32_t>(p.a) << 24;
    }
    // The open rule in one compare: equal to an opaque start pixel, or not opaque (a pixel equal to a
    // start pixel that is not opaque is not opaque either).
    bool Open(size_t i) const {
        const Px& p = colors[i];
        return (mask[i] == 0) & ((p.a != 255) | (Pack(p) == seed));
    }

    // Pixels of four bytes and nothing else compare whole; eight at a time, the common case (a run of
    // the start pixel's colour, no outline) is found without a branch per pixel.
    static constexpr bool kWhole =
        sizeof(Px) == 4 && std::is_trivially_copyable_v<Px> && std::has_unique_object_representations_v<Px>;
    static constexpr size_t kBlock = 8;
    bool BlockLikeSeed(size_t i) const {
        uint64_t m = 0;
        std::memcpy(&m, mask + i, sizeof m);
        uint32_t raw[kBlock];
        std::memcpy(raw, colors + i, sizeof raw);
        uint32_t seedRaw = 0;
        std::memcpy(&seedRaw, &seedPixel, sizeof seedRaw);
        uint32_t differ = 0;
        for (size_t k = 0; k < kBlock; ++k) differ |= raw[k] ^ seedRaw;
        return (m | differ) == 0;
    }
    /// The first pixel from `i` on, below `end`, that is not open.
    size_t RunEnd(size_t i, size_t end) const {
        // Most runs on a busy page are a few pixels long: those are over before a block is tried.
        const size_t first = std::min(end, i + kBlock);
        while (i < first && Open(i)) ++i;
        if (i < first) return i;
        if constexpr (kWhole)
            while (i + kBlock <= end && BlockLikeSeed(i)) i += kBlock;
        while (i < end && Open(i)) ++i;
        return i;
    }
    void Paint(size_t from, size_t to) {
        for (size_t i = from; i <= to; ++i) {
            if constexpr (kWhole) {
                colors[i] = paint;
            } else {
                colors[i].r = paint.r;
                colors[i].g = paint.g;
                colors[i].b = paint.b;
                colors[i].a = 255;
            }
        }
    }
};

inline bool Texture2dUtilities::isPointsRegionVisited(const PointsRegion& region) {
    return resultBoolRegion[static_cast<size_t>(region.y) * static_cast<size_t>(gridWidth_) +
                            static_cast<size_t>(region.xLeft)] != 0;
}

inline void Texture2dUtilities::Enqueue(const PointsRegion& region) {
    // Drop the consumed front now and then, so a long fill keeps the queue near its live length.
    if (head_ >= 4096 && head_ * 2 >= queue_.size()) {
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<ptrdiff_t>(head_));
        head_ = 0;
    }
    queue_.push_back(region);
}

inline void Texture2dUtilities::MarkSpan(const PointsRegion& region) {
    uint8_t* row = resultBoolRegion.data() + static_cast<size_t>(region.y) * static_cast<size_t>(gridWidth_);
    std::fill(row + region.xLeft, row + region.xRight + 1, uint8_t{1});
    marked_.push_back(region);
}

template <PixelRange Pixels>
void Texture2dUtilities::WhitenTransparent(Pixels&& pixels) {
    for (auto& p : pixels) {
        if (p.a <= 19) {
            p.r = 255;
            p.g = 255;
            p.b = 255;
            p.a = 255;
        }
    }
}

template <PixelRange Pixels>
void Texture2dUtilities::BuildOutlineMask(const Pixels& pixels, std::vector<uint8_t>& mask) {
    mask.resize(std::ranges::size(pixels));
    size_t i = 0;
    for (const auto& p : pixels) mask[i++] = IsBlack(p) ? 1 : 0;
}

template <class Px>
bool Texture2dUtilities::isPixelSeed(const Page<Px>& page, size_t index) {
    // Plain & and | keep this free of branches: pages with fine detail would mispredict them.
    const Px& p = page.colors[index];
    const bool sameOpaque =
        page.seedOpaque & (p.r == page.seed.r) & (p.g == page.seed.g) & (p.b == page.seed.b);
    return (page.mask[index] == 0) & ((p.a != 255) | sameOpaque);
}

template <class Px>
void Texture2dUtilities::scanLeftPixelsForBound(const Page<Px>& page, PointsRegion& region) {
    const size_t row = static_cast<size_t>(region.y) * static_cast<size_t>(page.width);
    for (int x = region.xLeft; x >= 0 && isPixelSeed(page, row + static_cast<size_t>(x)); --x)
        region.xLeft = x;
}

template <class Px>
void Texture2dUtilities::scanRightPixelsForBound(const Page<Px>& page, PointsRegion& region) {
    const size_t row = static_cast<size_t>(region.y) * static_cast<size_t>(page.width);
    for (int x = region.xRight; x < page.width && isPixelSeed(page, row + static_cast<size_t>(x)); ++x)
        region.xRight = x;
}

template <class Px>
void Texture2dUtilities::scanRow(const Page<Px>& page, int a, int b, int yy, int direction) {
    if (yy < 0 || yy >= page.height || b < a) return;
    const size_t row = static_cast<size_t>(yy) * static_cast<size_t>(page.width);
    PointsRegion run{direction, 0, 0, yy};
    bool prevPixelSeed = false;
    for (int xx = a; xx <= b; ++xx) {
        const size_t i = row + static_cast<size_t>(xx);
        const bool open = (page.grid[i] == 0) & isPixelSeed(page, i);
        if (open != prevPixelSeed) {
            if (open) {
                run.xLeft = xx;
            } else {
                run.xRight = xx - 1;
                Enqueue(run);
            }
            prevPixelSeed = open;
        }
    }
    if (prevPixelSeed) {
        run.xRight = b;
        Enqueue(run);
    }
}

template <class Px>
void Texture2dUtilities::scanUpBelowPixelsRegionBackward(const Page<Px>& page, int a, int b,
                                                         const PointsRegion& from) {
    scanRow(page, a, b, from.y - from.direction, -from.direction);
}

template <class Px>
void Texture2dUtilities::scanUpBelowPixelsRegionForward(const Page<Px>& page, const PointsRegion& from) {
    scanRow(page, from.xLeft, from.xRight, from.y + from.direction, from.direction);
}

template <PixelRange Pixels>
const std::vector<uint8_t>& Texture2dUtilities::floodFillLineGetRegion(
    int x, int y, const Pixels& colors, std::span<const uint8_t> persistentLayer, int width, int height) {
    using Px = std::remove_cvref_t<std::ranges::range_reference_t<Pixels>>;
    static const std::vector<uint8_t> kNone;
    const size_t count =
        width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0;
    if (count == 0 || std::ranges::size(colors) != count || persistentLayer.size() != count || x < 0 ||
        x >= width || y < 0 || y >= height)
        return kNone;

    PrepareGrid(width, height);
    Page<Px> page;
    page.colors = std::ranges::data(colors);
    page.mask = persistentLayer.data();
    page.grid = resultBoolRegion.data();
    page.width = width;
    page.height = height;
    page.seed = page.colors[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    page.seedOpaque = page.seed.a == 255;

    // The start pixel goes into the queue still one pixel wide; its widened copy scans the row below.
    PointsRegion first{1, x, x, y};
    queue_.clear();
    head_ = 0;
    Enqueue(first);
    scanLeftPixelsForBound(page, first);
    scanRightPixelsForBound(page, first);
    scanUpBelowPixelsRegionBackward(page, first.xLeft, first.xRight, first);

    while (head_ < queue_.size()) {
        PointsRegion r = queue_[head_++];  // a copy: scans below append to the queue
        if (isPointsRegionVisited(r)) continue;
        // Growth of one pixel needs no scan behind: that pixel stopped the parent span.
        originalXLeft = r.xLeft - 1;
        scanLeftPixelsForBound(page, r);
        if (originalXLeft > r.xLeft) scanUpBelowPixelsRegionBackward(page, r.xLeft, originalXLeft, r);
        originalXRigth = r.xRight + 1;
        scanRightPixelsForBound(page, r);
        if (originalXRigth < r.xRight) scanUpBelowPixelsRegionBackward(page, originalXRigth, r.xRight, r);
        MarkSpan(r);
        scanUpBelowPixelsRegionForward(page, r);
    }
    return resultBoolRegion;
}

// `from` is a painted span; the open runs of the row in its direction that touch it are painted and
// queued, and where such a run reaches past the span, the part beyond is queued facing back. The pixel
// just outside `from` on its own row is closed or painted, so a run reaching one pixel past needs no
// look back.
template <class Px>
void Texture2dUtilities::PaintRowAround(PaintPage<Px>& page, const PointsRegion& from) {
    const int yy = from.y + from.direction;
    if (yy < 0 || yy >= page.height) return;
    const size_t row = static_cast<size_t>(yy) * static_cast<size_t>(page.width);
    for (int x = from.xLeft; x <= from.xRight; ++x) {
        if (!page.Open(row + static_cast<size_t>(x))) continue;
        int l = x;
        if (x == from.xLeft)
            while (l > 0 && page.Open(row + static_cast<size_t>(l - 1))) --l;
        const int r =
            static_cast<int>(
                page.RunEnd(row + static_cast<size_t>(x) + 1, row + static_cast<size_t>(page.width)) - row) -
            1;
        page.Paint(row + static_cast<size_t>(l), row + static_cast<size_t>(r));
        Enqueue({from.direction, l, r, yy});
        if (l < from.xLeft - 1) Enqueue({-from.direction, l, from.xLeft - 2, yy});
        if (r > from.xRight + 1) Enqueue({-from.direction, from.xRight + 2, r, yy});
        x = r + 1;  // closed: the loop steps past it
    }
}

template <class Px>
void Texture2dUtilities::FillInPlace(PaintPage<Px>& page, int x, int y) {
    const size_t row = static_cast<size_t>(y) * static_cast<size_t>(page.width);
    int l = x;
    while (l > 0 && page.Open(row + static_cast<size_t>(l - 1))) --l;
    const int r =
        static_cast<int>(
            page.RunEnd(row + static_cast<size_t>(x) + 1, row + static_cast<size_t>(page.width)) - row) -
        1;
    page.Paint(row + static_cast<size_t>(l), row + static_cast<size_t>(r));
    queue_.clear();
    head_ = 0;
    Enqueue({1, l, r, y});
    Enqueue({-1, l, r, y});
    while (head_ < queue_.size()) {
        const PointsRegion from = queue_[head_++];  // a copy: the scan appends to the queue
        PaintRowAround(page, from);
    }
}

template <PixelRange Pixels, class Px>
Texture2dUtilities::FillResult Texture2dUtilities::DoFloodFill(Pixels&& colors, int width, int height, int x,
                                                               int y, std::span<const uint8_t> outLineLayer,
                                                               const Px& colorToApply) {
    const size_t count =
        width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0;
    if (count == 0 || std::ranges::size(colors) != count || outLineLayer.size() != count || x < 0 ||
        x >= width || y < 0 || y >= height)
        return FillResult::Refused;
    const size_t tapped = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    if (outLineLayer[tapped] != 0) return FillResult::OutlineTapped;

    using Pixel = std::remove_cvref_t<std::ranges::range_reference_t<Pixels>>;
    auto* pixels = std::ranges::data(colors);
    PaintPage<Pixel> page;
    page.colors = pixels;
    page.mask = outLineLayer.data();
    page.width = width;
    page.height = height;
    page.seed = PaintPage<Pixel>::Pack(pixels[tapped]);
    page.seedPixel = pixels[tapped];
    page.paint.r = colorToApply.r;
    page.paint.g = colorToApply.g;
    page.paint.b = colorToApply.b;
    page.paint.a = 255;
    // A painted pixel stays open only when the colour is the opaque start pixel's own: then the area
    // is found on the grid first, so that the page as it was decides it.
    if (page.Pack(page.paint) != page.seed) {
        FillInPlace(page, x, y);
        return FillResult::Filled;
    }
    floodFillLineGetRegion(x, y, colors, outLineLayer, width, height);
    // The marked spans are the area exactly, each pixel once.
    for (const PointsRegion& span : marked_) {
        const size_t row = static_cast<size_t>(span.y) * static_cast<size_t>(width);
        for (size_t i = row + static_cast<size_t>(span.xLeft); i <= row + static_cast<size_t>(span.xRight);
             ++i) {
            pixels[i].r = colorToApply.r;
            pixels[i].g = colorToApply.g;
            pixels[i].b = colorToApply.b;
            pixels[i].a = 255;
        }
    }
    return FillResult::Filled;
}
