#pragma once
// The main menu's animator: for now the strip position it keeps for the next menu visit.
#include "engine/core/core.h"
#include "engine/ui/ui.h"

class MainSceneAnimator : public engine::Component {
  public:
    /// Set by the scene: the bubble strip.
    engine::Ref<engine::ScrollRect> scrollRect;

    /// Stores the strip's horizontal normalised position as the preference float "current_scroll_pos".
    /// Without a strip nothing is stored.
    void SetScrollInPrefs();
    /// Sets the strip's horizontal normalised position (0 left end, 1 right end).
    void SetMainScenePanelPos(float pos);
};
