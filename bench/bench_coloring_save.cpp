// Saving a coloured page as the colouring book does when the child leaves it: PNG encode plus the
// atomic write (temporary file, flush, rename), on 1024 x 768 and 2048 x 1536 pages; and the encode alone.
//
// First, per page, our encoder against libpng at level 1 with the SUB filter written directly, and
// what the save call costs the main thread now that a worker encodes and writes (medians):
//   save PAGE: ours X ms, libpng-fast Y ms, ratio R
//   main thread PAGE: save call X ms, pixel copy alone Y ms
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "activities/coloring/book_util.h"
#include "activities/coloring/page_saver.h"
#include "bench/side_by_side.h"
#include "engine/debug/debug.h"
#include "engine/render/render.h"
#include "engine/storage/storage.h"

namespace {

using engine::Color32;

// White paper, black strokes every 64 pixels, and a few areas filled with crayon colours: a page after
// some taps compresses about as a real one does.
engine::Texture2D ColouredPage(int w, int h) {
    engine::Texture2D t(w, h, "page");
    std::vector<Color32> px(static_cast<size_t>(w) * h, Color32{255, 255, 255, 255});
    const Color32 crayons[] = {{230, 60, 50, 255}, {60, 160, 230, 255}, {250, 200, 40, 255}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color32& p = px[static_cast<size_t>(y) * w + x];
            if (x % 64 < 3 || y % 64 < 3)
                p = Color32{0, 0, 0, 255};
            else if ((x / 64 + y / 64) % 4 == 0)
                p = crayons[(x / 64) % 3];
        }
    t.SetPixels32(std::move(px));
    return t;
}

void BM_SavePage(benchmark::State& state) {
    engine::Debug::SetStderr(false);
    const auto dir = std::filesystem::temp_directory_path() / ("tessel-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine::Paths::SetPersistentDataPath(dir.string());
    const engine::Texture2D page =
        ColouredPage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        bool ok = ColoringActivity::BookUtil::SaveTexture("Town", "house", page);
        if (!ok) state.SkipWithError("save failed");
        benchmark::DoNotOptimize(ok);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SavePage)->Args({1024, 768})->Args({2048, 1536})->Unit(benchmark::kMillisecond);

void BM_EncodePage(benchmark::State& state) {
    const engine::Texture2D page =
        ColouredPage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    size_t bytes = 0;
    for (auto _ : state) {
        auto png = page.EncodeToPNG();
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodePage)->Args({1024, 768})->Args({2048, 1536})->Unit(benchmark::kMillisecond);

// [Against libpng at its fastest] -----------------------------------------------------------------------

void Append(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

void NoFlush(png_structp) {}

std::vector<uint8_t> LibpngFast(const engine::Texture2D& page) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, Append, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(page.width()), static_cast<png_uint_32>(page.height()),
                 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    const Color32* px = page.GetPixels32().data();
    for (int y = page.height() - 1; y >= 0; --y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(px + static_cast<size_t>(y) * page.width()));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

void CompareWithLibpng() {
    const auto dir =
        std::filesystem::temp_directory_path() / ("tessel-bench-main-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine::Paths::SetPersistentDataPath(dir.string());
    for (const auto& [w, h] : {std::pair{1024, 768}, std::pair{2048, 1536}}) {
        const engine::Texture2D page = ColouredPage(w, h);
        const std::string name = std::to_string(w) + "x" + std::to_string(h);
        std::vector<double> ours, fast, call, copy;
        size_t ourBytes = 0, fastBytes = 0;
        for (int run = 0; run < 15; ++run) {
            ours.push_back(bench::Milliseconds([&] { ourBytes = page.EncodeToPNG().size(); }));
            fast.push_back(bench::Milliseconds([&] { fastBytes = LibpngFast(page).size(); }));
            call.push_back(bench::Milliseconds(
                [&] { ColoringActivity::BookUtil::SaveTextureInBackground("Town", "house", page); }));
            copy.push_back(bench::Milliseconds([&] {
                std::vector<Color32> pixels = page.GetPixels32();
                benchmark::DoNotOptimize(pixels.data());
            }));
            ColoringActivity::PageSaver::WaitAll();
        }
        const double a = bench::Median(ours), b = bench::Median(fast);
        std::printf("save %s: ours %.3f ms, libpng-fast %.3f ms, ratio %.2f\n", name.c_str(), a, b, a / b);
        std::printf(
            "main thread %s: save call %.3f ms, pixel copy alone %.3f ms (files: ours %zu bytes, "
            "libpng-fast %zu)\n",
            name.c_str(), bench::Median(call), bench::Median(copy), ourBytes, fastBytes);
    }
    std::filesystem::remove_all(dir);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    engine::Debug::SetStderr(false);
    CompareWithLibpng();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
