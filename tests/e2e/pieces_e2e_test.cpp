// The committed script tests/e2e/scripts/pieces_round.txt: from a fresh start it closes the tutorial,
// brings the "Pieces" bubble to the middle of the strip and opens the pre-cut puzzle, taps the first
// picture, drags every piece of that deal (the layout and the scatter follow the seed) onto its place,
// waits for the popup to deal picture 1, then goes back to the gallery and home. Played here in process
// on its seed, and once through the real executable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "activities/precut_puzzle/puzzle_activity_manager.h"
#include "content/content.h"
#include "engine/input/input.h"
#include "engine/storage/storage.h"
#include "engine/time/random.h"
#include "engine/time/time.h"
#include "framework/helpers/component_extensions.h"
#include "tests/e2e/round_fixture.h"
#include "tests/e2e/run_app.h"
#include "tests/support/activity_fixture.h"
#include "tests/support/files.h"

namespace {

const std::string kScript = std::string(TESSEL_SOURCE_DIR) + "/tests/e2e/scripts/pieces_round.txt";
/// The frame after which the script's picture 0 is dealt and its pieces lie still.
constexpr int kDealtFrame = 60 * 9;

class PiecesEndToEnd : public tessel::test::InProcessRound<tessel::test::ActivityTest> {
  protected:
    PiecesEndToEnd() : InProcessRound(kScript) {}

    void Start() { StartOnSeed(script.header.seed); }
};

/// Prints the drags of the script's deal, to paste into the script when the scene or the seed changes:
/// run with --gtest_also_run_disabled_tests --gtest_filter='*WriteTheDrags*'.
TEST_F(PiecesEndToEnd, DISABLED_WriteTheDrags) {
    Start();
    std::vector<engine::ScriptEvent> opening;
    for (const auto& e : script.events)
        if (e.at < static_cast<double>(kDealtFrame) / 60.0 - 1.0) opening.push_back(e);
    tessel::test::PlayScriptFrames(engine(), opening, kDealtFrame);
    auto* m = engine::FindObjectOfType<PuzzleActivityManager>();
    ASSERT_NE(m, nullptr);
    engine::GameObject* places =
        ComponentExtensions::GetFirstLevelChildren(m->PuzzleActivityContainer.Get()).front();
    double t = static_cast<double>(kDealtFrame) / 60.0;
    // The last child lies on top: drag from the top down, so a press never catches a piece lying over
    // the one meant.
    std::vector<engine::GameObject*> loose =
        ComponentExtensions::GetFirstLevelChildren(m->ScatteredObjectContainer.Get());
    std::reverse(loose.begin(), loose.end());
    for (engine::GameObject* piece : loose) {
        engine::GameObject* place = nullptr;
        for (engine::GameObject* p : ComponentExtensions::GetFirstLevelChildren(places))
            if (p->name() == piece->name()) place = p;
        ASSERT_NE(place, nullptr);
        const engine::Vector2 from = tessel::test::ScreenPointOf(piece);
        const engine::Vector2 to = tessel::test::ScreenPointOf(place);
        std::printf("# %s\nat %.2f press %.0f %.0f\n", piece->name().c_str(), t, from.x, from.y);
        for (int i = 1; i <= 4; ++i) {
            const engine::Vector2 p = from + (to - from) * (static_cast<float>(i) / 4.0f);
            std::printf("at %.2f move %.0f %.0f\n", t + 0.05 * i, p.x, p.y);
        }
        std::printf("at %.2f release %.0f %.0f\n", t + 0.25, to.x, to.y);
        t += 0.5;
    }
}

TEST_F(PiecesEndToEnd, TheScriptPlacesEveryPieceAndThePopupDealsPictureOne) {
    Start();
    std::vector<engine::ScriptEvent> round;
    double lastDrop = 0;
    for (const auto& e : script.events) {
        if (e.kind == engine::ScriptEvent::Release) lastDrop = e.at;
    }
    for (const auto& e : script.events)
        if (e.at <= lastDrop) round.push_back(e);
    // Up to the last drop: every piece on its place.
    const int dropFrame = static_cast<int>(lastDrop * 60) + 30;
    EXPECT_TRUE(tessel::test::PlayScriptFrames(engine(), round, dropFrame));
    ASSERT_EQ(Active(), "PuzzleActivity");
    auto* m = engine::FindObjectOfType<PuzzleActivityManager>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->PiecesLeftToComplete, 0) << "every piece placed";
    EXPECT_TRUE(ComponentExtensions::GetFirstLevelChildren(m->ScatteredObjectContainer.Get()).empty());
    EXPECT_EQ(*PuzzleActivityManager::CurrentIndex, 0);
    StepSeconds(8);
    EXPECT_EQ(*PuzzleActivityManager::CurrentIndex, 1) << "the popup's close dealt picture 1";
    EXPECT_EQ(m->PiecesLeftToComplete,
              static_cast<int>(
                  ComponentExtensions::GetFirstLevelChildren(m->ScatteredObjectContainer.Get()).size()));
}

TEST_F(PiecesEndToEnd, TheAppRunOfTheScriptLogsTheScreenViewAndCountsTheVisit) {
    tessel::test::TempDir d;
    ASSERT_EQ(tessel::test::RunScript(kScript, script.text, d.path()), 0);
    bool screenView = false;
    std::istringstream lines(tessel::test::ReadFileText(d.path() + "/analytics.jsonl"));
    for (std::string line; std::getline(lines, line);) {
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.value("name", "") == "screen_view" && j.value("param", "") == "selected" &&
            j.value("value", "") == "puzzle_activity")
            screenView = true;
    }
    EXPECT_TRUE(screenView);
    const auto prefs =
        nlohmann::json::parse(tessel::test::ReadFileText(d.path() + "/prefs.json"), nullptr, false);
    ASSERT_TRUE(prefs.is_object());
    EXPECT_EQ(prefs["ints"].value("PuzzleActivity", -1), 2);
}

}  // namespace
