// The committed script tests/e2e/scripts/balloons_round.txt: from a fresh start it closes the tutorial,
// opens the balloons from their bubble, picks the colours and pops right balloons until all six colours
// are done, lets the win popup close and goes home with the back key. Balloons rise at random, so the
// taps follow the seed: the script is written by the disabled test below from a run in this process
// that is the executable's own (same seed, frames and offline network), and checked here through the
// real executable.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "activities/balloons/balloon.h"
#include "activities/balloons/balloon_manager.h"
#include "content/content.h"
#include "engine/input/input.h"
#include "engine/net/net.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "engine/ui/ui.h"
#include "tests/e2e/run_app.h"
#include "tests/support/files.h"

namespace {

const std::string kScript = std::string(TESSEL_SOURCE_DIR) + "/tests/e2e/scripts/balloons_round.txt";
constexpr int kSeed = 7;
constexpr double kDt = 1.0 / 60.0;

/// What the script does before the game, after its header.
constexpr const char* kOpening =
    "# Closes the first-run tutorial, opens the balloons from their bubble in the menu's strip (brought to\n"
    "# the middle first, wherever it is), picks the colours and pops a balloon of the asked colour about\n"
    "# once a second until all six are done (five each); the win popup then closes by itself and the back\n"
    "# key goes home. The taps are where the seed sends the right balloons: written by the disabled test\n"
    "# BalloonsEndToEnd.DISABLED_WriteTheScript, which is to be run again when the opening changes.\n"
    "at 1.6 tap-object TutorialPanel/Card/CloseButton\n"
    "at 4.0 drag-to-object BubbleStrip/Content/Balloons\n"
    "at 5.6 tap-object BubbleStrip/Content/Balloons\n"
    "at 7.8 tap-object MenuArea/Colors\n";

/// The app as `tessel-world --headless --offline --seed N` runs it, stepped here frame by frame.
class AppInProcess {
  public:
    explicit AppInProcess(const std::string& data) {
        engine::EngineConfig config;
        config.dataPath = data;
        config.resourcesPath = std::string(TESSEL_CONTENT_DIR) + "/resources";
        config.streamingAssetsPath = std::string(TESSEL_CONTENT_DIR) + "/streaming";
        config.fixedFrameTime = kDt;
        config.seed = kSeed;
        engine_ = std::make_unique<engine::Engine>(config);
        content::RegisterContent();
        engine::Net::UseFake(true);
        engine::FakeWeb::SetReachable(false);
        engine::RenderSystem::UseOffscreen(1280, 720);
        engine_->LoadFirstScene(content::kLaunchScene);
    }
    ~AppInProcess() {
        engine::RenderSystem::Shutdown();
        engine_->Quit();
    }
    /// The time the coming frame feeds its script with.
    static double Next() { return engine::Time::realtimeSinceStartupAsDouble() + kDt; }
    void Frame(std::vector<engine::InputScript>& scripts) {
        const double now = Next();
        for (auto& s : scripts) s.Feed(now);
        engine_->Step(kDt);
    }

  private:
    std::unique_ptr<engine::Engine> engine_;
};

std::vector<engine::ScriptEvent> Parse(const std::string& text) {
    std::vector<engine::ScriptEvent> events;
    std::string error;
    EXPECT_TRUE(engine::ParseInputScript(text, events, error)) << error;
    return events;
}

/// A right balloon well inside the play area (below the option row), or null.
Balloon* RightBalloonOnScreen(BalloonManager* game, engine::Vector2& at) {
    for (const auto& ref : game->balloonPool) {
        Balloon* b = ref.Get();
        if (!b || b->isSpawnable || !b->isPoppable || !game->IsCorrectAnswer(b->currentAnswer)) continue;
        const std::optional<engine::Vector2> c = engine::ScreenCenterOf(b->gameObject());
        if (!c || c->x < 120 || c->x > 1160 || c->y < 140 || c->y > 500) continue;
        at = *c;
        return b;
    }
    return nullptr;
}

TEST(BalloonsEndToEnd, TheAppRunPopsEveryColourRightAndGoesHome) {
    const tessel::test::ScriptRun run(kScript);
    ASSERT_GT(run.header.frames, 0) << "the script starts with \"# seed N frames F\"";
    ASSERT_EQ(run.exitCode, 0);
    const std::string& log = run.log;
    EXPECT_EQ(tessel::test::Count(log, "Correct answer"), 30) << "five right pops for each of six colours";
    EXPECT_EQ(tessel::test::Count(log, "Incorrect answer"), 0);

    const std::vector<nlohmann::json> events = tessel::test::Jsonl(run.data.path() + "/analytics.jsonl");
    EXPECT_TRUE(tessel::test::Logged(events, "screen_view", "selected", "balloon_popping"));
    EXPECT_TRUE(tessel::test::Logged(events, "balloon_popping", "selected", "color"));

    EXPECT_EQ(tessel::test::SavedPreference(run.data.path(), "BalloonPopping", -1), 2);
}

/// Writes the script: plays the opening, then each time a second has passed since the last tap and a
/// balloon of the asked colour is well on screen, taps it; once the menu is back, the back key.
TEST(BalloonsEndToEnd, DISABLED_WriteTheScript) {
    tessel::test::TempDir d;
    AppInProcess app(d.path());
    std::vector<engine::InputScript> scripts;
    scripts.emplace_back(Parse(kOpening));
    std::string taps;
    double lastTap = 0;
    int pops = 0;
    double backAt = -1;
    int frames = 0;
    for (; frames < 60 * 240; ++frames) {
        const double next = AppInProcess::Next();
        BalloonManager* game = engine::FindObjectOfType<BalloonManager>();
        engine::GameObject* area = engine::GameObject::Find("GameArea");
        if (game && area && pops < 30 && next - lastTap >= 1.0 && next > 8.8) {
            engine::Vector2 at;
            if (RightBalloonOnScreen(game, at)) {
                // Written with three decimals, no later than the coming frame's time.
                char line[96];
                const double t = std::floor(next * 1000) / 1000;
                std::snprintf(line, sizeof line, "at %.3f tap %d %d\n", t,
                              static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)));
                taps += line;
                scripts.emplace_back(Parse(line));
                lastTap = next;
                ++pops;
            }
        }
        if (pops == 30 && backAt < 0 && game && !area && engine::GameObject::Find("MenuArea")) {
            backAt = std::floor(next * 1000) / 1000 + 0.5;
            char line[64];
            std::snprintf(line, sizeof line, "at %.3f key back\n", backAt);
            taps += line;
            scripts.emplace_back(Parse(line));
        }
        if (backAt > 0 && next > backAt + 2.5) break;
        app.Frame(scripts);
    }
    ASSERT_EQ(pops, 30);
    ASSERT_GT(backAt, 0) << "the menu came back after the win popup";
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name, "MainScene");
    const std::string script =
        "# seed " + std::to_string(kSeed) + " frames " + std::to_string(frames) + "\n" + kOpening + taps;
    tessel::test::WriteFileText(kScript, script);
}

}  // namespace
