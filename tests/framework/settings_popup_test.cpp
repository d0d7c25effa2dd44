// The main menu's settings popup on the app's own scene: the switches show what is stored and write
// what a tap says, the erase dialog deletes only on "Yes", each link handler keeps its order of click,
// action, event and close, and the version line.
#include "framework/settings/settings_popup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/platform/platform.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "framework/audio/audio_controller.h"
#include "framework/hooks.h"
#include "framework/popups/dialog_box.h"
#include "framework/popups/faq_panel.h"
#include "framework/singletons/instance.h"
#include "services/build_settings.h"
#include "tests/support/activity_fixture.h"
#include "tests/support/scoped_hook.h"

namespace {

using engine::GameObject;
using tessel::test::ScopedHook;

class Settings : public tessel::test::ActivityTest {
  protected:
    std::vector<std::string> journal;
    /// Addresses opened before the handler under test.
    size_t urlBase = 0;

    SettingsPopup& Popup() { return *InstanceOf<SettingsPopup>(); }
    /// Opens the popup with a close action that writes "close" to the journal, and lets it settle.
    void Open() {
        Popup().Open([this] { journal.push_back("close"); });
        StepSeconds(1.0);
    }
    bool IsOpen() { return dynamic_cast<engine::RectTransform*>(Popup().transform())->offsetMin().x == 0.0f; }
    static int Clicks() { return tessel::test::TimesPlayed("button_click", "OtherAudioSources"); }
    std::optional<ScopedHook<void(const std::string&, const std::string&, const std::string&)>> events;

    /// From now on in this run, each event goes to the journal as "label clicks=N urls=M": the clicks
    /// since the audio journal was cleared and the addresses opened since urlBase, before it.
    void Listen() {
        events.emplace(AppHooks::LogEvent, [this](const std::string& category, const std::string& action,
                                                  const std::string& label) {
            EXPECT_EQ(category, "external_events");
            EXPECT_EQ(action, "selected");
            journal.push_back(label + " clicks=" + std::to_string(Clicks()) +
                              " urls=" + std::to_string(engine::Application::OpenedUrls().size() - urlBase));
        });
    }
};

struct SwitchRow {
    const char* key;
    const char* object;
    const char* event;  ///< "" for none
};
const SwitchRow kSwitches[] = {
    {"settings_sound", "SoundsSwitch", "sound_clicked"},
    {"settings_music", "MusicSwitch", "music_clicked"},
    {"settings_auto_play", "AutoPlaySwitch", ""},
};

TEST_F(Settings, SwitchesShowTheStoredStateAndATapFlipsAndStoresIt) {
    for (const SwitchRow& row : kSwitches) engine::PlayerPrefs::SetInt(row.key, 0);
    // Stored off in the first run; the first run's taps store on, which the second run shows.
    for (const int stored : {0, 1}) {
        SCOPED_TRACE("stored " + std::to_string(stored));
        if (stored == 1) {
            events.reset();
            Restart();
        }
        Launch();
        Listen();
        // The launch itself may log events of its own; the journal starts here.
        Open();
        journal.clear();
        engine::AudioSource* music = (*BackGroundMusic::Instance)->bgMusicSource.Get();
        EXPECT_EQ(music->isPlaying(), stored == 1);
        bool soundOn = stored == 1;
        for (const SwitchRow& row : kSwitches) {
            SCOPED_TRACE(row.object);
            engine::Transform* t = Popup().transform()->Find(std::string("Body/") + row.object);
            ASSERT_NE(t, nullptr);
            GameObject* go = t->gameObject();
            auto* slider = go->GetComponent<ButtonSlider>();
            EXPECT_EQ(slider->button->isOn, stored == 1);
            EXPECT_EQ(slider->bg->isOn, stored == 1);
            EXPECT_EQ(go->GetComponent<engine::Slider>()->value, static_cast<float>(stored));

            const size_t before = journal.size();
            const int clicks = Clicks();
            TapObject(go);
            StepFrames(2);
            // The click obeys the sound switch as it was before the tap.
            EXPECT_EQ(Clicks(), clicks + (soundOn ? 1 : 0));
            if (std::string(row.key) == "settings_sound") soundOn = !soundOn;
            EXPECT_EQ(slider->button->isOn, stored == 0);
            EXPECT_EQ(slider->bg->isOn, stored == 0);
            EXPECT_EQ(engine::PlayerPrefs::GetInt(row.key, -1), 1 - stored);
            if (*row.event) {
                ASSERT_EQ(journal.size(), before + 1);
                EXPECT_EQ(journal.back().substr(0, journal.back().find(' ')), row.event);
            } else {
                EXPECT_EQ(journal.size(), before);
            }
        }
        // The music follows the switch at once.
        EXPECT_EQ(music->isPlaying(), stored == 0);
    }
}

TEST_F(Settings, EraseDeletesTheVideoFolderOnlyOnYes) {
    Launch();
    Listen();
    Open();
    const std::string folder = dataPath() + "/" + SettingsPopup::ERASE_FOLDER;
    std::filesystem::create_directories(folder + "/album");
    ASSERT_EQ(engine::File::WriteAllText(folder + "/album/clip.mp4", "video").error, engine::IOError::None);

    enum class Answer { Yes, No, Close };
    struct Row {
        Answer answer;
        bool folderAfter;
    };
    // "Yes" a second time finds no folder, which is no error.
    for (const Row& row : {Row{Answer::No, true}, Row{Answer::Close, true}, Row{Answer::Yes, false},
                           Row{Answer::Yes, false}}) {
        SCOPED_TRACE(static_cast<int>(row.answer));
        const int errors = log.Count("Error");
        TapObject("SettingsPopup/Body/EraseButton");
        StepSeconds(0.5);
        auto* box = engine::FindObjectOfType<DialogBox>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->messageBody->text, "Erase all videos?");
        EXPECT_EQ(box->headlineText->text, "Info");
        EXPECT_FALSE(box->CloseBtn->gameObject()->activeSelf());
        if (row.answer == Answer::Close) {
            box->Close();
        } else {
            engine::Button* button = row.answer == Answer::Yes ? box->Button1.Get() : box->Button2.Get();
            EXPECT_EQ(button->GetComponentInChildren<engine::Text>()->text,
                      row.answer == Answer::Yes ? "Yes" : "No");
            button->onClick.Invoke();
        }
        StepSeconds(0.5);
        EXPECT_EQ(std::filesystem::exists(folder), row.folderAfter);
        EXPECT_EQ(log.Count("Error"), errors);
        EXPECT_TRUE(IsOpen()) << "the popup stays open";
        EXPECT_TRUE(journal.empty()) << "neither click nor close nor event";
    }
}

