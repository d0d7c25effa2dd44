// The rating flow: the outcomes from session 7, when the button is offered, the store page opened by
// itself once an install is old enough, the feedback mail and the dialog tree.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/templates/dialog_templates.h"
#include "engine/anim/anim.h"
#include "engine/platform/platform.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "framework/hooks.h"
#include "framework/main_menu/main_button.h"
#include "framework/popups/dialog_box.h"
#include "framework/popups/dialog_box_creator.h"
#include "framework/singletons/instance.h"
#include "services/rating/market_info.h"
#include "services/rating/rate_us_panels.h"
#include "services/rating/rate_us_process.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scoped_scene.h"

namespace {

using engine::GameObject;
using engine::PlayerPrefs;

const std::string kStorePage = "market://details?id=com.tessel.world";

// Builds by hand only the parts the rating flow touches, instead of launching the whole app. Tests
// write the preferences first and call Launch afterwards, because the flow decides on its offer
// from what is stored when the scene starts.
class Rating : public tessel::test::EngineTest {
  protected:
    std::optional<tessel::test::ScopedScene> scene;
    /// Values the completion callback got.
    std::vector<bool> completions;

    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterDialogTemplates();
    }

    /// A scene with the dialog creator, the menu bar's rate-us button, the two panels and the flow, on
    /// the preferences set before.
    void Launch() {
        // emplace destroys the scene registered by an earlier Launch before it makes the new one,
        // so a test can launch again in each row after Restart.
        scene.emplace("RatingScene", [] {
            GameObject* root = engine::CreateUIObject("Canvas");
            root->AddComponent<engine::Canvas>();
            auto* creator = GameObject::Create("dialogs")->AddComponent<DialogBoxCreator>();
            creator->dialogBoxPrefab = engine::Templates::Get(content::kDialogBoxTemplate);
            creator->infoBoxPrefab = engine::Templates::Get(content::kInfoBoxTemplate);
            creator->panel = dynamic_cast<engine::RectTransform*>(root->transform());
            // Feedback is the only template the creator gets, which is enough for both questions
            // of the flow.
            creator->dialogBoxTemplates = {{DialogBoxType::Feedback, "Feedback", nullptr}};

            GameObject* bar = GameObject::Create("bar");
            GameObject* rate = GameObject::Create("RateUsButton");
            rate->transform()->SetParent(bar->transform(), false);
            auto* anim = rate->AddComponent<engine::Animator>();
            auto c = std::make_shared<engine::AnimatorController>();
            c->AddEmptyState("Idle");
            c->AddEmptyState("Enter");
            anim->runtimeAnimatorController = c;
            // The button is known to the bar through its Animator. ButtonShown goes from there to
            // the game object and reads its active flag.
            bar->AddComponent<MainButton>()->rateUs = anim;

            // Returns the pointer with its own type, so the mail panel can be given its input
            // field afterwards.
            const auto panel = [&](auto* p) {
                p->transform()->SetParent(root->transform(), false);
                // Closed popups lie off to the right.
                auto* rt = dynamic_cast<engine::RectTransform*>(p->transform());
                rt->SetOffsetMin({SlidePopup::OFF_SCREEN_X, 0});
                rt->SetOffsetMax({SlidePopup::OFF_SCREEN_X, 0});
                return p;
            };
            panel(engine::CreateUIObject("RateUsPanel")->AddComponent<RateUsPanel>());
            auto* mail = panel(engine::CreateUIObject("MailUsPanel")->AddComponent<MailUsPanel>());
            GameObject* field = engine::CreateUIObject("Field", mail->transform());
            mail->field = field->AddComponent<engine::InputField>();
            // Created last, when the dialog creator, the bar and both panels are already there for
            // it to find.
            GameObject::Create("RateUsProcess")->AddComponent<RateUsProcess>();
        });
        engine().LoadFirstScene("RatingScene");
        StepFrames(2);
    }
    RateUsProcess& Flow() { return *InstanceOf<RateUsProcess>(); }
    static bool ButtonShown() { return (*MainButton::Instance)->rateUs->gameObject()->activeSelf(); }
    // The callback stores what it gets, so completions shows both how often the flow ended and
    // with what value. The half second gives the first dialog time to open.
    void StartFlow() {
        Flow().OnStartRatingProcess([this](bool v) { completions.push_back(v); });
        StepSeconds(0.5);
    }
    /// The open dialog's body; "" without one.
    static std::string DialogText() {
        for (DialogBox* box : engine::FindObjectsOfType<DialogBox>())
            if (!box->closing()) return box->messageBody->text;
        return "";
    }
    // Presses a button of the dialog that is not closing, as a box from the previous answer may
    // still be around. The button must be visible, so an answer the user could not give fails the
    // test. Stepping half a second lets the next dialog or panel arrive.
    void Answer(ButtonClickType type) {
        DialogBox* open = nullptr;
        for (DialogBox* box : engine::FindObjectsOfType<DialogBox>())
            if (!box->closing()) open = box;
        ASSERT_NE(open, nullptr);
        // Any type other than the two options falls through to the close button.
        engine::Button* b = type == ButtonClickType::OPTION1   ? open->Button1.Get()
                            : type == ButtonClickType::OPTION2 ? open->Button2.Get()
                                                               : open->CloseBtn.Get();
        ASSERT_TRUE(b->gameObject()->activeSelf());
        b->onClick.Invoke();
        StepSeconds(0.5);
    }
    static bool PanelOpen(const SlidePopup* p) {
        return dynamic_cast<const engine::RectTransform*>(p->transform())->offsetMin().x == 0.0f;
    }
};

