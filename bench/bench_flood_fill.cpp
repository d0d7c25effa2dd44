// The colouring canvases' tap-to-fill on 1024 x 768 and 2048 x 1536 pages: a large open area, a typical
// drawing (shapes and dividing strokes, tapped in its background), and a worst case of dense noise
// (many short spans). Beside our span fill: a plain pixel-by-pixel queue fill on the same page and
// seed, the whole canvas step through the texture adapter (fill plus the write into the texture), and
// the page preparation when a page opens (read, whiten, outline mask).
//
// First, one line per page against OpenCV's fill (4-connected, the outline as its mask, fixed range):
// every generated colouring page tapped in its largest area, a large open area and dense noise:
//   fill PAGE: ours X ms, opencv Y ms, ratio R
// medians of interleaved runs, after checking that both fills give the same pixels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "activities/coloring/texture2d_utilities.h"
#include "bench/side_by_side.h"
#include "engine/debug/debug.h"
#include "engine/render/render.h"
#include "tools/picgen/picgen_lib.h"

#ifdef TESSEL_HAVE_OPENCV
#include <opencv2/imgproc.hpp>
#endif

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

// The seed in the largest area: one labelling pass over the non-outline pixels (all one colour on these
// pages).
void SeedInLargestArea(TestPage& p) {
    const int w = p.width, h = p.height;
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
    if (kind == Kind::Noise) SeedInLargestArea(p);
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

// [Against OpenCV] ---------------------------------------------------------------------------------------

struct NamedPage {
    std::string name;
    TestPage page;
};

// Every recipe with an outline line under the pictures folder, drawn as the build draws it.
std::vector<NamedPage> GeneratedPages() {
    std::vector<NamedPage> pages;
    const std::filesystem::path root = TESSEL_PICTURES_DIR;
    std::vector<std::filesystem::path> recipes;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file() && e.path().extension() == ".txt") recipes.push_back(e.path());
    std::sort(recipes.begin(), recipes.end());
    for (const auto& path : recipes) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        const picgen::ParseResult parsed = picgen::Parse(text.str());
        if (!parsed.ok() || !parsed.recipe.outline) continue;
        std::vector<picgen::Diagnostic> diagnostics;
        const picgen::Image image = picgen::Render(parsed.recipe, diagnostics);
        TestPage p;
        p.width = image.width;
        p.height = image.height;
        p.pixels.resize(static_cast<size_t>(p.width) * p.height);
        for (int y = 0; y < p.height; ++y)  // the texture's row 0 is the picture's bottom row
            for (int x = 0; x < p.width; ++x) {
                const uint8_t* c = &image.rgba[(static_cast<size_t>(p.height - 1 - y) * p.width + x) * 4];
                p.pixels[static_cast<size_t>(y) * p.width + x] = Color32{c[0], c[1], c[2], c[3]};
            }
        Texture2dUtilities::BuildOutlineMask(p.pixels, p.outline);
        SeedInLargestArea(p);
        std::string name = std::filesystem::relative(path, root).replace_extension().generic_string();
        pages.push_back({std::move(name), std::move(p)});
    }
    return pages;
}

#ifdef TESSEL_HAVE_OPENCV
struct CvPage {
    cv::Mat image;  // 3 channels: the pages are opaque, so colour alone decides
    cv::Mat mask;   // (w + 2) x (h + 2), the outline inside a border
};

CvPage ToCv(const TestPage& p) {
    CvPage cvp;
    cvp.image.create(p.height, p.width, CV_8UC3);
    cvp.mask = cv::Mat::zeros(p.height + 2, p.width + 2, CV_8UC1);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const size_t i = static_cast<size_t>(y) * p.width + x;
            cvp.image.at<cv::Vec3b>(y, x) = {p.pixels[i].r, p.pixels[i].g, p.pixels[i].b};
            cvp.mask.at<uint8_t>(y + 1, x + 1) = p.outline[i];
        }
    return cvp;
}

void CvFill(cv::Mat& image, cv::Mat& mask, const TestPage& p, Color32 c) {
    cv::floodFill(image, mask, {p.seedX, p.seedY}, cv::Scalar(c.r, c.g, c.b), nullptr, cv::Scalar(),
                  cv::Scalar(), 4 | cv::FLOODFILL_FIXED_RANGE | (2 << 8));
}

bool SamePixels(const TestPage& p, const CvPage& cvp) {
    std::vector<Color32> ours = p.pixels;
    Texture2dUtilities::DoFloodFill(ours, p.width, p.height, p.seedX, p.seedY, p.outline, kCrayons[0]);
    cv::Mat image = cvp.image.clone(), mask = cvp.mask.clone();
    CvFill(image, mask, p, kCrayons[0]);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const Color32 a = ours[static_cast<size_t>(y) * p.width + x];
            const cv::Vec3b b = image.at<cv::Vec3b>(y, x);
            if (a.r != b[0] || a.g != b[1] || a.b != b[2]) return false;
        }
    return true;
}
#endif

void CompareWithOpenCv() {
    std::vector<NamedPage> pages = GeneratedPages();
    pages.push_back({"open 2048x1536", MakePage(Kind::Open, 2048, 1536)});
    pages.push_back({"noise 1024x768", MakePage(Kind::Noise, 1024, 768)});
#ifndef TESSEL_HAVE_OPENCV
    std::printf("(no OpenCV in this build: the fill has no reference to be compared with; %zu pages)\n",
                pages.size());
#else
    constexpr int kRuns = 21;
    for (const NamedPage& np : pages) {
        const TestPage& p = np.page;
        const CvPage cvp = ToCv(p);
        if (!SamePixels(p, cvp)) {
            std::printf("(%s: the two fills differ; no figure)\n", np.name.c_str());
            continue;
        }
        std::vector<Color32> pixels = p.pixels;
        cv::Mat image = cvp.image.clone(), mask;
        std::vector<double> ours, theirs;
        for (int run = 0; run < kRuns; ++run) {
            // Two crayons in turn, so each fill covers the same area again.
            const Color32 c = kCrayons[run & 1];
            ours.push_back(bench::Milliseconds([&] {
                Texture2dUtilities::DoFloodFill(pixels, p.width, p.height, p.seedX, p.seedY, p.outline, c);
            }));
            cvp.mask.copyTo(mask);  // OpenCV marks its mask: a fresh one each run, outside the timing
            theirs.push_back(bench::Milliseconds([&] { CvFill(image, mask, p, c); }));
        }
        const double a = bench::Median(ours), b = bench::Median(theirs);
        std::printf("fill %s: ours %.3f ms, opencv %.3f ms, ratio %.2f\n", np.name.c_str(), a, b, a / b);
    }
#endif
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    engine::Debug::SetStderr(false);
    CompareWithOpenCv();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
