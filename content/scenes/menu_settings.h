#pragma once
// The main menu's grown-up corner: the settings popup with its FAQ panel, the rating flow's panels, and
// the gated buttons of the options tray that open them.
namespace engine {
class GameObject;
}

namespace content {

/// The popups (the more-apps panel too, which nothing opens in code) on a canvas of their own over the
/// menu. Built before the menu's animator, which opens the rate-us panel when it wakes.
void BuildMenuPopups();
/// The gated settings and love buttons in the options tray, right to left from `rightX` (the tray's
/// units), `step` apart.
void AddTrayButtons(engine::GameObject* tray, float rightX, float step, float size);

}  // namespace content
