// Cost of advancing many tweens by one frame: float values through a getter and setter, and transform
// positions (each tied to its transform, so every frame also checks that the target lives).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/debug/debug.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"

namespace {

constexpr float kFrame = 1.0f / 60;
const engine::Ease kEases[] = {engine::Ease::OutQuad, engine::Ease::Linear, engine::Ease::InOutSine,
                               engine::Ease::OutBack, engine::Ease::OutBounce};

// Endless yoyo loops keep every tween alive for the whole run.
void Report(benchmark::State& state, int n) {
    state.counters["tweens_per_ms"] =
        benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()) / 1000.0,
                           benchmark::Counter::kIsRate);
}

void FloatTweens(benchmark::State& state) {
    engine::Debug::SetStderr(false);
    engine::Engine e;
    const int n = static_cast<int>(state.range(0));
    std::vector<float> values(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        engine::Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f + static_cast<float>(i % 7),
                           1.0f + 0.25f * static_cast<float>(i % 5))
            ->SetEase(kEases[i % 5])
            ->SetLoops(-1, engine::LoopType::Yoyo);
    }
    engine::Tweens::Update(kFrame, kFrame);  // the first phase takes the start values
    for (auto _ : state) {
        engine::Tweens::Update(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    Report(state, n);
}

void PositionTweens(benchmark::State& state) {
    engine::Debug::SetStderr(false);
    engine::Engine e;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        engine::Transform* t = engine::GameObject::Create("mover")->transform();
        engine::Tweens::Move(t, {static_cast<float>(i % 100), static_cast<float>(i / 100), 0},
                             1.0f + 0.25f * static_cast<float>(i % 5))
            ->SetEase(kEases[i % 5])
            ->SetLoops(-1, engine::LoopType::Yoyo);
    }
    engine::Tweens::Update(kFrame, kFrame);
    for (auto _ : state) engine::Tweens::Update(kFrame, kFrame);
    Report(state, n);
}

}  // namespace

BENCHMARK(FloatTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PositionTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
