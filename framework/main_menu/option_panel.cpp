/*
 * Opens and closes the tray by writing one animator integer, which is also the only record of its
 * state: the methods here read it back and keep no copy.
 */
#include "framework/main_menu/option_panel.h"

#include "engine/debug/debug.h"
#include "framework/helpers/message_table.h"

void OptionPanel::Awake() {
    *Instance = this;
}

int OptionPanel::PanelPos() const {
    engine::Animator* a = anim.Get();
    // Without an animator the tray counts as closed.
    return a ? a->GetInteger(PANEL_POS) : 1;
}

void OptionPanel::SetPanelPos(int pos) {
    if (engine::Animator* a = anim.Get())
        a->SetInteger(PANEL_POS, pos);
    else
        engine::Debug::LogWarning("Error::OptionPanel:: no animator");
}

void OptionPanel::TogglePanel() {
    engine::Debug::Log("xDDDD option");
    // Any value but 0 leads to 0, so a tray at 3 opens just as one at 1 does.
    SetPanelPos(PanelPos() == 0 ? 1 : 0);
}

bool OptionPanel::IsTrayOpen() const {
    return PanelPos() == 0;
}

void OptionPanel::ShowPanel() {
    SetPanelPos(3);
}

void OptionPanel::HidePanel() {
    // Guarded so that a tray at 3 stays there instead of moving to 1.
    if (IsTrayOpen()) SetPanelPos(1);
}

bool OptionPanel::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<OptionPanel> table{
        {"TogglePanel", &OptionPanel::TogglePanel},
        {"ShowPanel", &OptionPanel::ShowPanel},
        {"HidePanel", &OptionPanel::HidePanel},
    };
    return table.Dispatch(*this, name, arg);
}
