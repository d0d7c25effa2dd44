#pragma once
// The main menu's button bar and profile popup, built into "MainScene" beside the strip.
namespace engine {
class GameObject;
}

namespace content {

/// The bar (back, rate us, town, reward and the hidden test-ad button) along the bottom left, clear of
/// the strip and the options tray.
engine::GameObject* BuildMenuBar(engine::GameObject* canvas);
/// The profile button at the top right and its popup over the menu.
/// Three decorative icons that flip their pictures, under the menu's animator (which pops them in), in
/// the free band between the bar and the options button; they take no taps.
void BuildMenuIcons(engine::GameObject* animator);
/// The report button opens "Progress Report" through the bar.
void BuildProfilePopup(engine::GameObject* canvas, engine::GameObject* bar);

}  // namespace content
