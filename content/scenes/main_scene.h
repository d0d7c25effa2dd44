#pragma once
// The main menu's builder, for code that registers "MainScene" itself (tests do, around their own
// activity scenes).

namespace content {

/// Builds "MainScene" into the scene being loaded; a bubble for each registered scene of kMenuBubbles.
void BuildMainScene();

}  // namespace content
