#pragma once
// The fixture of activity tests: the app's own content registered and its launch scene opened on the
// build's generated resources, the main menu reached, scenes visited through the scene changer as a menu
// bubble does, a scene's objects adjusted before they wake, and taps on objects by name. Also what an audio
// source played, for any test.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "framework/startup/game_scene_changer.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scoped_scene.h"

namespace tessel::test {

/// Clips the objects called `source` started since the journal was last cleared, in order; only entries of
/// the `kinds` given. An empty `source` takes every object.
std::vector<std::string> Played(std::string_view source,
                                std::initializer_list<engine::AudioEvent> kinds = {engine::AudioEvent::Play});
/// How often `clip` started playing (plays only) on the objects called `source` (every object when empty).
int TimesPlayed(std::string_view clip, std::string_view source = {});

/// The on-screen centre (pixels from the bottom left) of the active object at `path` ("Bubbles/Puzzle") or
/// of `go`; a failed expectation with the reason, and (0, 0), when it is missing or off screen.
engine::Vector2 ScreenPointOf(std::string_view path);
engine::Vector2 ScreenPointOf(const engine::GameObject* go);

class ActivityTest : public EngineTest {
  protected:
    /// Folders of the run; the build's generated content unless a test points elsewhere before Launch.
    std::string resources = std::string(TESSEL_CONTENT_DIR) + "/resources";
    std::string streaming = std::string(TESSEL_CONTENT_DIR) + "/streaming";

    /// A fresh engine with every scene and template of the app registered. Launch is the test's to call.
    void SetUp() override;
    void TearDown() override;

    /// Opens the app in its launch scene and waits for the main menu.
    void Launch();
    /// Closes the first-run tutorial that covers the menu on a fresh data folder.
    void CloseTutorial();
    /// Opens the launch scene as the app starts, without waiting (for a test that plays a script from there).
    void OpenLaunchScene();
    /// Opens `scene` through the scene changer as its menu bubble does and waits `seconds` for it.
    void Visit(const std::string& scene, double seconds = 1.5);
    /// Runs `adjust` on every build of `scene` from now on, after the app's builder and before the scene's
    /// objects wake (to change what the scene data sets). A later call replaces the earlier one.
    void AdjustScene(const std::string& scene, std::function<void()> adjust);

    /// Taps the centre of the object at `path`, or of `go`; a failed expectation when it is not on screen.
    void TapObject(std::string_view path);
    void TapObject(const engine::GameObject* go);
    /// Drags the strip that holds the object at `path` until the object sits in the screen's middle, as
    /// the scripts' drag-to-object line does (for a bubble that may lie off screen); then it settles.
    void BringToMiddle(std::string_view path);

    static std::string Active();
    static GameSceneChanger& Changer();

  private:
    std::map<std::string, ScopedScene> adjusted_;
};

}  // namespace tessel::test
