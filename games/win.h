#pragma once
// The win celebration of a completed round (Win) and the slide-in win popup with its two choices
// (WinPopUp).
#include <array>
#include <functional>

#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "engine/core/run.h"
#include "engine/scene/scene.h"
#include "engine/time/routine.h"
#include "engine/ui/ui.h"
#include "framework/effects/confetti.h"
#include "framework/helpers/roles.h"
#include "framework/popups/dialog_box.h"
#include "framework/popups/slide_popup.h"

/// The win popup beside a game (or an activity). ShowPopup, times from the call:
///   0 s   the shower on;
///   1 s   the popup and its two glows on, the celebration starts;
///   3 s   the celebration ends, "Close" on the popup's animator, the glows off, and the length L of
///         the state the animator then plays is read;
///   3 s + L - 0.2 s   the popup and the shower off, then the caller's action.
/// Two calls run side by side, each with its own timing and action. The routines belong to this
/// component: they stop when it goes, and the action is then never called.
class Win : public engine::Component, public IWin {
  public:
    /// Seconds the popup shows before it closes.
    static constexpr float SHOW_TIME = 2.0f;

    /// The popup's animator; it needs a trigger "Close".
    engine::Ref<engine::Animator> winpopup;
    /// The popup itself; its first child holds the two glows as children 0 and 1.
    engine::Ref<engine::GameObject> popup;
    /// A shower effect behind the popup.
    engine::Ref<engine::GameObject> showerObject;
    /// The confetti; becomes the celebration when the popup starts.
    engine::Ref<ConfettiParticleController> particleManagr;
    engine::Ref<ICelebrate> celebrateParticleEffect;
    /// Found when the popup starts.
    std::array<engine::Ref<engine::GameObject>, 2> _glow;
    /// Never filled or used.
    std::array<engine::Ref<engine::GameObject>, 2> _fountain;

    /// Takes the celebration and the glows.
    void Start() override;

    /// Runs the celebration on this object, then `a` (when set).
    void ShowPopup(std::function<void()> a) override;
    /// The closing part, started by ShowPopup 1 s in: `callback` runs once the popup is off.
    virtual void HidePopup(std::function<void()> callback);

  private:
    engine::Routine ShowRoutine(std::function<void()> a);
    engine::Routine HideRoutine(std::function<void()> callback);
    void SetGlows(bool on);
};

/// A slide popup that praises with a spoken line and offers "next" and "restart". It survives scene
/// loads once started. Nothing in the app opens it.
class WinPopUp : public SlidePopup {
  public:
    WinPopUp();

    /// The last one to wake.
    static inline engine::RunValue<engine::Ref<WinPopUp>> _Instance{};

    engine::Ref<engine::GameObject> radicalLeft;
    engine::Ref<engine::GameObject> radicalRight;
    /// Shows the name of the spoken win line.
    engine::Ref<engine::Text> winText;
    /// Seconds before OpenAndGetInput answers "next" on its own.
    float haltTime = 2.0f;
    /// Told OPTION1 (next) or OPTION2 (restart); may be empty.
    std::function<void(ButtonClickType)> type;

    /// The slide popup's own wake-up, then registers.
    void Awake() override;
    /// Survives scene loads from now on.
    void Start() override;
    void OnDestroy() override;

    /// Shows both decorations, speaks a win line and shows its name, and slides in. The popup's close
    /// has no action; `onClosed` and `panelManager` are not used.
    void Open(std::function<void()> onClosed, IPanelManager* panelManager = nullptr) override;
    /// Opens, keeps `onChoice`, and answers "next" after haltTime seconds.
    void OpenAndGetInput(std::function<void(ButtonClickType)> onChoice);
    /// Reports OPTION1 to `type` (when set) and closes.
    void OnNext();
    /// Reports OPTION2 to `type` (when set) and closes.
    void OnRestart();
    /// The slide popup's closing routine, then both decorations hidden.
    engine::Routine RunPopupDestroy() override;

    /// "OnNext" and "OnRestart" (scene-bound buttons), else the slide popup's messages.
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  private:
    void SetDecorations(bool on);

    engine::EventToken unloadedToken_ = 0;
};
