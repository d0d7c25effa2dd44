#pragma once
// A panel that fades in and out through the canvas group on its object, switches its controls with
// the fade, can track whether it is on screen, and routes its back buttons to PressBack.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"

class UIPanel : public engine::Component {
  public:
    /// True from the end of the show fade until the next deactivation.
    bool IsPanelActive = false;
    /// Deactivation also deactivates the panel's object.
    bool DisableObjectOnActivation = false;
    /// The toggle or button accessor may find or add that control.
    bool isToggle = false;
    bool isButton = false;
    /// The cache of child panels must be (re)built.
    bool isDirty = true;
    /// The panel shows itself when it wakes.
    bool isActiveOnStart = true;
    /// Check each frame whether the panel is on screen.
    bool CheckForVisiblity = false;
    /// Last known visibility.
    bool IsVisible = false;
    /// Fade durations, seconds.
    float FadeInTime = 0.2f;
    float FadeOutTime = 0.2f;
    /// Buttons whose only click handler becomes PressBack (set on wake).
    std::vector<engine::Ref<engine::Button>> BackButtons;
    /// Panels nested below this one (through panel objects only).
    std::vector<engine::Ref<UIPanel>> ChildUIPanelCache;
    /// Invoked when a deactivation completes.
    std::function<void()> CallBackOnPanelDeactivate;

    // Accessors, found once and cached.
    /// The object's canvas group, added when missing.
    engine::CanvasGroup* GetCanvasGroup();
    engine::RectTransform* GetRectTransform();
    /// The canvas on the root object, else the first canvas below the root.
    engine::Canvas* GetCanvas();
    /// The rectangle of GetCanvas().
    engine::RectTransform* GetParentRectTransform();
    /// Null unless isToggle / isButton; found or added.
    engine::Toggle* GetToggle();
    engine::Button* GetButton();
    void SetCanvasGroup(engine::CanvasGroup* v) { canvasGroup_ = v; }
    void SetRectTransform(engine::RectTransform* v) { rectTransform_ = v; }
    void SetCanvas(engine::Canvas* v) { canvas_ = v; }
    void SetParentRectTransform(engine::RectTransform* v) { parentRect_ = v; }
    void SetToggle(engine::Toggle* v) { toggle_ = v; }
    void SetButton(engine::Button* v) { button_ = v; }

    void Awake() override;
    /// Alpha from the current value to 1 over FadeInTime, id "<instance id>Activate".
    virtual engine::TweenRef ShowAnimation();
    /// Alpha to 0 over FadeOutTime, id "<instance id>Deactivate".
    virtual engine::TweenRef HideAnimation();
    /// Canvas group off, IsPanelActive false, and the object off with DisableObjectOnActivation.
    virtual void DeactivateControl();
    /// Canvas group on, IsPanelActive true.
    virtual void ActivateControl();
    /// Builds ChildUIPanelCache once while isDirty.
    virtual void CacheUIPanels();
    /// Hides: at once with `quick`, else alpha 0 now and the completion after FadeOutTime.
    virtual void DeactivatePanel(bool quick);
    virtual void OnVisible() {}
    virtual void OnInvisible() {}
    void Update() override;
    /// What the back buttons call; derived panels override it.
    virtual void PressBack() {}

    /// Activates the object and fades in; controls come on when the fade ends.
    void ActivatePanel();
    void PlaySwooshSound();
    bool IsAlphaOn();
    /// Flips IsVisible (and the cached children's) when the panel enters or leaves the canvas.
    void CheckVisibility();

  protected:
    /// Moved by a squared distance of at least 1e-10 since the last call; records the position.
    bool IsMoving();
    /// Alpha differs from the recorded one; records it.
    bool HasAlphaChanged();
    std::string ActivateId() const;
    std::string DeactivateId() const;

  private:
    void CacheBelow(engine::Transform* t);
    engine::Ref<engine::CanvasGroup> canvasGroup_;
    engine::Ref<engine::RectTransform> rectTransform_;
    engine::Ref<engine::Canvas> canvas_;
    engine::Ref<engine::RectTransform> parentRect_;
    engine::Ref<engine::Toggle> toggle_;
    engine::Ref<engine::Button> button_;
    engine::Vector3 lastPosition_{};
    float lastAlpha_ = 0;
};
