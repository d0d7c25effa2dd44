// One scratching frame of the scratch card on a 1024 x 768 surface, per quality: a fast stroke's stamps
// (320 image pixels in one frame, the brush 96 pixels wide) drawn into the mask through the brush
// material, then the mask measured into one pixel and read back; beside a plain loop that max-blends
// the same stamps (the same pixels, the brush sampled as the shader samples it) into a byte mask and
// averages it (medians); both erased fractions are printed, as a check that the two did the same work:
//   scratch QUALITY: ours X ms, plain Y ms, ratio R
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "activities/scratch/erase_progress.h"
#include "activities/scratch/scratch_card.h"
#include "activities/scratch/scratch_card_manager.h"
#include "activities/scratch/scratch_shaders.h"
#include "bench/side_by_side.h"
#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "engine/render/render.h"
#include "engine/time/time.h"

namespace {

using engine::Vector2;
using engine::Vector3;

constexpr int kWidth = 1024, kHeight = 768, kBrush = 96;
constexpr float kStroke = 320;  // image pixels in one frame
constexpr int kRuns = 15;

engine::TexturePtr Brush() {
    auto t = std::make_shared<engine::Texture2D>(kBrush, kBrush, "brush");
    for (int y = 0; y < kBrush; ++y)
        for (int x = 0; x < kBrush; ++x) {
            const float d = std::hypot(x + 0.5f - kBrush / 2.0f, y + 0.5f - kBrush / 2.0f) / (kBrush / 2.0f);
            const auto a = static_cast<uint8_t>(255 * std::clamp((1 - d) * 2, 0.0f, 1.0f));
            t->SetPixel32(x, y, {255, 255, 255, a});
        }
    t->Apply();
    return t;
}

/// The card in a scene of its own: a sprite surface of 1024 x 768 pixels filling the main camera's view.
struct Card {
    explicit Card(ScratchCard::Quality quality) {
        scratch::RegisterShaders();
        auto* main = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
        main->gameObject()->SetTag("MainCamera");
        main->gameObject()->transform()->SetPosition({0, 0, -10});
        main->orthographicSize = kHeight / 200.0f;

        auto surfaceTexture = std::make_shared<engine::Texture2D>(kWidth, kHeight, "surface");
        engine::GameObject* surface = engine::GameObject::Create("SpriteCard");
        surface->AddComponent<engine::SpriteRenderer>();

        engine::GameObject* cardGo = engine::GameObject::Create("Card");
        auto* cam = cardGo->AddComponent<engine::Camera>();
        cam->clearColor = false;
        cam->cullingMask = 0;
        cam->depth = 1;
        card = cardGo->AddComponent<ScratchCard>();
        card->RenderTextureQuality = quality;
        engine::GameObject* progressGo = engine::GameObject::Create("Progress");
        auto* pcam = progressGo->AddComponent<engine::Camera>();
        pcam->cullingMask = 0;
        pcam->depth = 2;
        progress = progressGo->AddComponent<EraseProgress>();
        progress->Card = card;

        engine::GameObject* managerGo = engine::GameObject::Create("Manager");
        managerGo->SetActive(false);
        auto* m = managerGo->AddComponent<ScratchCardManager>();
        m->MainCamera = main;
        m->RenderType = ScratchCardManager::ScratchCardRenderType::SpriteRenderer;
        m->ScratchSurfaceSprite = engine::Sprite::Create(surfaceTexture);
        m->EraseTexture = Brush();
        m->Card = card;
        m->Progress = progress;
        m->SpriteCard = surface;
        m->MaskShader = scratch::kSurfaceShader;
        m->BrushShader = scratch::kBrushShader;
        m->MaskProgressShader = scratch::kProgressShader;
        managerGo->SetActive(true);
        engine.StepFrames(1);
        card->Reset();
        card->allowInput = true;
        engine.StepFrames(1);  // clears the new mask
        camera = main;
    }
    /// Screen point of an image point of the surface.
    Vector2 Screen(Vector2 image) const {
        const Vector3 world{(image.x - kWidth / 2.0f) / 100.0f, (image.y - kHeight / 2.0f) / 100.0f, 0};
        return Vector2(camera->WorldToScreenPoint(world));
    }
    engine::Engine engine;
    ScratchCard* card = nullptr;
    EraseProgress* progress = nullptr;
    engine::Camera* camera = nullptr;
};

/// The plain version: a byte mask and the brush's alpha bytes; each stamp covers the pixels the brush quad
/// covers and samples the brush bilinearly there, as the brush shader does, keeping the larger value.
struct Plain {
    explicit Plain(int divisor)
        : w(kWidth / divisor),
          h(kHeight / divisor),
          mask(static_cast<size_t>(w) * h),
          alpha(kBrush * kBrush) {
        const engine::TexturePtr brush = Brush();
        for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = brush->GetPixels32()[i].a;
    }
    float At(int x, int y) const {
        return alpha[static_cast<size_t>(std::clamp(y, 0, kBrush - 1)) * kBrush +
                     std::clamp(x, 0, kBrush - 1)];
    }
    void Stamp(Vector2 at) {
        // The quad in mask pixels: the brush's image size scaled as the mask is.
        const float sx = static_cast<float>(w) / kWidth, sy = static_cast<float>(h) / kHeight;
        const float x0 = (at.x - kBrush / 2.0f) * sx, x1 = (at.x + kBrush / 2.0f) * sx;
        const float y0 = (at.y - kBrush / 2.0f) * sy, y1 = (at.y + kBrush / 2.0f) * sy;
        const int px0 = std::max(0, static_cast<int>(std::floor(x0 - 0.5f)) + 1);
        const int px1 = std::min(w, static_cast<int>(std::floor(x1 - 0.5f)) + 1);
        const int py0 = std::max(0, static_cast<int>(std::floor(y0 - 0.5f)) + 1);
        const int py1 = std::min(h, static_cast<int>(std::floor(y1 - 0.5f)) + 1);
        for (int y = py0; y < py1; ++y) {
            const float fy = (static_cast<float>(y) + 0.5f - y0) / (y1 - y0) * kBrush - 0.5f;
            const int ty = static_cast<int>(std::floor(fy));
            const float wy = fy - static_cast<float>(ty);
            uint8_t* row = &mask[static_cast<size_t>(y) * w];
            for (int x = px0; x < px1; ++x) {
                const float fx = (static_cast<float>(x) + 0.5f - x0) / (x1 - x0) * kBrush - 0.5f;
                const int tx = static_cast<int>(std::floor(fx));
                const float wx = fx - static_cast<float>(tx);
                const float a = (At(tx, ty) * (1 - wx) + At(tx + 1, ty) * wx) * (1 - wy) +
                                (At(tx, ty + 1) * (1 - wx) + At(tx + 1, ty + 1) * wx) * wy;
                row[x] = std::max(row[x], static_cast<uint8_t>(a + 0.5f));
            }
        }
    }
    double Frame(Vector2 from, Vector2 to, int divisor) {
        const Vector2 d = to - from;
        const int n = static_cast<int>(std::sqrt(d.x * d.x + d.y * d.y)) / divisor;
        for (int k = 0; k < n; ++k) Stamp(from + d * (static_cast<float>(k) / static_cast<float>(n)));
        uint64_t sum = 0;
        for (uint8_t v : mask) sum += v;
        return static_cast<double>(sum) / (255.0 * static_cast<double>(mask.size()));
    }
    int w, h;
    std::vector<uint8_t> mask;
    std::vector<uint8_t> alpha;
};

const char* NameOf(ScratchCard::Quality q) {
    switch (q) {
        case ScratchCard::Quality::Low:
            return "Low";
        case ScratchCard::Quality::Medium:
            return "Medium";
        case ScratchCard::Quality::High:
            return "High";
    }
    return "?";
}

void CompareWithPlain() {
    for (ScratchCard::Quality q :
         {ScratchCard::Quality::Low, ScratchCard::Quality::Medium, ScratchCard::Quality::High}) {
        const int divisor = static_cast<int>(q);
        std::vector<double> ours, plain;
        float oursErased = 0;
        double plainErased = 0;
        {
            Card c(q);
            for (int run = 0; run < kRuns; ++run) {
                const float y = 100.0f + static_cast<float>(run) * 40.0f;
                const Vector2 from{200, y}, to{200 + kStroke, y};
                engine::Input::QueuePointerDown(c.Screen(from));
                c.engine.Step(1.0 / 60);
                engine::Input::QueuePointerMove(c.Screen(to));
                ours.push_back(bench::Milliseconds([&] { c.engine.Step(1.0 / 60); }));
                engine::Input::QueuePointerUp(c.Screen(to));
                c.engine.Step(1.0 / 60);
            }
            oursErased = c.progress->currentProgress;
        }
        Plain p(divisor);
        for (int run = 0; run < kRuns; ++run) {
            const float y = 100.0f + static_cast<float>(run) * 40.0f;
            // The press frame's hole, then the timed stroke, as the card draws them.
            p.Stamp({200, y});
            plain.push_back(bench::Milliseconds([&] {
                plainErased = p.Frame({200, y}, {200 + kStroke, y}, divisor);
            }));
        }
        const double a = bench::Median(ours), b = bench::Median(plain);
        std::printf("scratch %s: ours %.3f ms, plain %.3f ms, ratio %.2f (erased: ours %.3f, plain %.3f)\n",
                    NameOf(q), a, b, a / b, oursErased, plainErased);
    }
    std::fflush(stdout);
}

void BM_ScratchFrame(benchmark::State& state) {
    const auto q = static_cast<ScratchCard::Quality>(state.range(0));
    Card c(q);
    float y = 100;
    for (auto _ : state) {
        state.PauseTiming();
        const Vector2 from{200, y}, to{200 + kStroke, y};
        engine::Input::QueuePointerDown(c.Screen(from));
        c.engine.Step(1.0 / 60);
        engine::Input::QueuePointerMove(c.Screen(to));
        state.ResumeTiming();
        c.engine.Step(1.0 / 60);
        state.PauseTiming();
        engine::Input::QueuePointerUp(c.Screen(to));
        c.engine.Step(1.0 / 60);
        y = y > 600 ? 100 : y + 40;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScratchFrame)->Arg(4)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Debug::SetStderr(false);
    CompareWithPlain();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
