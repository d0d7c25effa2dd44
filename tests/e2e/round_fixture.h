#pragma once
// The fixture of a committed round script played in this process: the script is loaded before each test,
// and the app opens on a seed as `tessel-world --headless --seed` does.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "engine/time/random.h"
#include "tests/e2e/run_app.h"

namespace tessel::test {

/// `Base` is the activity fixture or one built on it.
template <class Base>
class InProcessRound : public Base {
  protected:
    explicit InProcessRound(std::string path) : path_(std::move(path)) {}

    void SetUp() override {
        Base::SetUp();
        script = LoadRoundScript(path_);
        ASSERT_TRUE(script.error.empty()) << script.error;
    }

    /// Opens the launch scene with the engine's random drawn from `seed`.
    void StartOnSeed(int seed) {
        engine::Random::InitState(static_cast<uint32_t>(seed));
        this->OpenLaunchScene();
    }

    RoundScript script;

  private:
    std::string path_;
};

}  // namespace tessel::test
