/*
 * Handles the buttons of three popups: the rating question, the feedback mail and the love panel.
 * Each panel publishes itself through its Instance when it wakes, which is how the rating flow
 * finds it. Button presses arrive by name in HandleMessage, which looks them up in a table and
 * otherwise passes them to SlidePopup. The answers go back to RateUsProcess through Outcome, and
 * that process keeps the counters and completes the flow; the panels only report, open addresses
 * and close.
 */
#include "services/rating/rate_us_panels.h"

#include "engine/debug/debug.h"
#include "engine/net/net.h"
#include "engine/platform/platform.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/helpers/message_table.h"
#include "framework/singletons/instance.h"
#include "framework/startup/startup.h"
#include "services/analytics/analytics_script.h"
#include "services/rating/market_info.h"
#include "services/rating/rate_us_process.h"

namespace {

void Selected(const char* label) {
    norv::analytics::AnalyticsScript::LogEvent("external_events", "selected", label);
}

/// The flow's outcome, when there is a flow.
template <class F>
void Outcome(F&& f) {
    // The flow is looked up at each call. When there is none the error is logged and the caller
    // carries on, so the panel still closes.
    if (RateUsProcess* p = InstanceOf<RateUsProcess>())
        f(*p);
    else
        engine::Debug::LogError("Error::RateUs:: no rating flow");
}

void Click() {
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayButtonClick();
}

void OpenAddress(const std::string& url) {
    // An empty address is only logged; the calling button handler goes on to close the panel.
    if (url.empty()) {
        engine::Debug::LogWarning("Error::LovePanel:: no address");
        return;
    }
    engine::Application::OpenURL(url);
}

}  // namespace

// [RateUsPanel] ---------------------------------------------------------------------------------------

void RateUsPanel::Awake() {
    // The base wakes before the panel is published. A panel that wakes later replaces the earlier
    // one in Instance.
    SlidePopup::Awake();
    *Instance = this;
}

// Both arguments are dropped, so a caller's close action does not run; the end of the flow is
// reported through Outcome instead.
void RateUsPanel::Open(std::function<void()>, IPanelManager*) {
    SlidePopup::Open(nullptr, nullptr);
}

// The outcome runs first, so the flow's completion callback and the store page request both come
// before the analytics event and the close.
void RateUsPanel::OnRateUs() {
    MainSceneLauncher::instance()->RateUsTimer.StartTimer();
    Outcome([](RateUsProcess& p) { p.OnRatedUs(); });
    Selected("rate_us_promt_yes");
    Close();
}

void RateUsPanel::OnLater() {
    MainSceneLauncher::instance()->RateUsTimer.StartTimer();
    Outcome([](RateUsProcess& p) { p.OnLater(); });
    Selected("rate_us_promt_later");
    Close();
}

void RateUsPanel::OnDecline() {
    MainSceneLauncher::instance()->RateUsTimer.StartTimer();
    Outcome([](RateUsProcess& p) { p.OnDecline(); });
    Selected("rate_us_promt_no");
    Close();
}

bool RateUsPanel::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    // Built once, on the first message. The strings are the names that senders use, so renaming a
    // method must leave its string alone. The base is asked only when the table does not take the
    // message.
    static const MessageTable<RateUsPanel> table{
        {"OnRateUs", &RateUsPanel::OnRateUs},
        {"OnLater", &RateUsPanel::OnLater},
        {"OnDecline", &RateUsPanel::OnDecline},
    };
    return table.Dispatch(*this, name, arg) || SlidePopup::HandleMessage(name, arg);
}

// [MailUsPanel] ---------------------------------------------------------------------------------------

void MailUsPanel::Awake() {
    SlidePopup::Awake();
    *Instance = this;
}

// A product "Tiles" at version "1.2" gives "Tiles Ver: 1.2 (Google)".
std::string MailUsPanel::Subject() {
    return engine::Application::productName() + " Ver: " + engine::Application::version() + " (" +
           MarketInfo::Name(MarketInfo::Current()) + ")";
}

std::string MailUsPanel::MyEscapeURL(std::string_view text) {
    // The engine's query escaping already writes a blank as "%20", never as "+".
    return engine::EscapeQueryValue(text);
}

// Subject and text are escaped because a raw "&" would start a new mail field: "Hi & bye" becomes
// "Hi%20%26%20bye". The address goes in as it is.
std::string MailUsPanel::MailAddress(const std::string& address, const std::string& text) {
    return "mailto:" + address + "?subject=" + MyEscapeURL(Subject()) + "&body=" + MyEscapeURL(text);
}

void MailUsPanel::OnSendMail() {
    engine::InputField* input = field.Get();
    // A missing input field counts as an empty text, so the panel stays open and nothing is sent
    // or recorded.
    const std::string text = input ? input->text : std::string();
    if (text.empty()) return;
    Selected("feedback_mail");
    engine::Application::OpenURL(MailAddress(supportMail, text));
    // Records that the mail address was handed to the engine; the result of OpenURL is not read.
    Outcome([](RateUsProcess& p) { p.OnMailSent(); });
    Close();
}

// Unlike the rating panel's answer, this neither restarts the stopwatch nor logs an analytics
// event.
void MailUsPanel::OnLater() {
    Outcome([](RateUsProcess& p) { p.OnLater(); });
    Close();
}

bool MailUsPanel::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<MailUsPanel> table{
        {"OnSendMail", &MailUsPanel::OnSendMail},
        {"OnLater", &MailUsPanel::OnLater},
    };
    return table.Dispatch(*this, name, arg) || SlidePopup::HandleMessage(name, arg);
}

// [LovePanel] -----------------------------------------------------------------------------------------

void LovePanel::Awake() {
    SlidePopup::Awake();
    *Instance = this;
}

void LovePanel::OnRateUsBtnClick() {
    Click();
    // Starts the flow without a completion callback, which also replaces one still pending. The
    // first question is requested before this panel closes.
    Outcome([](RateUsProcess& p) { p.OnStartRatingProcess(nullptr); });
    Close();
}

void LovePanel::OnLikeUsBtnClick() {
    Click();
    OpenAddress(socialUrl);
    Close();
}

void LovePanel::OnWatchUsBtnClick() {
    Click();
    OpenAddress(videoUrl);
    Close();
}

void LovePanel::OnVisitUsBtnClick() {
    Click();
    OpenAddress(webSiteUrl);
    Close();
}

bool LovePanel::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<LovePanel> table{
        {"OnRateUsBtnClick", &LovePanel::OnRateUsBtnClick},
        {"OnLikeUsBtnClick", &LovePanel::OnLikeUsBtnClick},
        {"OnWatchUsBtnClick", &LovePanel::OnWatchUsBtnClick},
        {"OnVisitUsBtnClick", &LovePanel::OnVisitUsBtnClick},
    };
    return table.Dispatch(*this, name, arg) || SlidePopup::HandleMessage(name, arg);
}
