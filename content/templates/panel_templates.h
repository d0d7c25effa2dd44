#pragma once
// Object templates of the generic message panel and its two button kinds, by resource path.

namespace content {

/// Registers "UI/panel_hd", "UI/button_primary" and "UI/button_secondary" with engine::Templates;
/// calling it again changes nothing.
void RegisterPanelTemplates();

}  // namespace content
