// Cost of a headless 1280 x 720 frame: 1,000 sprite renderers under a camera and 200 UI images with a
// text label each on a scaled overlay canvas.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/debug/debug.h"
#include "engine/render/render.h"
#include "engine/time/time.h"
#include "engine/ui/ui.h"

namespace {

using namespace engine;

SpritePtr Solid(int w, int h, Color32 c) {
    auto tex = std::make_shared<Texture2D>(w, h, "solid");
    tex->SetPixels32(std::vector<Color32>(static_cast<size_t>(w * h), c));
    tex->Apply();
    return Sprite::Create(tex);
}

void Frame(benchmark::State& state) {
    Debug::SetStderr(false);
    Engine engine;
    if (!RenderSystem::UseOffscreen(1280, 720)) {
        state.SkipWithError("no off-screen renderer");
        return;
    }
    InstallUI();

    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform()->SetPosition({0, 0, -10});
    camGo->AddComponent<Camera>();
    SpritePtr dot = Solid(32, 32, {255, 200, 40, 255});
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = GameObject::Create("sprite");
        go->transform()->SetPosition(
            {-8.5f + static_cast<float>(i % 50) * 0.35f, -4.5f + static_cast<float>(i / 50) * 0.45f, 0});
        auto* r = go->AddComponent<SpriteRenderer>();
        r->sprite = dot;
        r->sortingOrder = i % 7;
    }

    GameObject* canvasGo = CreateUIObject("Canvas");
    canvasGo->AddComponent<Canvas>();
    auto* scaler = canvasGo->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1024, 768};
    GameObject* gridGo = CreateUIObject("Grid", canvasGo->transform());
    auto* gridRect = dynamic_cast<RectTransform*>(gridGo->transform());
    gridRect->SetAnchorMin({0, 0});
    gridRect->SetAnchorMax({1, 1});
    gridRect->SetSizeDelta({0, 0});
    auto* grid = gridGo->AddComponent<GridLayoutGroup>();
    grid->cellSize = {70, 30};
    grid->spacing = {4, 4};
    SpritePtr panel = Solid(8, 8, {255, 255, 255, 255});
    for (int i = 0; i < 200; ++i) {
        GameObject* item = CreateUIObject("Item", gridGo->transform());
        auto* img = item->AddComponent<Image>();
        img->sprite = panel;
        img->color = {0.2f, 0.4f, 0.9f, 0.8f};
        GameObject* label = CreateUIObject("Label", item->transform());
        auto* lr = dynamic_cast<RectTransform*>(label->transform());
        lr->SetAnchorMin({0, 0});
        lr->SetAnchorMax({1, 1});
        lr->SetSizeDelta({0, 0});
        auto* text = label->AddComponent<Text>();
        text->text = "Item " + std::to_string(i);
        text->fontSize = 14;
        text->alignment = TextAnchor::MiddleCenter;
    }

    // Draw once per step whether or not the frame loop already renders.
    auto step = [&] {
        int before = RenderSystem::FrameCount();
        engine.Step();
        if (RenderSystem::FrameCount() == before) RenderSystem::RenderFrame();
    };
    step();
    step();
    for (auto _ : state) step();
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(Frame)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
