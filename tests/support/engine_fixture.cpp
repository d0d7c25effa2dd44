/*
 * Owns the engine of a test and moves it on frame by frame. SetUp and Restart build it from the
 * same Config and then call Offline, so both runs share seed, frame time and data folder. The
 * input helpers queue an event and step a frame at once, so its effects can be checked on return.
 */
#include "tests/support/engine_fixture.h"

#include "engine/input/input.h"
#include "engine/net/net.h"

namespace tessel::test {

engine::EngineConfig EngineTest::Config() const {
    engine::EngineConfig c;
    c.dataPath = data_.path();
    c.fixedFrameTime = 1.0 / 60.0;
    c.seed = 12345;
    return c;
}

void EngineTest::SetUp() {
    engine::Debug::SetStderr(false);
    engine_ = std::make_unique<engine::Engine>(Config());
    Offline();
}

// Tests never reach the real network: web requests go to the scripted fake, which starts offline.
// A test that needs a connection scripts the fake (FakeWeb::SetReachable, SetProbe, Set).
void EngineTest::Offline() {
    if (!offlineNetwork) return;
    engine::Net::UseFake(true);
    engine::FakeWeb::SetReachable(false);
}

void EngineTest::TearDown() {
    engine_.reset();
}

void EngineTest::Tap(engine::Vector2 at) {
    Press(at);
    Release(at);
}

void EngineTest::Press(engine::Vector2 at) {
    engine::Input::QueuePointerDown(at);
    StepFrames(1);
}

void EngineTest::Move(engine::Vector2 to) {
    engine::Input::QueuePointerMove(to);
    StepFrames(1);
}

void EngineTest::Release(engine::Vector2 at) {
    engine::Input::QueuePointerUp(at);
    StepFrames(1);
}

// Moves in equal steps: 10 frames from x 0 to x 100 visit 10, 20, up to 100, and press and release
// make it 12 frames. With `frames` 0 the pointer is released at `to` without a move.
void EngineTest::Drag(engine::Vector2 from, engine::Vector2 to, int frames) {
    Press(from);
    for (int i = 1; i <= frames; ++i)
        Move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
    Release(to);
}

void EngineTest::Back() {
    engine::Input::QueueKeyDown(engine::KeyCode::Escape);
    StepFrames(1);
    engine::Input::QueueKeyUp(engine::KeyCode::Escape);
    StepFrames(1);
}

void EngineTest::Restart(const std::function<void()>& betweenRuns) {
    engine_->Quit();
    // Without this reset the assignment below would construct the second engine while the first
    // still exists.
    engine_.reset();
    if (betweenRuns) betweenRuns();
    engine_ = std::make_unique<engine::Engine>(Config());
    Offline();
}

}  // namespace tessel::test
