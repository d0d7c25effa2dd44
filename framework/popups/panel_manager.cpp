/*
 * Tracks one active panel and closes it on request, either by a direct call or by a message with
 * the method's name.
 */
#include "framework/popups/panel_manager.h"

#include "engine/debug/debug.h"
#include "framework/helpers/message_table.h"

engine::EventToken PanelManager::AddHide(std::function<void()> handler, engine::Ref<engine::Object> owner) {
    return hide.Subscribe(std::move(handler), owner);
}

void PanelManager::RemoveHide(engine::EventToken token) {
    hide.Unsubscribe(token);
}

void PanelManager::ShowPanel(engine::GameObject* panel) {
    // A null object, or one without an IPanel, also forgets the panel recorded before; that panel
    // is not closed.
    activePanel = panel ? panel->GetComponent<IPanel>() : nullptr;
}

void PanelManager::HideActivePanel() {
    engine::Debug::Log("HideActivePanel1");
    if (IPanel* p = activePanel.Get()) {
        engine::Debug::Log("HideActivePanel2");
        // Cleared before Close, so a nested call finds no active panel, and a panel recorded
        // during Close is not wiped afterwards.
        activePanel = nullptr;
        p->Close();
    }
}

bool PanelManager::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<PanelManager> table{
        {"HideActivePanel", &PanelManager::HideActivePanel},
    };
    return table.Dispatch(*this, name, arg);
}
