#pragma once
// An optional owner of the active panel: popups under it register when they open.
#include <functional>

#include "engine/core/core.h"
#include "engine/core/events.h"
#include "engine/ui/ui.h"
#include "framework/popups/slide_popup.h"

class PanelManager : public engine::Component, public IPanelManager {
  public:
    /// The manager's own background image (a scene may bind a tap on it to HideActivePanel).
    engine::Ref<engine::Image> background;
    /// The panel shown last; cleared by HideActivePanel.
    engine::Ref<IPanel> activePanel;
    /// Popups add their Close here; nothing raises it.
    engine::Event<> hide;

    engine::EventToken AddHide(std::function<void()> handler, engine::Ref<engine::Object> owner) override;
    void RemoveHide(engine::EventToken token) override;
    /// Records the object's IPanel (none when it has no IPanel).
    void ShowPanel(engine::GameObject* panel) override;
    /// Closes the active panel when there is one and clears it.
    virtual void HideActivePanel();

    /// "HideActivePanel" (a scene-bound call) hides the active panel.
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;
};
