// The progress report's bars and the menu's profile popup, on the app's own scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "progress/profile/binary_utils.h"
#include "progress/profile/profile_manager.h"
#include "progress/report/player_profile_ui.h"
#include "progress/report/progress_report_ui.h"
#include "tests/support/activity_fixture.h"

using Norv::Tessel::Profile::Gender;
using Norv::Tessel::Profile::ProfileClass;
using Norv::Tessel::Profile::ProfileManager;
using Norv::Tessel::Profile::SGameBinary;

namespace {

// Both limits are exclusive: 60 s still reads "60.0s" and 3600 s "60.0m". One second more changes
// the unit, so 61 / 60 = 1.02 shows as "1.0m" and 3601 / 3600 as "1.0h".
TEST(ReportUnits, SecondsMinutesAndHoursWithOneDecimal) {
    const struct {
        double seconds;
        const char* shown;
    } rows[] = {{0, "0.0s"},  {45, "45.0s"},   {60, "60.0s"},  {61, "1.0m"},
                {90, "1.5m"}, {3600, "60.0m"}, {3601, "1.0h"}, {7200, "2.0h"}};
    for (const auto& r : rows) EXPECT_EQ(ProgressReportUI::FormatTime(r.seconds), r.shown) << r.seconds;
}

// The empty list is the edge case: it has no largest element and gives 0.
TEST(ReportUnits, FindMaxTakesTheLargest) {
    EXPECT_EQ(ProgressReportUI::FindMax({7}), 7);
    EXPECT_EQ(ProgressReportUI::FindMax({3, 9, 2}), 9);
    EXPECT_EQ(ProgressReportUI::FindMax({}), 0);
}

// Starts the app on its own scenes and closes the tutorial, so that the tests can move between the
// menu and the report at once.
class Report : public tessel::test::ActivityTest {
  protected:
    void SetUp() override {
        ActivityTest::SetUp();
        Launch();
        CloseTutorial();
    }
    static ProfileManager& Manager() { return *(*ProfileManager::instance).Get(); }
    // Looks the component up in the current scene on each call. A reference taken from it should
    // not be kept across a change of scene.
    static ProgressReportUI& Ui() {
        return *engine::GameObject::Find("ProgressReport")->GetComponent<ProgressReportUI>();
    }
    // Puts each week's seconds into one slot and clears the others, so a week's total is exactly
    // the number passed in. Slot 0 counts towards this week, slot 7 towards the week before.
    static void SetWeek(SGameBinary& game, int thisWeek, int lastWeek) {
        std::fill(game.time.begin(), game.time.end(), 0);
        game.time[0] = thisWeek;
        game.time[7] = lastWeek;
    }
    // The assertion ends this helper alone, not the calling test, which runs on with the failure
    // recorded.
    void Open() {
        Visit("Progress Report");
        ASSERT_EQ(Active(), "Progress Report");
    }
    // Reads the fraction a bar is aiming for, not its width on screen, so no animation has to run
    // first.
    static std::vector<float> Fills(const std::array<engine::Ref<ProgressTimeEntity>, 6>& bars) {
        std::vector<float> out;
        for (const auto& b : bars) out.push_back(b->valueFloat);
        return out;
    }
    static float Width(const engine::Ref<ProgressTimeEntity>& bar) {
        return bar->barForeground->rect().width;
    }
};

// Three scales are checked. A score bar is the score over the best score: 25 / 50 = 0.5. A time
// bar is the game's share of this week's play: 30 h of 30 + 10 h = 0.75. The two week bars measure
// against 35 hours: 7 / 35 = 0.2 and 14 / 35 = 0.4, while 40 hours gives a full bar.
TEST_F(Report, BarsScaleToTheBestScoreAndTheWeeksTime) {
    struct Row {
        const char* what;
        int blockScore, memoryScore;
        int blockWeek, memoryWeek, lastWeek;
        std::vector<float> scores, times;
        float thisWeek, previousWeek;
    };
    const float h = 3600;
    const std::vector<Row> rows = {
        {"no play", 0, 0, 0, 0, 0, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0, 0},
        {"best full, others in proportion", 50, 25, 0, 0, 0, {1, 0.5f, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0, 0},
        {"40 hours this week",
         0,
         0,
         static_cast<int>(30 * h),
         static_cast<int>(10 * h),
         0,
         {0, 0, 0, 0, 0, 0},
         {0.75f, 0.25f, 0, 0, 0, 0},
         1,
         0},
        {"under the 35 hour scale",
         0,
         0,
         static_cast<int>(7 * h),
         0,
         static_cast<int>(14 * h),
         {0, 0, 0, 0, 0, 0},
         {1, 0, 0, 0, 0, 0},
         0.2f,
         0.4f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Clears the records of all games first. A score or time left from the row before would
        // change the maximum and the week's total, and with them the other bars too.
        for (SGameBinary* g : Manager().Records()) {
            g->score = 0;
            SetWeek(*g, 0, 0);
        }
        Manager().block.score = r.blockScore;
        Manager().memory.score = r.memoryScore;
        SetWeek(Manager().block, r.blockWeek, r.lastWeek);
        SetWeek(Manager().memory, r.memoryWeek, 0);
        Open();
        ProgressReportUI& ui = Ui();
        std::vector<float> scores = Fills(ui.scorebars), times = Fills(ui.timebars);
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_NEAR(scores[i], r.scores[i], 1e-4) << "score bar " << i;
            EXPECT_NEAR(times[i], r.times[i], 1e-4) << "time bar " << i;
        }
        EXPECT_NEAR(ui.thisWeekTime->valueFloat, r.thisWeek, 1e-4);
        EXPECT_NEAR(ui.previousWeekTime->valueFloat, r.previousWeek, 1e-4);
        EXPECT_EQ(ui.scorebars[0]->labelText->text, "Blocks");  // the record's name, in the report's order
        EXPECT_EQ(ui.timebars[5]->labelText->text, "Join the Dots");
        // Leaves the report, so that the next row's Open enters it again with the new records.
        Visit("MainScene");
    }
}

// Puzzle is the one game with a score and play time, so both its bars aim for a fraction of 1: 10
// / 10 and 600 / 600. Their final width is therefore the full fmax.
TEST_F(Report, BarsFillFromEmptyAndATabSwitchRefillsThem) {
    Manager().puzzle.score = 10;
    SetWeek(Manager().puzzle, 600, 0);
    Open();
    ProgressReportUI& ui = Ui();
    const engine::Ref<ProgressTimeEntity> score = ui.scorebars[2], time = ui.timebars[2];
    const float full = score->fmax;
    // Guards the comparisons below: with a full width of 0, an empty bar would pass for a filled
    // one.
    ASSERT_GT(full, 100);
    StepSeconds(10);
    EXPECT_FLOAT_EQ(Width(score), full);
    EXPECT_FALSE(score->animate);
    EXPECT_FLOAT_EQ(Width(time), full);

    ui.SwitchToTime();
    EXPECT_EQ(ui.cgTime->alpha, 1);
    EXPECT_TRUE(ui.cgTime->blocksRaycasts);
    EXPECT_EQ(ui.cgScore->alpha, 0);
    EXPECT_FALSE(ui.cgScore->interactable);
    // Read before any frame has run, so the switch itself has to empty the bars of the tab it
    // opens.
    EXPECT_EQ(Width(time), 0);
    EXPECT_FLOAT_EQ(Width(score), full);  // the other tab's bars stay as they are
    // Half-way check: after 30 frames the bar must have left 0 without having reached its end,
    // which shows that it grows and does not jump.
    StepFrames(30);
    EXPECT_GT(Width(time), 0);
    EXPECT_LT(Width(time), full);

    ui.SwitchToScore();
    EXPECT_EQ(Width(score), 0);
    EXPECT_EQ(ui.cgScore->alpha, 1);
}

TEST_F(Report, TheBackKeyAndTheHomeButtonGoHome) {
    Open();
    Back();
    StepSeconds(1.5);
    EXPECT_EQ(Active(), "MainScene");
    Open();
    TapObject("HomeButton");
    StepSeconds(1.5);
    EXPECT_EQ(Active(), "MainScene");
}

// [Profile popup] ------------------------------------------------------------------------------------

class ProfilePopup : public Report {
  protected:
    // Hides Report::Ui, so in the popup's tests Ui() means the profile popup on the menu.
    static PlayerProfileUI& Ui() {
        return *engine::GameObject::Find("Profile")->GetComponent<PlayerProfileUI>();
    }
    // Goes through SetText, after which the save button follows the new content. Assigning the
    // text member directly is kept for the one test that wants to get round the field's limit.
    static void Type(const engine::Ref<engine::InputField>& field, const std::string& text) {
        field->SetText(text);
    }
    static bool SaveEnabled() { return Ui().saveButton->interactable; }
};

// The total is 10 + 5 = 15; with the dots' 100 counted it would be 115. The records are changed
// before the visit to MainScene, because the popup's fields are read right after it.
TEST_F(ProfilePopup, ShowsTheStoredProfileAndATotalWithoutJoinTheDots) {
    Manager().puzzle.score = 10;
    Manager().block.score = 5;
    Manager().dot.score = 100;
    Manager().profile.gender = Gender::Female;
    Visit("MainScene");
    PlayerProfileUI& ui = Ui();
    EXPECT_EQ(ui.name->text, "Rufa");
    EXPECT_EQ(ui.age->text, "4");
    EXPECT_EQ(ui.gender->value, 1);
    EXPECT_EQ(ui.score->text, "15");
    EXPECT_EQ(ui.profileButton->sprite, ui.female);
    EXPECT_FALSE(ui.name->interactable);

    TapObject("ProfileButton");
    StepFrames(2);
    EXPECT_TRUE(ui.profile->activeSelf());
}

// Having both fields filled is not enough at the start: entering edit mode leaves the button off
// until something is typed. From then on, emptying either field turns it off and filling it again
// turns it on.
TEST_F(ProfilePopup, SaveIsEnabledExactlyWhenNameAndAgeAreFilledIn) {
    PlayerProfileUI& ui = Ui();
    ui.ShowProfile();
    ui.SwitchToEditMode();
    EXPECT_FALSE(SaveEnabled());  // nothing changed yet
    EXPECT_TRUE(ui.name->interactable);
    Type(ui.name, "");
    EXPECT_FALSE(SaveEnabled());
    Type(ui.name, "M");
    EXPECT_TRUE(SaveEnabled());
    Type(ui.age, "");
    EXPECT_FALSE(SaveEnabled());
    Type(ui.age, "5");
    EXPECT_TRUE(SaveEnabled());
}

// Hiding the popup has to undo three things: edit mode, the typed name and the chosen gender. The
// manager's profile must not have taken the new name in the meantime.
TEST_F(ProfilePopup, LeavingWithoutSavingShowsTheStoredValues) {
    PlayerProfileUI& ui = Ui();
    ui.ShowProfile();
    ui.SwitchToEditMode();
    Type(ui.name, "Zed");
    ui.gender->SetValue(2);
    ui.HidePopup();
    EXPECT_FALSE(ui.editMode);
    EXPECT_EQ(ui.name->text, "Rufa");
    EXPECT_EQ(ui.gender->value, 0);
    EXPECT_EQ(ui.profileButton->sprite, ui.male);
    EXPECT_EQ(Manager().profile.name, "Rufa");
}

// The bad ages are picked to catch lenient parsing: std::stoi would read "4a" as 4 and " 5" as 5,
// and "-1" is a number but no age. The good rows come first, so the refused ones run against a
// profile that was already saved.
TEST_F(ProfilePopup, ASaveWritesTheDetailsAndABadOneChangesNothing) {
    PlayerProfileUI& ui = Ui();
    const struct {
        const char* name;
        const char* age;
        int gender;
        bool saved;
    } rows[] = {
        {"Mia", "7", 1, true},  {"Max", "12", 2, true}, {"Bo", "4a", 1, false},
        {"Bo", "-1", 1, false}, {"Bo", " 5", 1, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.name) + " / '" + r.age + "'");
        // A copy, not a reference, since UpdateDetails may change the manager's profile and the
        // refused rows compare against the old values.
        const ProfileClass before = Manager().profile;
        ui.ShowProfile();
        ui.SwitchToEditMode();
        Type(ui.name, r.name);
        ui.age->text = r.age;  // past the field's own limit, as a paste could
        ui.gender->SetValue(r.gender);
        ui.UpdateDetails();
        ProfileClass stored;
        // The file is read back for each row, but the result counts just for the saved ones, where
        // it proves that the details reached the disk and not the manager alone.
        const bool read = Norv::Tessel::Profile::BinaryUtils::Load(dataPath() + "/profile.dat", stored);
        if (r.saved) {
            EXPECT_FALSE(ui.editMode);
            EXPECT_EQ(Manager().profile.name, r.name);
            EXPECT_EQ(Manager().profile.age, std::stoi(r.age));
            EXPECT_EQ(static_cast<int>(Manager().profile.gender), r.gender);
            ASSERT_TRUE(read);
            EXPECT_EQ(stored, Manager().profile);
        } else {
            EXPECT_TRUE(ui.editMode);
            EXPECT_FALSE(SaveEnabled());
            EXPECT_EQ(Manager().profile, before);
            // A refused save stays in edit mode, so the row leaves it by hand and the next one
            // starts from read mode.
            ui.SwitchToReadMode();
        }
    }
}

TEST_F(ProfilePopup, TheReportButtonOpensTheReport) {
    TapObject("ProfileButton");
    StepFrames(2);
    // The full path picks the button inside the popup's read mode, which is why the popup is
    // opened first and given two frames.
    TapObject("Profile/ProfilePopup/Card/ReadMode/ReportButton");
    StepSeconds(1.5);
    EXPECT_EQ(Active(), "Progress Report");
}

}  // namespace
