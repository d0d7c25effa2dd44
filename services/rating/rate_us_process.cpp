/*
 * Runs the rating flow as a chain of dialogs and panels and decides when it is offered again.
 * OnStartRatingProcess stores a completion callback and asks the first question; a yes leads to
 * the rating panel, a no to a second question and from there to the mail panel. Each ending
 * reaches OnComplete, which releases the callback once. Awake also installs the AppHooks entries
 * through which other code starts and queries the flow, and may schedule a single opening of the
 * store page.
 */
#include "services/rating/rate_us_process.h"

#include <string>

#include "engine/debug/debug.h"
#include "engine/platform/platform.h"
#include "engine/storage/storage.h"
#include "framework/buttons/button_animator_handler.h"
#include "framework/hooks.h"
#include "framework/main_menu/main_button.h"
#include "framework/popups/dialog_box_creator.h"
#include "framework/singletons/instance.h"
#include "framework/startup/local_storage.h"
#include "services/analytics/analytics_script.h"
#include "services/rating/market_info.h"
#include "services/rating/rate_us_panels.h"
#include "services/remote/new_remote_services.h"

namespace {

// Logs a missing creator itself, so callers only have to return on null.
DialogBoxCreator* Dialogs() {
    DialogBoxCreator* creator = InstanceOf<DialogBoxCreator>();
    if (!creator) engine::Debug::LogError("Error::RateUsProcess:: no dialog creator");
    return creator;
}

template <class Panel>
void OpenPanel(const char* what) {
    if (Panel* panel = InstanceOf<Panel>())
        panel->Open(nullptr);
    else
        engine::Debug::LogError(std::string("Error::RateUsProcess:: no ") + what);
}

}  // namespace

void RateUsProcess::Awake() {
    // A duplicate stops here, before it can touch the stored flag or replace the hooks of the
    // first instance.
    if (!ClaimInstance(Instance, this, OnDuplicate::RemoveComponent)) return;
    showRateUs = LocalStorage::IsRateUsApplicable();
    // Quitting is held back while a rating can still be offered; OnComplete lifts this.
    allowQuitting = !showRateUs;

    const int period = *norv::remote::NewRemoteServices::NATIVE_REVIEW_PERIOD;
    // With a period of 3, an install two days old fails the test and one three days old passes.
    // The period is whatever the remote settings hold at this moment; a later response does not
    // repeat the check.
    if (LocalStorage::GetDaysSinceInstalled() >= period &&
        engine::PlayerPrefs::GetInt("show_rating", 0) == 0) {
        StartCoroutine(OpenStorePageSoon(), "OpenStorePageSoon");
        // Marks the opening as done for later launches. It is set when the coroutine starts, not
        // when the page has opened.
        engine::PlayerPrefs::SetInt("show_rating", 1);
        engine::Debug::Log("3rd day of installed app" + std::to_string(period));
    }
    // Written on both paths, whether or not the store page was scheduled.
    engine::Debug::Log("out if3rd day of installed app" + std::to_string(period));

    engine::Ref<engine::Object> owner(this);
    // The hooks look the instance up at each call instead of capturing this, so without a flow the
    // queries answer false and a start request does nothing.
    AppHooks::ShowRateUs.Set(
        [] {
            const RateUsProcess* p = InstanceOf<RateUsProcess>();
            return p && p->showRateUs;
        },
        owner);
    AppHooks::IsRatingInProgress.Set(
        [] {
            const RateUsProcess* p = InstanceOf<RateUsProcess>();
            return p && p->IsRatingInProgress();
        },
        owner);
    AppHooks::StartRatingProcess.Set(
        [](std::function<void(bool)> completed) {
            if (RateUsProcess* p = InstanceOf<RateUsProcess>()) p->OnStartRatingProcess(std::move(completed));
        },
        owner);
    AppHooks::OpenRateUsPanel.Set(
        [] {
            RateUsPanel* panel = InstanceOf<RateUsPanel>();
            // The result tells the caller whether a panel was there to open.
            if (!panel) return false;
            panel->Open(nullptr);
            return true;
        },
        owner);
}

engine::Routine RateUsProcess::OpenStorePageSoon() {
    co_await engine::Seconds{0.5f};
    MarketInfo::OpenStorePage(engine::Application::identifier());
}

