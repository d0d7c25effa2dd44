// The rating panels in the app's own menu: the rate-us panel opened by the menu's timing (no flow
// waiting) answers each button with its outcome, label and a restarted stopwatch; the tray's heart and
// the bar's rate-us button wait behind the gate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/platform.h"
#include "engine/storage/storage.h"
#include "framework/buttons/button_animator_handler.h"
#include "framework/hooks.h"
#include "framework/popups/dialog_box.h"
#include "framework/singletons/instance.h"
#include "framework/startup/startup.h"
#include "services/rating/rate_us_panels.h"
#include "services/rating/rate_us_process.h"
#include "tests/support/activity_fixture.h"

namespace {

class RatingPanels : public tessel::test::ActivityTest {
  protected:
    // An open panel rests with its left offset at exactly 0. The exact comparison is true only
    // once the slide has finished, so callers step time first.
    static bool IsOpen(const SlidePopup* p) {
        return dynamic_cast<const engine::RectTransform*>(p->transform())->offsetMin().x == 0.0f;
    }
};

// Opens the panel through the hook instead of starting the flow, so no completion callback exists.
// Each answer must still store its result, log its label, close the panel and restart the
// stopwatch.
TEST_F(RatingPanels, MenuOpenedPanelCompletesEachAnswerWithoutCallback) {
    struct Row {
        const char* button;
        const char* label;
        int counter;  ///< "RateUsCounter_" after, -1 unchanged (absent)
        bool rated;
    };
    // The counter becomes the session number plus 20. Deleted preferences make this session 1, so
    // later and no both give 21, while yes stores the rated mark and leaves the counter absent.
    const Row rows[] = {
        {"LaterButton", "rate_us_promt_later", 20 + 1, false},
        {"DeclineButton", "rate_us_promt_no", 20 + 1, false},
        {"RateButton", "rate_us_promt_yes", -1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        Restart();
        engine::PlayerPrefs::DeleteAll();
        Launch();  // the first session: "SessionCounter" is 1
        ASSERT_TRUE(AppHooks::OpenRateUsPanel());
        StepSeconds(1.0);
        RateUsPanel* panel = InstanceOf<RateUsPanel>();
        ASSERT_TRUE(IsOpen(panel));
        EXPECT_FALSE(AppHooks::IsRatingInProgress());
        StepSeconds(2.0);
        // Three seconds have been stepped since the launch. The reading under 1.0 after the tap,
        // only half a second later, can then come from nothing but a restart.
        ASSERT_GT(MainSceneLauncher::instance()->RateUsTimer.ElapsedSeconds(), 2.5);
        TapObject(std::string("RateUsPanel/Body/") + row.button);
        StepSeconds(0.5);
        EXPECT_FALSE(IsOpen(panel));
        EXPECT_LT(MainSceneLauncher::instance()->RateUsTimer.ElapsedSeconds(), 1.0) << "restarted";
        // Each row has its own label, so a count of 1 holds even with the lines of earlier rows in
        // the log.
        EXPECT_EQ(log.Count(std::string("external_events<--->selected<--->") + row.label), 1);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("RateUsCounter_", -1), row.counter);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("hasratedapp", 0), row.rated ? 1 : 0);
        EXPECT_EQ(engine::Application::OpenedUrls().size(), row.rated ? 1u : 0u);
    }
}

TEST_F(RatingPanels, HeartAndRateButtonWaitBehindTheGate) {
    // With no stored counter the offer starts at session 5, so this value puts the bar's button
    // well within it.
    engine::PlayerPrefs::SetInt("SessionCounter", 9);
    Launch();
    CloseTutorial();
    // Waits for the gate to appear, holds it and steps past the hold. A failed ASSERT_NE leaves
    // only this lambda, not the test around it.
    const auto passGate = [this] {
        StepSeconds(0.3);
        ButtonAnimatorHandler* gate = ButtonAnimatorHandler::Live();
        ASSERT_NE(gate, nullptr);
        EXPECT_TRUE(gate->IsOpen());
        gate->BeginHold();
        StepSeconds(2.3);
    };
    const auto question = [] {
        for (DialogBox* box : engine::FindObjectsOfType<DialogBox>())
            if (!box->closing() && box->messageBody->text == "Do you like our app?") return box;
        // The cast gives the null the type DialogBox*, since all return statements of a lambda
        // must deduce the same type.
        return static_cast<DialogBox*>(nullptr);
    };

    TapObject("OptionsButton");
    StepSeconds(0.5);
    TapObject("OptionsTray/LoveButton");
    EXPECT_FALSE(IsOpen(InstanceOf<LovePanel>())) << "not before the gate passes";
    passGate();
    EXPECT_TRUE(IsOpen(InstanceOf<LovePanel>()));
    // Its rate button starts the flow.
    TapObject("LovePanel/Body/RateButton");
    StepSeconds(0.8);
    EXPECT_FALSE(IsOpen(InstanceOf<LovePanel>()));
    DialogBox* box = question();
    ASSERT_NE(box, nullptr);
    // The first question has to be gone before the second half, where question() must give null
    // until the gate passes.
    box->Close();
    StepSeconds(0.5);

    // Session 9 offers the bar's rate-us button.
    ASSERT_TRUE(InstanceOf<RateUsProcess>()->showRateUs);
    TapObject("MenuBar/RateUsButton");
    EXPECT_EQ(question(), nullptr);
    passGate();
    EXPECT_NE(question(), nullptr);
}

}  // namespace
