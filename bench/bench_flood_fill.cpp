// The colouring canvases' tap-to-fill on 1024 x 768 and 2048 x 1536 pages: a large open area, a typical
// drawing (shapes and dividing strokes, tapped in its background), and a worst case of dense noise
// (many short spans). Beside our span fill: a plain pixel-by-pixel queue fill on the same page and
// seed, the whole canvas step through the texture adapter (fill plus the write into the texture), and
// the page preparation when a page opens (read, whiten, outline mask).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "activities/coloring/texture2d_utilities.h"
#include "engine/debug/debug.h"
#include "engine/render/render.h"

namespace {

using engine::Color32;

enum class Kind { Open, Typical, Noise };

constexpr Color32 kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

struct TestPage {
    int width = 0, height = 0;
    std::vector<Color32> pixels;
    std::vector<uint8_t> outline;
    int seedX = 0, seedY = 0;
    size_t areaPixels = 0;
};

std::vector<uint8_t> PlainRegion(const std::vector<Color32>& px, const std::vector<uint8_t>& outline, int w,
                                 int h, int sx, int sy) {
    std::vector<uint8_t> in(px.size(), 0);
    const Color32 seed = px[static_cast<size_t>(sy) * w + sx];
    std::deque<std::pair<int, int>> todo{{sx, sy}};
    in[static_cast<size_t>(sy) * w + sx] = 1;
    while (!todo.empty()) {
        const auto [x, y] = todo.front();
        todo.pop_front();
        const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
        for (int k = 0; k < 4; ++k) {
            const int nx = x + dx[k], ny = y + dy[k];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            const size_t i = static_cast<size_t>(ny) * w + nx;
            if (in[i] || outline[i]) continue;
            const Color32 p = px[i];
            if (p.a == 255 && !(seed.a == 255 && p.r == seed.r && p.g == seed.g && p.b == seed.b)) continue;
            in[i] = 1;
            todo.push_back({nx, ny});
        }
    }
    return in;
}

void Disc(TestPage& p, int cx, int cy, int radius, int thickness) {
    for (int y = std::max(0, cy - radius); y <= std::min(p.height - 1, cy + radius); ++y)
        for (int x = std::max(0, cx - radius); x <= std::min(p.width - 1, cx + radius); ++x) {
            const double d = std::hypot(x - cx, y - cy);
            if (d <= radius && d >= radius - thickness)
                p.pixels[static_cast<size_t>(y) * p.width + x] = kBlack;
        }
}

void Box(TestPage& p, int x0, int y0, int x1, int y1, int thickness) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (x < x0 + thickness || x > x1 - thickness || y < y0 + thickness || y > y1 - thickness)
                p.pixels[static_cast<size_t>(y) * p.width + x] = kBlack;
}

TestPage MakePage(Kind kind, int w, int h) {
    TestPage p;
    p.width = w;
    p.height = h;
    p.pixels.assign(static_cast<size_t>(w) * h, kWhite);
    const int s = w / 1024;  // strokes scale with the page
    std::mt19937 rng(7);
    switch (kind) {
        case Kind::Open:
            Box(p, 0, 0, w - 1, h - 1, 4 * s);
            p.seedX = w / 2;
            p.seedY = h / 2;
            break;
        case Kind::Typical: {
            // Shapes over a few wavy strokes that cut the page into bands; the seed is in the background.
            for (int band = 1; band < 4; ++band)
                for (int x = 0; x < w; ++x) {
                    const int yc = band * h / 4 + static_cast<int>(30.0 * s * std::sin(x * 0.01 / s + band));
                    for (int t = 0; t < 3 * s; ++t) p.pixels[static_cast<size_t>(yc + t) * w + x] = kBlack;
                }
            std::uniform_int_distribution<int> cx(60 * s, w - 60 * s), cy(60 * s, h - 60 * s),
                r(20 * s, 55 * s);
            for (int i = 0; i < 24; ++i) Disc(p, cx(rng), cy(rng), r(rng), 3 * s);
            for (int i = 0; i < 10; ++i) {
                const int x0 = cx(rng), y0 = cy(rng);
                Box(p, x0 - 40 * s, y0 - 30 * s, x0 + 40 * s, y0 + 30 * s, 3 * s);
            }
            p.seedX = 2;
            p.seedY = 2;
            break;
        }
        case Kind::Noise: {
            std::bernoulli_distribution black(0.38);
            for (auto& px : p.pixels)
                if (black(rng)) px = kBlack;
            break;
        }
    }
    engine::Texture2D tex(w, h);
    tex.SetPixels32(p.pixels);
    Texture2dUtilities::ReadPageForDrawing(tex, p.pixels, p.outline, false);
    if (kind == Kind::Noise) {
        // The seed in the largest area: one labelling pass over the open pixels (all white here).
        std::vector<uint8_t> seen(p.pixels.size(), 0);
        std::vector<size_t> todo;
        for (size_t start = 0; start < seen.size(); ++start) {
            if (p.outline[start] || seen[start]) continue;
            size_t n = 0;
            todo.assign(1, start);
            seen[start] = 1;
            while (!todo.empty()) {
                const size_t i = todo.back();
                todo.pop_back();
                ++n;
                const int x = static_cast<int>(i % w), y = static_cast<int>(i / w);
                const size_t next[] = {x > 0 ? i - 1 : i, x < w - 1 ? i + 1 : i, y > 0 ? i - w : i,
                                       y < h - 1 ? i + w : i};
                for (size_t j : next)
                    if (!seen[j] && !p.outline[j]) {
                        seen[j] = 1;
                        todo.push_back(j);
                    }
            }
            if (n > p.areaPixels) {
                p.areaPixels = n;
                p.seedX = static_cast<int>(start % w);
                p.seedY = static_cast<int>(start / w);
            }
        }
    }
    const auto region = PlainRegion(p.pixels, p.outline, w, h, p.seedX, p.seedY);
    p.areaPixels = 0;
    for (uint8_t v : region) p.areaPixels += v;
    return p;
}

