// Cost of one animator update over N animated objects: a three-state controller whose looping clip has
// two events and one curve, with a trigger set now and then.
#include <benchmark/benchmark.h>

#include "engine/anim/anim.h"
#include "engine/debug/debug.h"
#include "engine/time/time.h"

namespace {

// Receives what the animation produces: the curve writes value, and each message raises beats
// whatever its name. Returning true marks the message as handled.
class Sink : public engine::Component {
  public:
    float value = 0;
    int beats = 0;
    bool HandleMessage(std::string_view name, const engine::MessageArg&) override {
        ++beats;
        return true;
    }
};

std::shared_ptr<engine::AnimatorController> MakeController() {
    using engine::AnimatorConditionMode;
    auto idle = std::make_shared<engine::AnimationClip>();
    idle->name = "idle";
    idle->length = 0.5f;
    idle->loop = true;
    idle->AddEvent(0.1f, "Beat");
    idle->AddEvent(0.4f, "Beat");
    // The curve climbs from 0 to 1 over the clip, so it gives 0.5 at 0.25 seconds. The setter uses
    // the Sink without a null check, so every object animated by this controller must have one.
    idle->SetCurve("", "value", engine::AnimationCurve::Linear(0, 0, 0.5f, 1),
                   [](engine::GameObject* g, float v) { g->GetComponent<Sink>()->value = v; });
    auto hop = std::make_shared<engine::AnimationClip>();
    hop->name = "hop";
    hop->length = 0.3f;
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddTrigger("hop");
    c->AddBool("tired");
    c->AddState("Idle", idle);
    c->AddState("Hop", hop);
    c->AddEmptyState("Rest", 1);
    c->AddTransition("Idle", "Hop", {{AnimatorConditionMode::If, "hop"}});
    // Without this flag the any-state transition could enter Rest again from Rest for as long as
    // its condition holds.
    c->AddAnyStateTransition("Rest", {{AnimatorConditionMode::If, "tired"}}).canTransitionToSelf = false;
    auto& back = c->AddTransition("Hop", "Idle");
    // This transition has no condition, so the clip's progress is what ends Hop: 0.3 seconds, or
    // 18 updates of 1/60.
    back.hasExitTime = true;
    return c;
}

void AnimatorUpdate(benchmark::State& state) {
    engine::Debug::SetStderr(false);
    engine::Engine e;
    const int n = static_cast<int>(state.range(0));
    auto controller = MakeController();
    std::vector<engine::Animator*> animators;
    for (int i = 0; i < n; ++i) {
        engine::GameObject* go = engine::GameObject::Create("critter");
        go->AddComponent<Sink>();
        auto* a = go->AddComponent<engine::Animator>();
        a->runtimeAnimatorController = controller;
        animators.push_back(a);
    }
    int frame = 0;
    for (auto _ : state) {
        // One trigger per update, going round the animators: with 10 each is triggered every 10
        // updates, with 1000 every 1000, so the share of hopping animators falls as n grows.
        animators[static_cast<size_t>(frame % n)]->SetTrigger("hop");
        engine::Animators::Update(1.0f / 60.0f);
        ++frame;
    }
    // Dividing by 1000 turns a rate per second into one per millisecond: 1000 animators updated in
    // 0.1 ms give 10000.
    state.counters["animators_per_ms"] =
        benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()) / 1000.0,
                           benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(AnimatorUpdate)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
