#pragma once
// The options tray of the main menu, driven by the animator's integer "PanelPos": 0 is open, 1 closed,
// 3 out of the way (the states for those values come with the scene).
#include <string_view>

#include "engine/anim/anim.h"
#include "engine/core/core.h"

class OptionPanel : public engine::Component {
  public:
    /// The last one to wake.
    static inline engine::RunValue<engine::Ref<OptionPanel>> Instance{};
    static constexpr const char* PANEL_POS = "PanelPos";

    /// Set by the scene: the tray's animator, with the integer parameter "PanelPos".
    engine::Ref<engine::Animator> anim;

    void Awake() override;
    /// Open when closed (or away), closed when open.
    void TogglePanel();
    bool IsTrayOpen() const;
    /// "PanelPos" = 3.
    void ShowPanel();
    /// Closes the tray when it is open.
    void HidePanel();

    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  private:
    int PanelPos() const;
    void SetPanelPos(int pos);
};
