#pragma once
// The main menu's promotions of the maker's other apps: the rotating promotion icon, the more-apps
// panel its catalogue fills, the cross-promotion prompt, and the round house promotion on the bar with
// its popup.
namespace engine {
class GameObject;
}

namespace content {

/// Builds them on the menu's canvas (panels and prompt above the rest of the menu) and its bar.
void BuildMenuPromotions(engine::GameObject* canvas, engine::GameObject* bar);

}  // namespace content
