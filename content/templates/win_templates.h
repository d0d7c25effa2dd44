#pragma once
// The win popup of the game scenes, by resource path, and the wiring of a Win to a copy of it.

namespace engine {
class GameObject;
}
class Win;

namespace content {

inline constexpr const char* kWinPopupTemplate = "UI/WinPopup";

/// Registers the template; calling it again changes nothing.
void RegisterWinTemplates();

/// Places a copy of the win popup at the root of the scene being built and adds to `game` a Win wired to
/// it (popup, its animator, shower, confetti). Without the template the Win has nothing to show but
/// still calls back on time.
Win* AddWinPopup(engine::GameObject* game);

}  // namespace content
