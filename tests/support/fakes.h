#pragma once
// Test doubles that more than one test file uses: stand-ins for the roles a scene's components look up.
#include <functional>

#include "engine/core/core.h"
#include "framework/startup/user_input.h"
#include "progress/rewards/ireward.h"

namespace tessel::test {

/// A reward whose answers the test sets, counting what it was asked.
class CountingReward : public engine::Component, public Norv::Tessel::Profile::IReward {
  public:
    bool canLoad = true;
    bool canShow = true;
    int loads = 0;
    int rewards = 0;  ///< calls of Reward
    bool Load() override {
        ++loads;
        return canLoad;
    }
    bool Reward(std::function<void()>) override {
        ++rewards;
        return canShow;
    }
    void AcceptReward() override {}
    void HideReward() override {}
};

/// Counts the back-key presses and pointer presses its scene's input handler gets.
class CountingInput : public UserInput {
  public:
    int escapes = 0;
    int presses = 0;
    void OnEscapePress() override { ++escapes; }
    void OnMouseButtonDown() override { ++presses; }
};

}  // namespace tessel::test
