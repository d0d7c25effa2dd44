/*
 * Passes events, screen views, user properties and crash lines to the SDK: each call tests its
 * gate, then sends inside Guarded. Start's asynchronous dependency check sets the static
 * isInitDone that the reporting methods read, so they need no instance, and calls made before the
 * answer return early. GetCountForEvent stands apart: it works on the stored preferences alone and
 * has no gate.
 */
#include "services/analytics/analytics_script.h"

#include <exception>
#include <functional>

#include "engine/core/math.h"
#include "engine/core/text.h"
#include "engine/debug/debug.h"
#include "engine/sdk/sdk.h"
#include "engine/storage/storage.h"
#include "framework/helpers/log_to_gui.h"
#include "services/remote/new_remote_services.h"

namespace norv::analytics {

using engine::Debug;
using engine::sdk::Analytics;
using engine::sdk::Crash;
using engine::sdk::DependencyStatus;
using norv::remote::NewRemoteServices;

namespace {

// An SDK error never reaches the caller; the text goes to the (discarding) on-screen sink. Our SDK's
// errors carry no data beyond the message, so the data part is empty.
void Guarded(const std::function<void()>& send) {
    try {
        send();
    } catch (const std::exception& e) {
        LogToGUI::Log(std::string(e.what()) + " ");
    } catch (...) {
        LogToGUI::Log("unknown analytics error ");
    }
}

void LogLine(const std::string& a, const std::string& b, const std::string& c) {
    Debug::Log("Analytics.LogEvent@@@@@@@@------->>>>>> " + a + "<--->" + b + "<--->" + c);
}

// Both flags are read again at each call, so a change of the remote switch counts from the next
// event on.
bool EventsOn() {
    return *AnalyticsScript::isInitDone && *NewRemoteServices::ANALYTICS_ENABLED;
}

}  // namespace

void AnalyticsScript::Start() {
    // The answer may come after this component is gone. The captured Ref is asked again then: the
    // flag is set either way, the event is raised only on a living object.
    engine::Ref<AnalyticsScript> self(this);
    Analytics::CheckAndFixDependencies([self](DependencyStatus status) {
        if (status != DependencyStatus::Available) {
            Debug::LogError(std::string("Could not resolve all analytics dependencies: ") +
                            engine::sdk::ToString(status));
            return;
        }
        Debug::Log(std::string("Analytics dependencies resolved: ") + engine::sdk::ToString(status));
        // Set before the event is raised, so a listener that reports from inside it already passes
        // the gate.
        isInitDone = true;
        if (AnalyticsScript* s = self.Get()) s->OnAnalyticsInitDone.Invoke();
    });
}

void AnalyticsScript::LogEvent(const std::string& eventCategory, const std::string& eventAction,
                               const std::string& eventLabel) {
    LogLine(eventCategory, eventAction, eventLabel);
    if (!EventsOn()) return;
    Guarded([&] { Analytics::LogEvent(eventCategory, eventAction, eventLabel); });
}

void AnalyticsScript::LogEvent(const std::string& eventCategory, const std::string& eventAction,
                               int eventLabel) {
    LogLine(eventCategory, eventAction, engine::ToString(eventLabel));
    if (!EventsOn()) return;
    // The number is sent as a 64-bit integer; only the log line above uses its text form.
    Guarded([&] { Analytics::LogEvent(eventCategory, eventAction, static_cast<int64_t>(eventLabel)); });
}

void AnalyticsScript::OnResume(const std::string& screenview, const std::string& screenName,
                               const std::string& screenClass) {
    LogLine(screenview, screenName, screenClass);
    if (!EventsOn()) return;
    Guarded([&] {
        // Shares one guard with the event below: if setting the key throws, the screen view is not
        // sent either.
        if (screenview == Analytics::kEventScreenView) Crash::SetCustomKey("screen_view", screenClass);
        Analytics::LogEvent(Analytics::kEventScreenView, screenName, screenClass);
    });
}

void AnalyticsScript::UserProperty(const std::string& name, const std::string& property) {
    if (!*isInitDone) return;
    Guarded([&] { Analytics::SetUserProperty(name, property); });
}

void AnalyticsScript::CrashAndDebugEvent(const std::string& x) {
    Debug::Log(x);
    if (!*isInitDone) return;
    Guarded([&] { Crash::Log(x); });
}

int AnalyticsScript::GetCountForEvent(const std::string& eventName) {
    // An absent count gives 1. At the largest int the sum stays there instead of wrapping to a
    // negative count.
    int n = engine::Mathf::SaturatingAdd(engine::PlayerPrefs::GetInt(eventName, 0), 1);
    engine::PlayerPrefs::SetInt(eventName, n);
    (void)engine::PlayerPrefs::Save();
    return n;
}

}  // namespace norv::analytics
