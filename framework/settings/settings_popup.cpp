/*
 * Handles the buttons of the settings popup and the tray button that opens it. Messages arrive by
 * name in HandleMessage, which looks them up in a table of member functions. The link handlers
 * share one pattern: log the selection, hand an address to OpenAddress and, apart from Privacy,
 * close. Erasing goes through a dialog whose answer comes back in a callback, so nothing is
 * deleted until then.
 */
#include "framework/settings/settings_popup.h"

#include "engine/debug/debug.h"
#include "engine/platform/platform.h"
#include "engine/storage/storage.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/helpers/message_table.h"
#include "framework/hooks.h"
#include "framework/popups/dialog_box_creator.h"
#include "framework/popups/faq_panel.h"
#include "framework/singletons/instance.h"
#include "framework/startup/local_storage.h"
#include "framework/startup/startup.h"

namespace {
void Selected(const char* label) {
    AppHooks::LogEvent("external_events", "selected", label);
}
// The click sound is optional: with no OtherAudioSources registered, the button still does the
// rest of its work.
void Click() {
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayButtonClick();
}
}  // namespace

void SettingsPopup::Awake() {
    SlidePopup::Awake();
    *Instance = this;
}

std::string SettingsPopup::VersionLine() {
    return "V : " + engine::Application::version() + "(" + std::to_string(MainSceneLauncher::GAME_VERSION) +
           ")";
}

void SettingsPopup::Start() {
    engine::Debug::Log("Version : " + engine::Application::version());
    if (engine::Text* t = versionText.Get()) t->text = VersionLine();
}

// `what` is used just in the warning. An empty address ends this helper but not its caller, so the
// handler still finishes, closing the popup where it does so.
void SettingsPopup::OpenAddress(const std::string& url, const char* what) {
    if (url.empty()) {
        engine::Debug::LogWarning(std::string("Error::SettingsPopup:: no address for ") + what);
        return;
    }
    engine::Application::OpenURL(url);
}

void SettingsPopup::OnRateUsBttnClick() {
    Click();
    AppHooks::StartRatingProcess(nullptr);
    Selected("rate_us");
    Close();
}

void SettingsPopup::OnLikeUsBttnClick() {
    Click();
    Selected("like_us_clicked");
    OpenAddress(socialUrl, "the social page");
    Close();
}

void SettingsPopup::OnVisitUsBttnClick() {
    Click();
    Selected("visit_us_clicked");
    OpenAddress(webSiteUrl, "the web site");
    Close();
}

void SettingsPopup::OnFAQBttnClick() {
    Click();
    // The panel opens before this popup closes. If there is no panel, the error is logged and the
    // popup closes all the same.
    if (FAQPanel* faq = InstanceOf<FAQPanel>())
        faq->Open(nullptr);
    else
        engine::Debug::LogError("Error::SettingsPopup::OnFAQBttnClick:: no FAQ panel");
    Selected("faq_clicked");
    Close();
}

void SettingsPopup::OnMoreAppbttnClick() {
    Click();
    Selected("more_apps_clicked");
    OpenAddress(developerPageUrl, "the developer page");
    Close();
}

void SettingsPopup::Privacy() {
    OpenAddress(privacyUrl, "the privacy policy");
    engine::Debug::Log("********** privacy clicked **********");
    Selected("privacy_clicked");
}

void SettingsPopup::OnDeleteOnAllContent() {
    DialogBoxCreator* creator = InstanceOf<DialogBoxCreator>();
    if (!creator) {
        engine::Debug::LogError("Error::SettingsPopup::OnDeleteOnAllContent:: no dialog creator");
        return;
    }
    // The callback captures nothing, so it does not depend on this popup still being alive when
    // the answer comes.
    creator->CreateNewDialogBox(
        "Erase all videos?", "Yes", "No",
        [](ButtonClickType answer) {
            // Every answer other than the first option leaves the files alone.
            if (answer != ButtonClickType::OPTION1) return;
            // With a data path of /data/app and the separator /, the folder removed is
            // /data/app/PlayLocalFolder; the rest of the data path is not touched.
            LocalStorage::DeleteFolder(engine::Paths::PersistentDataPath() +
                                       engine::Paths::DirectorySeparator() + ERASE_FOLDER);
        },
        DialogBoxType::Info);
}

bool SettingsPopup::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<SettingsPopup> table{
        {"OnRateUsBttnClick", &SettingsPopup::OnRateUsBttnClick},
        {"OnLikeUsBttnClick", &SettingsPopup::OnLikeUsBttnClick},
        {"OnVisitUsBttnClick", &SettingsPopup::OnVisitUsBttnClick},
        {"OnFAQBttnClick", &SettingsPopup::OnFAQBttnClick},
        {"OnMoreAppbttnClick", &SettingsPopup::OnMoreAppbttnClick},
        {"Privacy", &SettingsPopup::Privacy},
        {"OnDeleteOnAllContent", &SettingsPopup::OnDeleteOnAllContent},
    };
    // The base class sees just the names the table did not handle. The table is static, so it is
    // built once, on the first message.
    return table.Dispatch(*this, name, arg) || SlidePopup::HandleMessage(name, arg);
}

void SettingsAnimatorButton::OnExecutionSuccess() {
    SettingsPopup* popup = InstanceOf<SettingsPopup>();
    if (!popup) {
        engine::Debug::LogError("Error::SettingsAnimatorButton::OnExecutionSuccess:: no settings popup");
        return;
    }
    // Reached only when a popup has registered itself, so "settings_clicked" is not logged for a
    // popup that could not open.
    popup->Open(nullptr);
    Selected("settings_clicked");
}
