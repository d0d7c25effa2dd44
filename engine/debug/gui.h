#pragma once
// The immediate-mode debug GUI: components draw in OnGUI during the render phase. Each frame's items are
// kept until the next frame's render phase, so a renderer can draw them and a test can read them.
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

/// How a label or area is drawn.
struct GuiStyle {
    int fontSize = 14;  ///< pixels
    Color textColor = Color::white();
    std::string name;  ///< "window" for a window-styled area, empty for plain
};

/// One thing drawn this frame. Positions are GUI pixels from the top left, as the original GUI has them.
struct GuiItem {
    enum Kind { Area, Label };
    Kind kind = Label;
    Rect rect;         ///< relative to the enclosing area, if any
    std::string text;  ///< label text or area title
    GuiStyle style;
    int depth = 0;  ///< nesting of areas
};

class Gui {
  public:
    static void BeginArea(Rect rect, const std::string& title = {}, const GuiStyle& style = {});
    static void EndArea();
    static void Label(Rect rect, const std::string& text, const GuiStyle& style = {});
    /// What the last render phase drew, in order.
    static const std::vector<GuiItem>& Items();

    /// Called by the frame loop at the start of the render phase.
    static void BeginFrame();
};

}  // namespace engine
