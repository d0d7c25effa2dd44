#pragma once
// The first-run tutorial of the main menu: a pager of `totalScreens` pages that slide sideways, with
// page dots and a ring that marks the current page. Shown once, in a run that began without the
// "firsttime" preference; closing it (or starting without it) starts the scroll nudge.
#include <string_view>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

class TutorialScript : public engine::Component {
  public:
    /// Seconds after a page change at which the slide stops wherever it is.
    static constexpr float STOP_SECONDS = 0.5f;
    /// Canvas units from its target at which the page strip snaps there.
    static constexpr float SNAP_DISTANCE = 0.5f;
    static constexpr const char* NEXT_TEXT = "Next";
    static constexpr const char* DONE_TEXT = "Done";

    // Set by the scene.
    engine::Ref<engine::GameObject> tutorialPanel;
    engine::Ref<engine::GameObject> ads;  ///< shown when the tutorial hides; may be unset
    engine::Ref<engine::GameObject> previousButton;
    engine::Ref<engine::RectTransform> parentPanel;   ///< the strip of pages, all side by side
    engine::Ref<engine::RectTransform> circlesPanel;  ///< the page dots; its width spans first to last dot
    engine::Ref<engine::RectTransform> ring;          ///< the current-page marker, moved along the dots
    /// The next button's label: NEXT_TEXT, and DONE_TEXT on the last page, where the button closes the
    /// tutorial. May be unset.
    engine::Ref<engine::Text> nextButtonText;
    /// Lerp rate of the slide, per second.
    float speed = 1.0f;
    int totalScreens = 3;
    int currentScreen = 1;  ///< 1-based

    // Taken at start.
    float width = 0;
    float circlesPanelWidth = 0;
    engine::Vector2 target;
    engine::Vector2 ringTarget;
    bool move = false;

    /// True until the tutorial has been shown in this run.
    static inline engine::RunValue<bool> firstAfterStartup{true};

    /// Measures the pager; shows the tutorial on the first menu visit of a first run, else hides it.
    void Start() override;
    /// Slides the pages and the ring toward their targets while `move`.
    void Update() override;

    void ShowTutorial();
    /// Starts the scroll nudge, hides the tutorial and shows `ads`.
    void HideTutorial();
    /// The next page, or the end of the tutorial on the last page. Ignored while sliding.
    void ClickNext();
    /// The page before. Ignored while sliding and on the first page.
    void ClickPrevious();

    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  private:
    void SetTargets();
    void UpdateNextText();
    void StartStop();
    engine::Routine StopMoving();
};