TEST_F(Settings, LinkHandlersKeepTheirOrderAndLabels) {
    Launch();
    Listen();
    int rates = 0;
    ScopedHook<void(std::function<void(bool)>)> rate(AppHooks::StartRatingProcess,
                                                     [&](std::function<void(bool)> completed) {
                                                         EXPECT_FALSE(completed);
                                                         ++rates;
                                                         journal.push_back("rate");
                                                     });
    struct Row {
        const char* handler;
        std::vector<std::string> journal;  ///< clicks and addresses counted from the handler's start
        std::string url;                   ///< the address it opened, "" for none
    };
    const Row rows[] = {
        {"OnRateUsBttnClick", {"rate", "rate_us clicks=1 urls=0", "close"}, ""},
        {"OnLikeUsBttnClick", {"like_us_clicked clicks=1 urls=0", "close"}, TESSEL_SOCIAL_URL},
        {"OnVisitUsBttnClick", {"visit_us_clicked clicks=1 urls=0", "close"}, TESSEL_WEB_SITE_URL},
        {"OnFAQBttnClick", {"faq_clicked clicks=1 urls=0", "close"}, ""},
        {"OnMoreAppbttnClick", {"more_apps_clicked clicks=1 urls=0", "close"}, TESSEL_DEVELOPER_PAGE_URL},
        {"Privacy", {"privacy_clicked clicks=0 urls=1"}, TESSEL_PRIVACY_URL},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.handler);
        Open();
        journal.clear();
        engine::Audio::ClearJournal();
        const size_t urls = urlBase = engine::Application::OpenedUrls().size();
        Popup().gameObject()->SendMessage(row.handler);
        EXPECT_EQ(journal, row.journal);
        ASSERT_EQ(engine::Application::OpenedUrls().size(), urls + (row.url.empty() ? 0 : 1));
        if (!row.url.empty()) {
            EXPECT_EQ(engine::Application::OpenedUrls().back(), row.url);
        }
        StepSeconds(1.0);
        EXPECT_EQ(IsOpen(), std::string(row.handler) == "Privacy");
    }
    EXPECT_EQ(rates, 1);
    EXPECT_EQ(log.Count("********** privacy clicked **********"), 1);
    // The FAQ handler opened the FAQ panel.
    EXPECT_EQ(dynamic_cast<engine::RectTransform*>(InstanceOf<FAQPanel>()->transform())->offsetMin().x, 0.0f);
}

TEST_F(Settings, VersionLineNamesTheAppVersionAndTheContentVersion) {
    engine::Application::SetVersion("2.3.4");
    Launch();
    EXPECT_EQ(SettingsPopup::VersionLine(), "V : 2.3.4(51)");
    EXPECT_EQ(Popup().versionText->text, "V : 2.3.4(51)");
}

}  // namespace
