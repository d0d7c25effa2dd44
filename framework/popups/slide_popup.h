#pragma once
// The base of every modal panel: lies ready in the scene off to the right, slides into view over a
// dimming background, plays its opening animation and the plop, and slides out again on close. Pieces
// the scene leaves unset (background, animator, rectangle) are skipped; the popup still slides.
#include <functional>
#include <string_view>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "engine/core/events.h"
#include "engine/time/routine.h"
#include "engine/ui/ui.h"

/// A panel a manager can close.
struct IPanel {
    virtual ~IPanel() = default;
    virtual void Close() = 0;
};

/// An owner of the active panel.
struct IPanelManager {
    virtual ~IPanelManager() = default;
    /// The `hide` event: add a handler (dropped once `owner` is gone) and remove it by its token.
    virtual engine::EventToken AddHide(std::function<void()> handler, engine::Ref<engine::Object> owner) = 0;
    virtual void RemoveHide(engine::EventToken token) = 0;
    /// Records the panel object's IPanel as the active one.
    virtual void ShowPanel(engine::GameObject* panel) = 0;
};

class SlidePopup : public engine::Component, public IPanel {
  public:
    /// Offset, canvas units to the right, of a closed popup.
    static constexpr float OFF_SCREEN_X = 3200.0f;

    /// The dimming colour while open; the fade-in ends at its alpha.
    engine::Color backgroundColor{10.0f / 255.0f, 10.0f / 255.0f, 10.0f / 255.0f, 0.6f};
    /// The full-screen dimming image; may be absent.
    engine::Ref<engine::Image> m_background;
    /// The body's animator (states "Open" and "Close"); its object is hidden while closed. May be absent.
    engine::Ref<engine::Animator> animator;
    /// Found on the parent object at wake-up; absent when the parent has none.
    engine::Ref<IPanelManager> panelManager;
    /// The popup's own rectangle, recorded at wake-up.
    engine::Ref<engine::RectTransform> rectTransform;
    /// Every animator below the popup, inactive ones included, collected at wake-up.
    std::vector<engine::Ref<engine::Animator>> animators;
    /// The action given to the last Open; Close invokes it (and keeps it).
    std::function<void()> onClosed;

    void Close() override;
    void Awake() override;
    /// Shows the popup; `manager` is ignored (the one found at wake-up is used). A slide-out still
    /// running from an earlier Close is stopped, so an open popup always stays in view.
    virtual void Open(std::function<void()> onClosedAction, IPanelManager* manager = nullptr);
    /// The opening routine: ready at once, animation, fade and plop 0.5 s later.
    virtual engine::Routine PopupOpen();
    /// The closing routine: close sound, then out of view 0.3 s later.
    virtual engine::Routine RunPopupDestroy();

    /// Background colour with alpha 0, cross-faded to backgroundColor's alpha over 0.4 s.
    void AnimateBackground();
    /// Background cross-faded to alpha 0 over 0.2 s.
    void RemoveBackground();

    /// "Close" (a scene-bound button) closes the popup.
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  protected:
    /// Both rectangle offsets (min and max) set to `offset`; nothing without a rectangle.
    void SetOffsets(engine::Vector2 offset);
    /// Shows or hides the animator's object (never the popup's own object, which runs the routines).
    void ShowAnimatorObject(bool show);
    void SetBackgroundEnabled(bool on);
};
