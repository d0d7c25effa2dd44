// The committed script tests/e2e/scripts/body_round.txt: from a fresh start it closes the tutorial, brings
// the "Body" bubble to the middle of the strip and opens the body-part activity, drags every part onto
// its place (stepping the panel with its arrows to reach some of them), waits through the win popup for
// the new go, and goes home. Played through the real executable exactly as its first line says.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "activities/body_parts/bodypart_manager.h"
#include "activities/body_parts/objectrevils.h"
#include "engine/time/random.h"
#include "tests/e2e/run_app.h"
#include "tests/support/activity_fixture.h"
#include "tests/support/files.h"

namespace {

const std::string kScript = std::string(TESSEL_SOURCE_DIR) + "/tests/e2e/scripts/body_round.txt";
/// The script's first drag, when the panel has shown.
constexpr double kFirstDrag = 9.0;

class BodyEndToEnd : public tessel::test::ActivityTest {};

/// Prints the arrow taps and the drags of the script, to paste into it when the scene changes: run with
/// --gtest_also_run_disabled_tests --gtest_filter='*WriteTheRound*'.
TEST_F(BodyEndToEnd, DISABLED_WriteTheRound) {
    tessel::test::RoundScript script = tessel::test::LoadRoundScript(kScript);
    ASSERT_TRUE(script.error.empty()) << script.error;
    engine::Random::InitState(static_cast<uint32_t>(script.header.seed));
    OpenLaunchScene();
    std::vector<engine::ScriptEvent> opening;
    for (const auto& e : script.events)
        if (e.at < kFirstDrag - 1.0) opening.push_back(e);
    tessel::test::PlayScriptFrames(engine(), opening, static_cast<int>(kFirstDrag * 60));
    ASSERT_EQ(Active(), "ActivityBodyParts");
    BodypartManager& m = *engine::FindObjectOfType<BodypartManager>();

    // Two parts from the start, three steps right for two more, back to the start for the last two.
    const std::vector<std::string> plan{"Head",    "Body", "R", "R", "R",        "LeftArm",
                                        "LeftLeg", "L",    "L", "L", "RightArm", "RightLeg"};
    double t = kFirstDrag;
    for (const std::string& step : plan) {
        if (step == "R" || step == "L") {
            std::printf("at %.2f tap-object OptionPanel/%s\n", t, step == "R" ? "RightArrow" : "LeftArrow");
            m.S_move(step == "R" ? 0.1f : BodypartManager::LEFT_STEP);
            t += 0.4;
            StepSeconds(0.4);
            continue;
        }
        engine::GameObject* option = nullptr;
        for (const auto& o : m.partlist)
            if (o.Get()->CompareTag(step)) option = o.Get();
        engine::GameObject* place = nullptr;
        for (const auto& p : m.parts)
            if (p.Get()->gameObject()->CompareTag(step)) place = p.Get()->gameObject();
        ASSERT_NE(option, nullptr);
        ASSERT_NE(place, nullptr);
        const engine::Vector2 from = tessel::test::ScreenPointOf(option);
        const engine::Vector2 to = tessel::test::ScreenPointOf(place);
        std::printf("# %s\nat %.2f press %.0f %.0f\n", step.c_str(), t, from.x, from.y);
        for (int i = 1; i <= 6; ++i) {
            const engine::Vector2 p = from + (to - from) * (static_cast<float>(i) / 6.0f);
            std::printf("at %.2f move %.0f %.0f\n", t + 0.05 * i, p.x, p.y);
        }
        std::printf("at %.2f release %.0f %.0f\n", t + 0.6, to.x, to.y);
        // Stands in for the drag: the option leaves the panel 0.3 s after it, and the rest close up.
        option->SetActive(false);
        t += 1.2;
        StepSeconds(1.2);
    }
}

TEST(BodyPartsEndToEnd, TheAppRunPlacesEveryPartOnceAndLeavesTheScreenViewAndTheVisits) {
    const tessel::test::ScriptRun run(kScript);
    ASSERT_GT(run.header.frames, 0) << "the script starts with \"# seed N frames F\"";
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(tessel::test::Count(run.log, " Inside correct option --------->>>> "), 6);
    EXPECT_EQ(tessel::test::Count(run.log, "scene loaded: MainScene"), 2) << "home at the end";

    const std::vector<nlohmann::json> records = tessel::test::ReadAnalytics(run.data.path());
    EXPECT_TRUE(tessel::test::Logged(records, "screen_view", "selected", "bodypart"));
    EXPECT_TRUE(
        tessel::test::InOrder(records, {{.name = "screen_view", .param = "selected", .value = "bodypart"},
                                        tessel::test::InterstitialRequest()}))
        << "the win popup's close asked for an interstitial";
    EXPECT_EQ(tessel::test::SavedPreference(run.data.path(), "ActivityBodyParts", -1), 2);
}

}  // namespace
