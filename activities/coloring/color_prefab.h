#pragma once
// A crayon button of the colouring scenes. Its static CurrentColor is the colour every fill applies,
// in the colouring book and in the tap-to-fill scene alike.
#include <string_view>

#include "engine/core/core.h"
#include "engine/core/run.h"
#include "engine/ui/ui.h"

namespace ColoringActivity {
class ActivityColoring;
}

class ColorPrefab : public engine::Component {
  public:
    /// The colour the next fill applies (its alpha is ignored: fills are opaque). White until a crayon
    /// is picked.
    static inline engine::RunValue<engine::Color32> CurrentColor{engine::Color32{255, 255, 255, 255}};

    /// The crayon's picture; its colour is the crayon's colour.
    engine::Ref<engine::Image> PaletteColor;
    /// The colouring book to tell of the pick; may be unset.
    engine::Ref<ColoringActivity::ActivityColoring> activity;
    /// The tap-to-fill scene's manager; not read here.
    engine::Ref<engine::Component> manager;
    /// Set by a pick; not read.
    bool _isMoving = false;

    /// Picks this crayon: CurrentColor, the book's highlight and a small punch of the crayon.
    void OnClicked();
    /// Colours the crayon's picture.
    void SetColor(engine::Color32 colour);
    /// "OnClicked" (the crayon's scene-bound click).
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;
};
