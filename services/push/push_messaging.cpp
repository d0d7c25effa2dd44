/*
 * Turns incoming push messages into log lines, opened addresses and an update prompt. Start waits
 * for the analytics signal; Init then requests the topic subscription, installs the two SDK
 * handlers and starts a coroutine that asks for the device token. A message travels from the SDK
 * event through OnMessageReceived and the main-thread queue to HandleMessage, which walks its data
 * entries. The event and queue callbacks hold a Ref to the component and check it before use, so a
 * callback that runs after the component has gone does nothing.
 */
#include "services/push/push_messaging.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "engine/debug/debug.h"
#include "engine/platform/platform.h"
#include "engine/time/time.h"
#include "framework/audio/talker.h"
#include "framework/helpers/log_to_gui.h"
#include "framework/popups/dialog_box_creator.h"
#include "framework/startup/local_storage.h"
#include "framework/startup/startup.h"
#include "services/analytics/analytics_script.h"
#include "services/promotion/market_url_helper.h"

using engine::sdk::Messaging;

void PushMessaging::Start() {
    auto* analytics = norv::analytics::AnalyticsScript::Instance();
    // Without an analytics instance nothing is subscribed here, so this start leads to no Init, no
    // handlers and no token request.
    if (!analytics) return;
    engine::Ref<PushMessaging> self(this);
    analytics->OnAnalyticsInitDone.Subscribe(
        [self] {
            if (PushMessaging* p = self.Get()) p->Init();
        },
        engine::Ref<engine::Object>(this));
}

void PushMessaging::Init() {
    (void)Messaging::SubscribeAsync(topic);
    InitializeMessaging();
}

// The lambdas call virtual methods, so an override in a derived class receives the events. Each
// call subscribes anew, with no guard against a second one.
void PushMessaging::InitializeMessaging() {
    engine::Ref<PushMessaging> self(this);
    const engine::Ref<engine::Object> owner(this);
    Messaging::MessageReceived().Subscribe(
        [self](const engine::sdk::MessageReceivedEventArgs& args) {
            if (PushMessaging* p = self.Get()) p->OnMessageReceived(args);
        },
        owner);
    Messaging::TokenReceived().Subscribe(
        [self](const engine::sdk::TokenReceivedEventArgs& args) {
            if (PushMessaging* p = self.Get()) p->OnTokenReceived(args);
        },
        owner);
    // Comes after both subscriptions, so a token event raised by the request finds its handler in
    // place.
    GetTokenAsync();
}

void PushMessaging::OnMessageReceived(const engine::sdk::MessageReceivedEventArgs& args) {
    // The SDK may call from any thread: handle a copy where the engine may be touched.
    engine::Ref<PushMessaging> self(this);
    engine::MainThread::Enqueue([self, message = args.message] {
        // Checked again here because the component may go between the queueing and the drain.
        if (PushMessaging* p = self.Get()) p->HandleMessage(message);
    });
}

void PushMessaging::OnTokenReceived(const engine::sdk::TokenReceivedEventArgs& args) {
    (void)args;
}

void PushMessaging::HandleMessage(const engine::sdk::PushMessage& message) {
    LogToGUI::Log("Received a new message");
    // A message may carry data without a notification, so the title and body are read only when
    // there is one.
    if (message.notification) {
        LogToGUI::Log("title: " + message.notification->title);
        LogToGUI::Log("body: " + message.notification->body);
    }
    if (!message.from.empty()) LogToGUI::Log("from: " + message.from);
    if (!message.link.empty()) LogToGUI::Log("link: " + message.link);
    if (message.data.empty()) return;
    LogToGUI::Log("data:");
    // Entries are independent: each continue below drops one entry, so a malformed "update" does
    // not stop a "promo" that follows it.
    for (const auto& [key, value] : message.data) {
        LogToGUI::Log("  " + key + ": " + value);
        if (key == "promo") {
            MarketURLHelper::OpenOutsideUrl(value, "PushMessaging");
        } else if (key == "update") {
            const std::optional<int> version = ParseUpdate(value);
            if (!version) {
                engine::Debug::LogWarning("Error::PushMessaging::OnMessageReceived:: update \"" + value +
                                          "\" is not a whole number; skipped");
                continue;
            }
            // An equal number means the running content is already the announced one, so neither
            // sound nor prompt follows.
            if (*version == MainSceneLauncher::GAME_VERSION) continue;
            // Played before the dialog creator is looked up, so the sound is heard even when the
            // prompt is skipped.
            if (Talker* talker = Talker::Instance->Get()) talker->PlayOnUpdateAvailable();
            DialogBoxCreator* creator = DialogBoxCreator::Instance->Get();
            if (!creator) {
                engine::Debug::LogWarning(
                    "Error::PushMessaging::OnMessageReceived:: no dialog creator; the update prompt is "
                    "skipped");
                continue;
            }
            // The callback captures nothing, so an answer still works after this component has
            // gone. Any answer but OPTION1 does nothing.
            creator->CreateNewDialogBox(
                UPDATE_BODY, "Yes", "No", false,
                [](ButtonClickType click) {
                    if (click == ButtonClickType::OPTION1)
                        MarketURLHelper::OpenMarketUrl(engine::Application::identifier(),
                                                       PromotionType::None);
                },
                DialogBoxType::Info);
        }
    }
}

void PushMessaging::GetTokenAsync() {
    StartCoroutine(TokenRoutine(), "GetTokenAsync");
}

engine::Routine PushMessaging::TokenRoutine() {
    // A failed probe ends the routine without a log line or a retry.
    if (!PimInternet::CheckInternet()) co_return;
    engine::sdk::TokenOp op = Messaging::GetTokenAsync();
    // The raw pointer stays valid across the wait because op lives in the coroutine's frame and
    // keeps the operation alive.
    engine::Until done{[p = op.get()] { return p->done; }};
    co_await done;
    if (!op->ok) engine::Debug::LogError("Error::PushMessaging::GetTokenAsync:: " + op->error);
}

bool PushMessaging::LogTaskCompletion(const engine::sdk::AsyncResult& task, const std::string& operation) {
    // done is tested before ok, so ok and error are read only from a finished result; an
    // unfinished one is reported as canceled.
    if (!task.done) {
        LogToGUI::Log(operation + " canceled.");
        return false;
    }
    if (!task.ok) {
        LogToGUI::Log(operation + " encounted an error.");
        LogToGUI::Log("Error.0: " + task.error);
        return false;
    }
    LogToGUI::Log(operation + " completed");
    return true;
}

// Trims blanks, takes off one sign, then requires digits up to the end: " -12 " becomes "12" with
// negative set and yields -12, while "12a" yields nullopt.
std::optional<int> PushMessaging::ParseUpdate(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars accepts a minus of its own, so the first character must be a digit here;
    // otherwise "+-5" would pass as a number.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    // Wider than the result, so that "-2147483648" can be read as 2147483648 and negated before
    // the range check. Digits too many even for this type make from_chars report an error.
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int>(value);
}
