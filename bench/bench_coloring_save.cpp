// Saving a coloured page as the colouring book does when the child leaves it: PNG encode plus the
// atomic write (temporary file, flush, rename), on 1024 x 768 and 2048 x 1536 pages; and the encode alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "activities/coloring/book_util.h"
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

}  // namespace

BENCHMARK_MAIN();