// Calls the outcome methods directly after the start, with no frame between, so no dialog or panel
// takes part. DialogTreeLeadsToThePanelsAndTheOutcomes covers the way to them.
TEST_F(Rating, OutcomesInSessionSevenMoveTheNextOffer) {
    struct Row {
        const char* outcome;
        int counter;  ///< "RateUsCounter_" after; -1 absent (unchanged)
        bool rated;
        bool buttonAfter;
    };
    // The counter is the current session plus a delay: 7 + 20 = 27 for later and decline, 7 + 30 =
    // 37 for a mail. Rating writes no counter, since the rated mark alone ends the offers. Decline
    // is the one outcome that leaves the button visible.
    const Row rows[] = {
        {"later", 27, false, false},
        {"mail", 37, false, false},
        {"decline", 27, false, true},
        {"rated", -1, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.outcome);
        Restart();
        // Runs before Launch, so neither the counter nor the rated mark of the previous row can
        // affect this row's offer.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt("SessionCounter", 7);
        completions.clear();
        Launch();
        ASSERT_TRUE(Flow().showRateUs);
        ASSERT_TRUE(ButtonShown());
        Flow().OnStartRatingProcess([this](bool v) { completions.push_back(v); });
        EXPECT_TRUE(Flow().IsRatingInProgress());
        EXPECT_TRUE(AppHooks::IsRatingInProgress());
        const std::string outcome = row.outcome;
        if (outcome == "later") Flow().OnLater();
        if (outcome == "mail") Flow().OnMailSent();
        if (outcome == "decline") Flow().OnDecline();
        if (outcome == "rated") Flow().OnRatedUs();
        EXPECT_EQ(PlayerPrefs::GetInt("RateUsCounter_", -1), row.counter);
        EXPECT_EQ(PlayerPrefs::GetInt("hasratedapp", 0), row.rated ? 1 : 0);
        // Only rating clears the flag. After later or mail it stays true although the button is
        // already hidden, so the flag and the button must be checked apart.
        EXPECT_EQ(Flow().showRateUs, !row.rated);
        EXPECT_EQ(AppHooks::ShowRateUs(), !row.rated);
        EXPECT_EQ(ButtonShown(), row.buttonAfter);
        EXPECT_EQ(completions, std::vector<bool>{true});
        EXPECT_FALSE(Flow().IsRatingInProgress());
        // Quitting was held back while the offer stood; any outcome releases it, even one that
        // leaves showRateUs true.
        EXPECT_TRUE(Flow().AllowQuitting());
        const std::vector<std::string> opened = engine::Application::OpenedUrls();
        EXPECT_EQ(opened, row.rated ? std::vector<std::string>{kStorePage} : std::vector<std::string>{});
        // A second outcome finds no callback.
        Flow().OnComplete(true);
        EXPECT_EQ(completions.size(), 1u);
    }
}

