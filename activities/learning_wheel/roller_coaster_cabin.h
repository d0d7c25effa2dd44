#pragma once
// One cabin of the learning wheel: the thumbnail of the board it stands for (its object's name is that
// board's index), a selection look, and the relabelling that lets fewer cabins than boards show every
// board in turn while the wheel turns.
#include "engine/core/core.h"
#include "engine/core/run.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "framework/panels/ui_panel.h"

class RollerCoasterCabin : public UIPanel {
  public:
    engine::Ref<engine::Image> Thumbnail;
    engine::Ref<engine::Image> ThumbnailBG;
    engine::Ref<engine::Image> ThumbnailBGOutline;
    bool IsActive = false;
    engine::Color SelectedColor = engine::Color::white();
    engine::Color SelectedColorOutline = engine::Color::white();
    engine::Color UnSelectedColor = engine::Color::white();
    engine::Color UnSelectedColorOutline = engine::Color::white();

    /// The selected cabin; none (also when the one kept belongs to an earlier visit of the scene).
    static RollerCoasterCabin* SelectedCabin();
    /// Deselects the cabin selected before and selects `cabin` (none: only the deselection).
    static void SetSelectedCabin(RollerCoasterCabin* cabin);

    /// Colours toward the selected or unselected pair: the background over 0.25 s, the outline over 0.15 s.
    void SetSelected(bool selected);
    /// x beyond half of the root object's x (world units).
    bool IsOnRight() const;
    static bool IsOnRight(float x, float rootX) { return x > rootX * 0.5f; }
    /// The board index this cabin shows when its neighbour shows `neighbour`: one more on the right (it
    /// copies the cabin before it), one less on the left (the cabin after it), wrapping over `panels`.
    static int RelabelIndex(int neighbour, bool onRight, int panels);

    /// Starts unselected.
    void Awake() override;
    /// Comes into view: relabels while the wheel turns (a tween "Rotating" runs), else nothing.
    void OnVisible() override;

  private:
    static inline engine::RunValue<engine::Ref<RollerCoasterCabin>> selected_{};
};
