// The app's real launch and menu scenes driven by scripted pointer and key events, as
// `tessel-world --script` plays them: a bubble tap ends in its activity with the counters saved, and
// the back key opens the quit gate.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "content/content.h"
#include "engine/audio/audio.h"
#include "engine/core/text.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "framework/audio/talker.h"
#include "framework/buttons/button_animator_handler.h"
#include "framework/main_menu/main_app_input.h"
#include "framework/popups/dialog_box.h"
#include "framework/popups/dialog_box_creator.h"
#include "framework/singletons/instance.h"
#include "tests/support/activity_fixture.h"
#include "tests/support/files.h"
#include "tests/support/scoped_scene.h"

using engine::GameObject;

namespace {

class MenuEndToEnd : public tessel::test::ActivityTest {
  protected:
    std::optional<tessel::test::ScopedScene> activity;

    void SetUp() override {
        ActivityTest::SetUp();
        // Registered after the app's scenes, so it stands in for the real one while the test runs.
        activity.emplace("GamePuzzle", [] { GameObject::Create("TestPuzzle"); });
        Launch();
    }

    /// Voice lines started since the journal was last cleared, in order.
    static std::vector<std::string> Spoken() { return tessel::test::Played("Talker"); }
    /// Script lines with times from now ("at +0.1 tap X Y" is written "0.1 tap X Y"), played frame by
    /// frame for `seconds` as the headless app plays its --script file.
    void Play(const std::string& lines, double seconds) {
        const double now = engine::Time::realtimeSinceStartupAsDouble();
        std::string text;
        size_t start = 0;
        while (start < lines.size()) {
            size_t end = lines.find('\n', start);
            if (end == std::string::npos) end = lines.size();
            const std::string line = lines.substr(start, end - start);
            const size_t space = line.find(' ');
            if (space != std::string::npos)
                text += "at " + engine::ToString(now + *engine::ParseDouble(line.substr(0, space))) +
                        line.substr(space) + "\n";
            start = end + 1;
        }
        std::vector<engine::ScriptEvent> events;
        std::string error;
        ASSERT_TRUE(engine::ParseInputScript(text, events, error)) << error;
        engine::InputScript script(std::move(events));
        const double dt = 1.0 / 60.0;
        for (double t = 0; t < seconds; t += dt) {
            script.Feed(engine::Time::realtimeSinceStartupAsDouble() + dt);
            engine().Step(dt);
        }
    }
    /// "X Y" of an object's centre in screen pixels, for a script line.
    static std::string At(const char* name) {
        const engine::Vector2 p = tessel::test::ScreenPointOf(name);
        return engine::ToString(static_cast<int>(p.x)) + " " + engine::ToString(static_cast<int>(p.y));
    }
};

TEST_F(MenuEndToEnd, ABubbleTapEndsInItsSceneWithTheCountersSaved) {
    ASSERT_NE(GameObject::Find("TutorialPanel"), nullptr) << "a first run shows the tutorial";
    Play("0.1 tap " + At("CloseButton"), 2.0);  // and the nudge that follows it runs out
    ASSERT_EQ(GameObject::Find("TutorialPanel"), nullptr);
    Play("0.1 tap " + At("Puzzle"), 2.0);
    EXPECT_EQ(Active(), "GamePuzzle");
    EXPECT_NE(GameObject::Find("TestPuzzle"), nullptr);

    engine().Quit();
    auto prefs =
        nlohmann::json::parse(tessel::test::ReadFileText(dataPath() + "/prefs.json"), nullptr, false);
    ASSERT_TRUE(prefs.is_object());
    EXPECT_EQ(prefs["ints"].value("GamePuzzle", -1), 2);
    EXPECT_EQ(prefs["ints"].value("play_activity_count", -1), 1);
    EXPECT_EQ(prefs["ints"].value("ScrollerSession", -1), 1);
    EXPECT_EQ(prefs["strings"].value("main_activity_name_log", ""), "GamePuzzle");
    const std::string started = prefs["strings"].value("main_activity_start_time", "");
    EXPECT_TRUE(engine::ParseDouble(started).has_value()) << started;
    EXPECT_TRUE(prefs["floats"].contains("current_scroll_pos"));
}

TEST_F(MenuEndToEnd, EscapeInTheMenuOpensTheQuitGateAndASecondOneLeaves) {
    engine::Audio::ClearJournal();
    Play("0.1 key back", 1.0);
    EXPECT_EQ(Spoken(), std::vector<std::string>{"ask_a_grown_up"}) << "the gate asks for a grown-up";
    ButtonAnimatorHandler* gate = ButtonAnimatorHandler::Live();
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->IsOpen());
    EXPECT_TRUE(engine::FindObjectOfType<MainAppInput>()->isQuitting);
    EXPECT_FALSE(engine::Application::IsQuitRequested());

    // Headless there is no window to send to the background, so the app quits.
    Play("0.1 key back", 0.5);
    EXPECT_TRUE(engine::Application::IsQuitRequested());
}

TEST_F(MenuEndToEnd, PromptsSpeakTheirLinesAndDialogsCarryTheHeadlineOfTheirKind) {
    Talker& talker = *InstanceOf<Talker>();
    struct Line {
        const char* prompt;
        void (Talker::*play)();
        const char* clip;
    };
    const Line lines[] = {
        {"more apps", &Talker::PlayMoreAppsAudio, "more_cool_apps"},
        {"update", &Talker::PlayOnUpdateAvailable, "update_available"},
        {"rate us", &Talker::PlayOnRateUsShown, "rate_us"},
    };
    for (const Line& l : lines) {
        SCOPED_TRACE(l.prompt);
        talker.Stop();
        engine::Audio::ClearJournal();
        (talker.*l.play)();
        EXPECT_EQ(Spoken(), std::vector<std::string>{l.clip});
    }

    // The colouring's permission and save-failure dialogs are of the Info kind; the rating asks in a
    // Feedback one.
    DialogBoxCreator& creator = *InstanceOf<DialogBoxCreator>();
    const std::pair<DialogBoxType, const char*> kinds[] = {{DialogBoxType::Info, "Info"},
                                                           {DialogBoxType::Feedback, "Feedback"}};
    for (const auto& [type, headline] : kinds) {
        SCOPED_TRACE(headline);
        engine::Ref<DialogBox> box = creator.CreateNewDialogBox("Do you like our app?", type);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->headlineText->text, headline);
        box->Close();
        Play("", 0.5);
    }
}

}  // namespace