// The button is offered when the session number has reached the counter and the app is not rated.
// Quitting is allowed at once exactly when nothing is offered.
TEST_F(Rating, ButtonIsOfferedFromTheCountedSessionUnlessRated) {
    struct Row {
        int sessions;
        int counter;  ///< -1: absent, which counts as 5
        int rated;
        bool offered;
    };
    // Each limit is tried just below and on it: 4 and 5 against the default of 5, then 26 and 27
    // against a stored 27. In the last two rows the rated mark wins, even at session 100 with the
    // counter long passed.
    for (const Row& row : {Row{4, -1, 0, false}, Row{5, -1, 0, true}, Row{26, 27, 0, false},
                           Row{27, 27, 0, true}, Row{100, -1, 1, false}, Row{100, 200, 1, false}}) {
        SCOPED_TRACE(std::to_string(row.sessions) + " / " + std::to_string(row.counter));
        Restart();
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt("SessionCounter", row.sessions);
        // A negative value leaves the key out altogether, so the default is what gets tested, not
        // a stored -1.
        if (row.counter >= 0) PlayerPrefs::SetInt("RateUsCounter_", row.counter);
        PlayerPrefs::SetInt("hasratedapp", row.rated);
        Launch();
        EXPECT_EQ(Flow().showRateUs, row.offered);
        EXPECT_EQ(Flow().AllowQuitting(), !row.offered);
        EXPECT_EQ(ButtonShown(), row.offered);
    }
}

TEST_F(Rating, StorePageOpensByItselfOnceThreeDaysAfterInstall) {
    struct Row {
        int days;
        bool opens;
    };
    for (const Row& row : {Row{2, false}, Row{3, true}}) {
        SCOPED_TRACE(row.days);
        Restart();
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt("DaysSinceInstalled", row.days);
        // "out if3rd day ..." holds "3rd day ..." too.
        const int outs = log.Count("out if3rd day of installed app3");
        // Subtracting the "out" lines leaves only the lines logged on opening. With days at 3 both
        // counts grow by one, so after removing outs + 1 the rest is opens + 1; with days at 2 it
        // stays at opens.
        const int opens = log.Count("3rd day of installed app3") - outs;
        Launch();
        EXPECT_TRUE(engine::Application::OpenedUrls().empty());
        // The two frames of Launch and these 0.4 seconds stay short of the half second delay; the
        // 0.2 seconds below carry the time past it.
        StepSeconds(0.4);
        EXPECT_TRUE(engine::Application::OpenedUrls().empty()) << "half a second after the wake";
        StepSeconds(0.2);
        EXPECT_EQ(engine::Application::OpenedUrls(),
                  row.opens ? std::vector<std::string>{kStorePage} : std::vector<std::string>{});
        // The stored mark goes with the opening: at 2 days it stays unset, so a later run can
        // still open the page.
        EXPECT_EQ(PlayerPrefs::GetInt("show_rating", 0), row.opens ? 1 : 0);
        EXPECT_EQ(log.Count("out if3rd day of installed app3"), outs + 1);
        EXPECT_EQ(log.Count("3rd day of installed app3") - (outs + 1), opens + (row.opens ? 1 : 0));
    }
    // The next run, days later still, opens nothing.
    Restart();
    // The preferences are kept this time, so show_rating is still 1 from the last row. Nine days
    // would be old enough, yet the page has had its one opening.
    PlayerPrefs::SetInt("DaysSinceInstalled", 9);
    Launch();
    StepSeconds(1);
    EXPECT_TRUE(engine::Application::OpenedUrls().empty());
}

