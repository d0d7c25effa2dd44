#pragma once
// The tests' fixture: a headless engine per test with a temporary data folder, fixed frame time,
// seeded random and captured log, plus helpers to step time and to drive input.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/debug/debug.h"
#include "engine/time/time.h"
#include "tests/support/files.h"

namespace tessel::test {

class EngineTest : public ::testing::Test {
  protected:
    /// Each run starts on the offline fake network unless a fixture that tests the network itself
    /// clears this in its constructor.
    bool offlineNetwork = true;

    void SetUp() override;
    void TearDown() override;

    /// Ends this run as a quitting user would and starts a fresh one on the same data folder;
    /// `betweenRuns` runs while no engine exists (to tamper with files, say).
    void Restart(const std::function<void()>& betweenRuns = {});
    engine::EngineConfig Config() const;

    void StepFrames(int frames) { engine_->StepFrames(frames); }
    void StepSeconds(double seconds) { engine_->StepSeconds(seconds); }

    // Pointer and back key, in screen pixels from the bottom left. Each runs the frames it needs.
    /// Press in one frame, release in the next.
    void Tap(engine::Vector2 at);
    void Press(engine::Vector2 at);
    void Move(engine::Vector2 to);
    void Release(engine::Vector2 at);
    /// Press at `from`, move to `to` over `frames` frames, release there.
    void Drag(engine::Vector2 from, engine::Vector2 to, int frames = 10);
    /// Escape down in one frame, up in the next.
    void Back();
    engine::Engine& engine() { return *engine_; }
    const std::string& dataPath() const { return data_.path(); }

    engine::LogCapture log;

  private:
    void Offline();
    TempDir data_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace tessel::test
