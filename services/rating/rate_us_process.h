#pragma once
// The rating flow: asks a grown-up whether they like the app, then for a store rating or for feedback by
// mail, and spaces its offers by the session count ("RateUsCounter_"). Once per install, a few days after
// it, the app also opens its own store page by itself. The first one to wake installs the menu's hooks.
#include <functional>

#include "engine/core/core.h"
#include "engine/core/run.h"
#include "engine/time/routine.h"
#include "framework/buttons/animator_button.h"

class RateUsProcess : public engine::Component {
  public:
    /// The first one to wake; later ones remove their component.
    static inline engine::RunValue<engine::Ref<RateUsProcess>> Instance{};
    /// Sessions added to the next offer after a "later", a decline or a closed dialog; after feedback.
    static constexpr int LATER_SESSIONS = 20;
    static constexpr int MAIL_SESSIONS = 30;

    /// The menu's rate-us button is offered; false after a rating.
    bool showRateUs = true;
    bool allowQuitting = true;
    /// The running flow's completion callback, or none.
    std::function<void(bool)> IsCompleted;

    /// Reads whether the button is offered, opens the store page 0.5 s later when the install is old
    /// enough and it never was, and installs the hooks.
    void Awake() override;

    /// Keeps the callback (replacing a pending one) and asks "Do you like our app?".
    void OnStartRatingProcess(std::function<void(bool)> completed);
    void RateUs() { OnStartRatingProcess(nullptr); }
    /// "rate_us", then the gate; a pass starts the flow.
    void RateUsParental();
    bool IsRatingInProgress() const { return static_cast<bool>(IsCompleted); }
    bool AllowQuitting() const { return allowQuitting; }

    /// Outcomes: each moves the counters as it says and completes with true.
    void OnRatedUs();
    void OnLater();
    void OnDecline();
    void OnMailSent();
    /// allowQuitting, then the stored callback once with `value`.
    void OnComplete(bool value);

  private:
    void AskToImprove();
    /// The dialogs' close: the next offer LATER_SESSIONS on.
    void Dismissed();
    static void HideRateUsButton();
    engine::Routine OpenStorePageSoon();
};

/// The menu's rate-us button: behind the gate, starts the flow.
class RateUsAnimatorButton : public AnimatorButton {
  public:
    void OnExecutionSuccess() override;
};

/// The tray's heart: behind the gate, opens the love panel.
class LoveAnimatorButton : public AnimatorButton {
  public:
    void OnExecutionSuccess() override;
};
