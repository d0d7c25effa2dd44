#pragma once
// The main menu's input handler: the back key walks a back stack whose bottom entry is the quit flow,
// and a press anywhere throws a random burst of particles.
//
// Quit flow (TryQuitting), on every back press that reaches the bottom of the stack:
//   1. the promotion icon's panel is open: close it;
//   2. a popup of the dialog creator was closed: done;
//   3. no rating flow waits and the quit gate is not open: open the gate (a completed hold quits);
//   4. otherwise (a rating flow waits, or this is a second press with the gate open, or there is no
//      gate): move the app to the background, and quit when that fails.
// A missing promotion icon, rating flow or dialog creator counts as "not open" / "not in progress".
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/core.h"
#include "engine/ui/ui.h"
#include "framework/startup/user_input.h"

class MainAppInput : public UserInput {
  public:
    /// Set by the scene: the bubble strip.
    engine::Ref<engine::ScrollRect> scroll;
    /// Normalised scroll units per second of the menu tour (the tour itself is not built).
    float speed = 0.4f;
    /// True from the opening of the quit gate until its answer or the next back press.
    bool isQuitting = false;
    /// Set when this handler was destroyed; lasts for the run.
    static inline engine::RunValue<bool> hasTouredMainScene{false};
    /// The effects a press anywhere may throw, picked uniformly.
    std::vector<std::string> particleSystemNames = {"cloudexplosion", "nova", "roundblue", "stargreen",
                                                    "stun"};
    /// Scale of those effects.
    static constexpr float PARTICLE_SIZE = 200.0f;

    /// Pushes the quit flow as the bottom entry, drops unused resources and logs the sound switches.
    void Start() override;
    void OnDestroy() override;

    /// Pushes an action that the next back press runs (and pops); the token removes it unrun.
    uint64_t AddBack(std::function<void()> action);
    /// Removes the entry of `token` wherever it stands; false when it is no longer there.
    bool RemoveBack(uint64_t token);
    /// The back key (also the bar's back button and the quit button): pops and runs the top entry, or
    /// runs the bottom entry without popping it when it is the only one.
    void OnEscapePress() override;
    /// A press anywhere: a random effect of particleSystemNames at the pointer's world point.
    void OnMouseButtonDown() override;
    /// AppConstants::MainScenePos = the strip's horizontal normalised position.
    void SaveScrollPos();
    /// The bottom of the back stack; see the header comment.
    void TryQuitting();
    /// Moves the app's window to the background; quits when that cannot be done.
    void ExitApplication();
    /// Entries on the back stack, the quit flow included once Start ran.
    size_t BackCount() const { return _back.size(); }

    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  private:
    struct BackEntry {
        uint64_t token = 0;
        std::function<void()> action;
    };
    std::vector<BackEntry> _back;
    uint64_t nextToken_ = 0;
};
