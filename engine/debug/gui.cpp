/*
 * Records the areas and labels drawn in a frame as a flat list, with a nesting depth standing in
 * for the tree. BeginFrame must run before the frame's drawing, as it drops the previous list.
 */
#include "engine/debug/gui.h"

#include "engine/core/run.h"
#include "engine/debug/debug.h"

namespace engine {
namespace {
struct GuiState {
    std::vector<GuiItem> items;
    int depth = 0;
};
GuiState& State() {
    static GuiState s;
    static const bool reset = [] {
        // A new run starts with no items and no open area.
        OnNewRun([] { s = {}; });
        return true;
    }();
    (void)reset;
    return s;
}
}  // namespace

void Gui::BeginFrame() {
    GuiState& s = State();
    if (s.depth != 0) Debug::LogError("Gui: an area was begun and not ended last frame");
    s.items.clear();
    s.depth = 0;
}

void Gui::BeginArea(Rect rect, const std::string& title, const GuiStyle& style) {
    GuiState& s = State();
    // The area stores the depth outside it, so an outermost area has 0 and its labels 1.
    s.items.push_back({GuiItem::Area, rect, title, style, s.depth});
    ++s.depth;
}

void Gui::EndArea() {
    GuiState& s = State();
    // Keeps depth from going negative.
    if (s.depth == 0) {
        Debug::LogError("Gui: EndArea without BeginArea");
        return;
    }
    --s.depth;
}

void Gui::Label(Rect rect, const std::string& text, const GuiStyle& style) {
    GuiState& s = State();
    s.items.push_back({GuiItem::Label, rect, text, style, s.depth});
}

const std::vector<GuiItem>& Gui::Items() {
    return State().items;
}

}  // namespace engine
