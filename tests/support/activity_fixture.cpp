/*
 * Runs the app inside a test and reads back what it did. SetUp starts an engine and registers the
 * content, Launch opens the first scene and steps until the menu is active, and from there a test
 * visits scenes and taps objects. A tap first turns the object into a screen point, then goes
 * through EngineTest's pointer input. Scene adjustments are held in adjusted_ and put back in
 * TearDown.
 */
#include "tests/support/activity_fixture.h"

#include <algorithm>
#include <optional>

#include "content/content.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "framework/singletons/instance.h"

namespace tessel::test {

std::vector<std::string> Played(std::string_view source, std::initializer_list<engine::AudioEvent> kinds) {
    std::vector<std::string> out;
    for (const auto& e : engine::Audio::Journal())
        if (std::find(kinds.begin(), kinds.end(), e.kind) != kinds.end() &&
            (source.empty() || e.source == source))
            out.push_back(e.clip);
    return out;
}

int TimesPlayed(std::string_view clip, std::string_view source) {
    const std::vector<std::string> played = Played(source);
    return static_cast<int>(std::count(played.begin(), played.end(), clip));
}

namespace {

// The point, or a failed expectation with the reason.
std::optional<engine::Vector2> Checked(std::optional<engine::Vector2> at, const std::string& why) {
    // ADD_FAILURE marks the test failed but lets it run on, so callers still have to handle an
    // empty point.
    if (!at) ADD_FAILURE() << why;
    return at;
}

std::optional<engine::Vector2> Checked(std::string_view path) {
    std::string why;
    std::optional<engine::Vector2> at = engine::ScreenCenterOfObject(path, &why);
    return Checked(at, why);
}

std::optional<engine::Vector2> Checked(const engine::GameObject* go) {
    std::string why;
    std::optional<engine::Vector2> at = engine::ScreenCenterOf(go, &why);
    return Checked(at, why);
}

}  // namespace

engine::Vector2 ScreenPointOf(std::string_view path) {
    return Checked(path).value_or(engine::Vector2{0, 0});
}

engine::Vector2 ScreenPointOf(const engine::GameObject* go) {
    return Checked(go).value_or(engine::Vector2{0, 0});
}

void ActivityTest::SetUp() {
    EngineTest::SetUp();
    content::RegisterContent();
}

void ActivityTest::TearDown() {
    // The base goes first so that the engine is gone before the scene builders are swapped back.
    EngineTest::TearDown();
    // The app's own builders come back for the next test.
    adjusted_.clear();
}

void ActivityTest::OpenLaunchScene() {
    engine::Paths::SetResourcesPath(resources);
    engine::Paths::SetStreamingAssetsPath(streaming);
    ASSERT_TRUE(engine().LoadFirstScene(content::kLaunchScene));
}

void ActivityTest::Launch() {
    OpenLaunchScene();
    // A failed ASSERT in OpenLaunchScene returns from that function alone, so without this check
    // Launch would go on stepping after a failed load.
    if (HasFatalFailure()) return;
    StepSeconds(1.5);
    ASSERT_EQ(Active(), "MainScene");
}

void ActivityTest::CloseTutorial() {
    TapObject("TutorialPanel/Card/CloseButton");
    StepSeconds(0.5);
}

void ActivityTest::Visit(const std::string& scene, double seconds) {
    Changer().ChangeScene(scene, true);
    StepSeconds(seconds);
    ASSERT_EQ(Active(), scene);
}

void ActivityTest::AdjustScene(const std::string& scene, std::function<void()> adjust) {
    // Dropping the earlier entry puts the app's builder back before GetBuilder reads it. Otherwise
    // the new builder would wrap the old adjustment, and try_emplace would leave the existing key
    // as it was.
    adjusted_.erase(scene);
    const engine::SceneManager::Builder real = engine::SceneManager::GetBuilder(scene);
    ASSERT_TRUE(real) << scene << " is registered";
    adjusted_.try_emplace(scene, scene, [real, adjust = std::move(adjust)] {
        real();
        adjust();
    });
}

void ActivityTest::TapObject(std::string_view path) {
    // Nothing is tapped when the lookup fails; the (0, 0) that ScreenPointOf falls back to could
    // hit something else.
    if (std::optional<engine::Vector2> at = Checked(path)) Tap(*at);
}

void ActivityTest::TapObject(const engine::GameObject* go) {
    if (std::optional<engine::Vector2> at = Checked(go)) Tap(*at);
}

void ActivityTest::BringToMiddle(std::string_view path) {
    const double dt = Config().fixedFrameTime;
    engine::ScriptEvent drag;
    drag.at = engine::Time::realtimeSinceStartupAsDouble() + dt;
    drag.kind = engine::ScriptEvent::DragToObject;
    drag.object = std::string(path);
    engine::InputScript script({drag});
    // Feed gets a time one dt ahead, that of the frame about to run, which matches drag.at on the
    // first pass. The limit of 240 frames, 4 seconds at 1/60, ends the loop if the drag never
    // finishes.
    for (int i = 0; i < 240 && !script.Done(); ++i) {
        script.Feed(engine::Time::realtimeSinceStartupAsDouble() + dt);
        StepFrames(1);
    }
    EXPECT_TRUE(script.Done()) << "the drag to " << path << " ended";
    StepSeconds(0.3);
}

std::string ActivityTest::Active() {
    return engine::SceneManager::GetActiveScene().name;
}

GameSceneChanger& ActivityTest::Changer() {
    return *InstanceOf<GameSceneChanger>();
}

}  // namespace tessel::test
