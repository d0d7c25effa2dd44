#pragma once
// The main menu's wake-up and start work: at most one prompt per menu load (rate us, else the
// cross-promotion), the strip back where the child last tapped a bubble, the screen view, the banner
// hidden on later loads, and the menu icons popping in one after another.
#include <exception>
#include <vector>

#include "engine/core/core.h"
#include "engine/time/routine.h"
#include "engine/ui/ui.h"
#include "framework/ambient/icon_animator.h"

class MainSceneAnimator : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> cloudObjects, bushObjects;  ///< not used
    /// The menu icons, collected from the children at start.
    std::vector<engine::Ref<IconAnimator>> menuItems;
    /// Set by the scene: the bubble strip.
    engine::Ref<engine::ScrollRect> scrollRect;
    /// A prompt was opened during this menu visit.
    bool isPromoShow = false;
    /// Main-menu loads in this run.
    static inline engine::RunValue<int> count{0};

    /// The prompt timing, then the strip's position: the left end on the run's first menu load, else
    /// the stored "current_scroll_pos".
    void Awake() override;
    /// Counts the load, logs the screen view, hides the banner after the first load of the run, and
    /// pops the icons in.
    void Start() override;
    /// Stops the icons' tweens where they are and forgets a prompt of this visit.
    void OnDisable() override;
    /// Each icon among the children in turn: its scale to 1 over 0.3 s, 0.2 s more, then the first
    /// particle system among its children plays.
    void StartMenuItemAnim();

    /// Rate-us panel when its stopwatch is done, else the cross-promotion when its stopwatch is done and
    /// the connectivity probe answers. A failing step is logged and the menu goes on.
    void PromptTiming();
    void CrossplatformDialogPromt();
    /// Stores the strip's horizontal normalised position as the preference float "current_scroll_pos".
    /// Without a strip nothing is stored.
    void SetScrollInPrefs();
    /// Sets the strip's horizontal normalised position (0 left end, 1 right end).
    void SetMainScenePanelPos(float pos);
    void PlayAudioScrollDrag();

  private:
    engine::Routine PopIcons();
};
