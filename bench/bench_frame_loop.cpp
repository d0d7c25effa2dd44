// Cost of a frame with N objects whose one component has a trivial Update.
#include <benchmark/benchmark.h>

#include "engine/debug/debug.h"
#include "engine/time/time.h"

namespace {

class Spin : public engine::Component {
  public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

void FrameLoop(benchmark::State& state) {
    engine::Debug::SetStderr(false);
    engine::Engine e;
    const int n = static_cast<int>(state.range(0));
    // A simple tree: roots with a few children each.
    for (int i = 0; i < n; ++i) {
        engine::GameObject* go = engine::GameObject::Create("o");
        if (i % 4 != 0) go->transform()->SetParent(engine::GameObject::Find("o")->transform());
        go->AddComponent<Spin>();
    }
    e.StepFrames(2);
    for (auto _ : state) e.Step();
    state.counters["updates_per_ms"] =
        benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()) / 1000.0,
                           benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(FrameLoop)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
