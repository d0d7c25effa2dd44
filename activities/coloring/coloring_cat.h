#pragma once
// A book button on the colouring book's shelf: a tap pops it away and opens its book.
#include <string>
#include <string_view>

#include "engine/audio/audio.h"
#include "engine/core/core.h"

namespace ColoringActivity {
class ActivityColoring;
}

class ColoringCat : public engine::Component {
  public:
    /// Scale of a book button on the shelf, every axis.
    static constexpr float SHELF_SCALE = 2.0f;
    /// Seconds the button takes to shrink away before its book opens.
    static constexpr float SHRINK_TIME = 0.5f;

    engine::Ref<ColoringActivity::ActivityColoring> activity;
    /// Name of the book it opens (as the books file has it).
    std::string _assetBundleName;
    /// Voice line naming the book; may be unset.
    engine::AudioClipPtr clip;

    /// Click, voice line, a "pop" at the button, then shrinks away and opens the book; logs the choice.
    void OnClick();
    /// Back to its shelf size at once (the shelf is being hidden).
    void OnDisable() override;
    /// "OnClick" (the button's scene-bound click).
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;
};
