#pragma once
// A book button on the colouring book's shelf: a tap pops it away and opens its book.
//
// One tap per shelf visit: once a book's tap is accepted, every book ignores taps until the shelf is
// shown again, so a book opens once however often it is tapped while it shrinks.
#include <string>
#include <string_view>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/core/run.h"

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
    /// Ignored while another tap of this shelf visit is under way.
    void OnClick();
    /// Back to its shelf size at once (the shelf is being hidden); the shelf visit is over.
    void OnDisable() override;
    /// "OnClick" (the button's scene-bound click).
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

    /// True once a book tap of this shelf visit was accepted.
    static bool IsTapAccepted() { return static_cast<bool>(*accepted_); }

  private:
    /// The book that took this visit's tap; cleared when it is hidden with the shelf or goes.
    static inline engine::RunValue<engine::Ref<ColoringCat>> accepted_{};
};