void RateUsProcess::OnStartRatingProcess(std::function<void(bool)> completed) {
    // IsRatingInProgress reads this callback, so a flow started with nullptr does not count as in
    // progress.
    IsCompleted = std::move(completed);
    DialogBoxCreator* creator = Dialogs();
    if (!creator) return;
    engine::Ref<RateUsProcess> self(this);
    creator->CreateNewDialogBox(
        "Do you like our app?", "Yes", "No", true,
        [self](ButtonClickType answer) {
            // The dialog may outlive the component, so the reference is resolved only when the
            // answer comes.
            RateUsProcess* p = self.Get();
            if (!p) return;
            switch (answer) {
                case ButtonClickType::OPTION1:
                    engine::Debug::Log("OnRatingApp1");
                    // The flow is not complete yet: the panel's own buttons report the outcome
                    // later.
                    OpenPanel<RateUsPanel>("rate-us panel");
                    break;
                case ButtonClickType::OPTION2:
                    p->AskToImprove();
                    break;
                case ButtonClickType::CLOSE:
                    p->Dismissed();
                    break;
            }
        },
        DialogBoxType::Feedback);
}

// Second question, reached only from a no to the first. The callback stored by
// OnStartRatingProcess stays pending until this branch ends.
void RateUsProcess::AskToImprove() {
    DialogBoxCreator* creator = Dialogs();
    if (!creator) return;
    engine::Ref<RateUsProcess> self(this);
    creator->CreateNewDialogBox(
        "Please help us improve?", "Sure", "Later", true,
        [self](ButtonClickType answer) {
            RateUsProcess* p = self.Get();
            if (!p) return;
            switch (answer) {
                case ButtonClickType::OPTION1:
                    OpenPanel<MailUsPanel>("mail panel");
                    break;
                case ButtonClickType::OPTION2:
                    p->OnLater();
                    break;
                case ButtonClickType::CLOSE:
                    p->Dismissed();
                    break;
            }
        },
        DialogBoxType::Feedback);
}

void RateUsProcess::RateUsParental() {
    // Logged before the gate, so the event counts presses, including those that do not pass.
    norv::analytics::AnalyticsScript::LogEvent("external_events", "selected", "rate_us");
    ButtonAnimatorHandler* gate = ButtonAnimatorHandler::Live();
    if (!gate) {
        engine::Debug::LogError("Error::RateUsProcess::RateUsParental:: no parental gate");
        return;
    }
    engine::Ref<RateUsProcess> self(this);
    gate->OpenButtonHandler([self](bool passed) {
        if (RateUsProcess* p = self.Get(); p && passed) p->OnStartRatingProcess(nullptr);
    });
}

// Hides the button in the current bar only and leaves showRateUs as it is.
void RateUsProcess::HideRateUsButton() {
    if (MainButton* bar = InstanceOf<MainButton>()) bar->ShowRateUs(false);
}

void RateUsProcess::Dismissed() {
    LocalStorage::SetNextRateUsCount(LATER_SESSIONS);
    OnComplete(true);
}

void RateUsProcess::OnRatedUs() {
    LocalStorage::SetIsAppRated(1);
    // Makes the ShowRateUs hook answer false from now on; the other outcomes leave the flag alone.
    showRateUs = false;
    HideRateUsButton();
    OnComplete(true);
    // Comes last, so the rating is stored and the callback has run before the app may lose the
    // foreground to the store.
    MarketInfo::OpenStorePage(engine::Application::identifier());
}

void RateUsProcess::OnLater() {
    LocalStorage::SetNextRateUsCount(LATER_SESSIONS);
    HideRateUsButton();
    OnComplete(true);
}

void RateUsProcess::OnDecline() {
    // Spaces the next offer as OnLater does, but does not hide the menu button.
    Dismissed();
}

void RateUsProcess::OnMailSent() {
    LocalStorage::SetNextRateUsCount(MAIL_SESSIONS);
    HideRateUsButton();
    OnComplete(true);
}

void RateUsProcess::OnComplete(bool value) {
    allowQuitting = true;
    // Cleared before the call, so a callback that starts a new flow keeps its own.
    std::function<void(bool)> completed = std::move(IsCompleted);
    // A moved-from std::function has no guaranteed state, so it is emptied explicitly;
    // IsRatingInProgress depends on that.
    IsCompleted = nullptr;
    // A second completion finds no callback and calls nothing.
    if (completed) completed(value);
}

void RateUsAnimatorButton::OnExecutionSuccess() {
    if (RateUsProcess* p = InstanceOf<RateUsProcess>())
        p->OnStartRatingProcess(nullptr);
    else
        engine::Debug::LogError("Error::RateUsAnimatorButton::OnExecutionSuccess:: no rating flow");
}

void LoveAnimatorButton::OnExecutionSuccess() {
    OpenPanel<LovePanel>("love panel");
}