const TestPage& PageFor(Kind kind, int w, int h) {
    static std::map<std::tuple<Kind, int, int>, TestPage> pages;
    auto key = std::make_tuple(kind, w, h);
    auto it = pages.find(key);
    if (it == pages.end()) it = pages.emplace(key, MakePage(kind, w, h)).first;
    return it->second;
}

void Label(benchmark::State& state, const TestPage& p) {
    state.counters["area_px"] = static_cast<double>(p.areaPixels);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(p.areaPixels));
}

// Two crayons in turn: each fill spreads over the last one's colour exactly, so every run does the
// same work on the same area.
constexpr Color32 kCrayons[] = {{230, 40, 40, 255}, {40, 90, 230, 255}};

void Ours(benchmark::State& state, Kind kind) {
    const TestPage& page = PageFor(kind, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::vector<Color32> pixels = page.pixels;
    int turn = 0;
    for (auto _ : state) {
        auto r = Texture2dUtilities::DoFloodFill(pixels, page.width, page.height, page.seedX, page.seedY,
                                                 page.outline, kCrayons[turn ^= 1]);
        benchmark::DoNotOptimize(r);
        benchmark::ClobberMemory();
    }
    Label(state, page);
}

void PlainQueue(benchmark::State& state, Kind kind) {
    const TestPage& page = PageFor(kind, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::vector<Color32> pixels = page.pixels;
    int turn = 0;
    for (auto _ : state) {
        const auto region =
            PlainRegion(pixels, page.outline, page.width, page.height, page.seedX, page.seedY);
        const Color32 c = kCrayons[turn ^= 1];
        for (size_t i = 0; i < region.size(); ++i)
            if (region[i]) pixels[i] = c;
        benchmark::ClobberMemory();
    }
    Label(state, page);
}

void CanvasTap(benchmark::State& state, Kind kind) {
    engine::Debug::SetStderr(false);
    const TestPage& page = PageFor(kind, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    engine::Texture2D texture(page.width, page.height);
    texture.SetPixels32(page.pixels);
    std::vector<Color32> pixels = page.pixels;
    int turn = 0;
    for (auto _ : state) {
        auto r = Texture2dUtilities::DoFloodFill(
            texture, pixels, {static_cast<float>(page.seedX), static_cast<float>(page.seedY)}, page.outline,
            kCrayons[turn ^= 1]);
        benchmark::DoNotOptimize(r);
    }
    Label(state, page);
}

void PageOpening(benchmark::State& state, Kind kind) {
    const TestPage& page = PageFor(kind, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    engine::Texture2D texture(page.width, page.height);
    texture.SetPixels32(page.pixels);
    std::vector<Color32> colors;
    std::vector<uint8_t> outline;
    for (auto _ : state) {
        Texture2dUtilities::ReadPageForDrawing(texture, colors, outline, true);
        benchmark::DoNotOptimize(outline.data());
    }
}

#define PAGES(fn, kind)                     \
    BENCHMARK_CAPTURE(fn, kind, Kind::kind) \
        ->Args({1024, 768})                 \
        ->Args({2048, 1536})                \
        ->Unit(benchmark::kMillisecond)

PAGES(Ours, Open);
PAGES(Ours, Typical);
PAGES(Ours, Noise);
PAGES(PlainQueue, Open);
PAGES(PlainQueue, Typical);
PAGES(PlainQueue, Noise);
PAGES(CanvasTap, Open);
PAGES(CanvasTap, Typical);
PAGES(CanvasTap, Noise);
PAGES(PageOpening, Typical);

}  // namespace

BENCHMARK_MAIN();