TEST_F(Rating, MailEscapesItsPartsAndRefusesAnEmptyText) {
    struct Row {
        const char* text;
        const char* escaped;
    };
    // Letters, digits and "-", "_", ".", "~" stay as they are; everything else is escaped byte by
    // byte. A blank becomes %20 and not a plus sign, and the two UTF-8 bytes C3 A9 become two
    // escapes.
    for (const Row& row :
         {Row{"a b", "a%20b"}, Row{"x+y", "x%2By"}, Row{"A-Z_0.9~", "A-Z_0.9~"}, Row{"&?=#", "%26%3F%3D%23"},
          Row{"\xC3\xA9t\xC3\xA9", "%C3%A9t%C3%A9"}, Row{"one\ntwo", "one%0Atwo"}, Row{"", ""}})
        EXPECT_EQ(MailUsPanel::MyEscapeURL(row.text), row.escaped) << row.text;
    EXPECT_EQ(MarketInfo::Name(MarketInfo::Current()), "Google");
    EXPECT_EQ(MailUsPanel::Subject(), "Tessel World Ver: 51.0 (Google)");
    // Only the subject and the body are escaped. The "?", "&" and "=" that separate the parts stay
    // plain, otherwise a mail app could not tell them apart.
    EXPECT_EQ(MailUsPanel::MailAddress("help@example.com", "Great app!"),
              "mailto:help@example.com?subject=Tessel%20World%20Ver%3A%2051.0%20%28Google%29"
              "&body=Great%20app%21");

    PlayerPrefs::SetInt("SessionCounter", 7);
    Launch();
    StartFlow();
    MailUsPanel& mail = *InstanceOf<MailUsPanel>();
    // Opened directly while the flow waits, which skips the two questions that normally lead here.
    mail.Open(nullptr);
    StepSeconds(1);
    // The field has not been filled yet. The refusal must leave the panel open and the flow
    // uncompleted, so that the same panel can be used again below.
    mail.OnSendMail();
    StepSeconds(0.5);
    EXPECT_TRUE(PanelOpen(&mail)) << "an empty text is refused";
    EXPECT_TRUE(engine::Application::OpenedUrls().empty());
    EXPECT_TRUE(completions.empty());

    mail.field->SetText("Great app!");
    mail.OnSendMail();
    StepSeconds(0.5);
    EXPECT_FALSE(PanelOpen(&mail));
    EXPECT_EQ(engine::Application::OpenedUrls(),
              std::vector<std::string>{MailUsPanel::MailAddress(TESSEL_SUPPORT_MAIL, "Great app!")});
    // Sending counts as the mail outcome: 7 + 30 = 37, one completion and a hidden button.
    EXPECT_EQ(PlayerPrefs::GetInt("RateUsCounter_", -1), 37);
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_FALSE(ButtonShown());
}

// Walks the questions from the first dialog. Yes leads to the rate panel and no to a second
// question, whose yes leads to the mail panel. Closing a dialog, or a second no, ends the flow at
// once with the counter at 7 + 20 = 27.
TEST_F(Rating, DialogTreeLeadsToThePanelsAndTheOutcomes) {
    struct Row {
        std::vector<ButtonClickType> answers;
        const char* panel;  ///< the panel it ends on, "" for none
        int counter;        ///< "RateUsCounter_" after; -1 absent
        bool completed;
    };
    using B = ButtonClickType;
    const Row rows[] = {
        {{B::OPTION1}, "RateUsPanel", -1, false},
        {{B::CLOSE}, "", 27, true},
        {{B::OPTION2, B::OPTION1}, "MailUsPanel", -1, false},
        {{B::OPTION2, B::OPTION2}, "", 27, true},
        {{B::OPTION2, B::CLOSE}, "", 27, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.panel) + " " + std::to_string(row.answers.size()));
        Restart();
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt("SessionCounter", 7);
        completions.clear();
        // Noted before the launch and subtracted at the end, so lines from earlier rows do not
        // count.
        const int yes = log.Count("OnRatingApp1");
        Launch();
        StartFlow();
        EXPECT_EQ(DialogText(), "Do you like our app?");
        for (size_t i = 0; i < row.answers.size(); ++i) {
            Answer(row.answers[i]);
            // The second question exists only after a first no, so it is looked for between the
            // two answers and nowhere else.
            if (i == 0 && row.answers[0] == B::OPTION2) {
                EXPECT_EQ(DialogText(), "Please help us improve?");
            }
        }
        StepSeconds(0.5);
        EXPECT_EQ(DialogText(), "");
        const std::string panel = row.panel;
        EXPECT_EQ(PanelOpen(InstanceOf<RateUsPanel>()), panel == "RateUsPanel");
        EXPECT_EQ(PanelOpen(InstanceOf<MailUsPanel>()), panel == "MailUsPanel");
        EXPECT_EQ(PlayerPrefs::GetInt("RateUsCounter_", -1), row.counter);
        EXPECT_EQ(completions, row.completed ? std::vector<bool>{true} : std::vector<bool>{});
        // Reaching a panel is not yet an outcome: the flow stays in progress, with no counter
        // written and no callback made, until the panel itself is answered.
        EXPECT_EQ(Flow().IsRatingInProgress(), !row.completed);
        EXPECT_EQ(log.Count("OnRatingApp1") - yes, panel == "RateUsPanel" ? 1 : 0);
    }
}

}  // namespace
