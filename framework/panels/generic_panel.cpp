/*
 * Builds message panels from a template and runs their show, hide and close behaviour.
 * PanelCreator::Create copies the template, fills in the texts and buttons and returns the panel
 * without calling Show, so the caller decides when it appears. Show and Hide share _enabled, and
 * Hide is also where a panel with _destroyOnClose ends its life.
 */
#include "framework/panels/generic_panel.h"

#include "engine/debug/debug.h"
#include "engine/scene/scene.h"
#include "framework/helpers/component_extensions.h"

using namespace engine;

namespace UI {

void Panel::Awake() {
    GameObject* close = closeButton.Get();
    Button* b = close ? close->GetComponent<Button>() : nullptr;
    if (!b) return;
    Ref<Panel> self(this);
    // The listener keeps a Ref and looks the panel up at click time, so a click after the panel is
    // gone does nothing.
    b->onClick.AddListener([self] {
        if (Panel* p = self.Get()) p->Hide();
    });
}

void Panel::Show() {
    if (_enabled) return;
    if (Image* m = uiMask.Get()) m->SetEnabled(true);
    ComponentExtensions::Activate(panel.Get());
    _enabled = true;
}

// Unlike Show, this has no _enabled guard: a panel that was never shown still goes through every
// step, including destruction with _destroyOnClose.
void Panel::Hide() {
    if (Image* m = uiMask.Get()) m->SetEnabled(false);
    ComponentExtensions::Deactivate(panel.Get());
    _enabled = false;
    if (_destroyOnClose) engine::Destroy(gameObject());
}

void Panel::Destroy() {
    engine::Destroy(gameObject());
}

GameObject* Panel::AddButton(const std::string& name, std::function<void()> action, bool primary) {
    GameObject* templ = Templates::Get(primary ? BUTTON_PRIMARY : BUTTON_SECONDARY);
    if (!templ || !buttonContainer) {
        Debug::LogError("Error::Panel::AddButton:: missing button template or container");
        return nullptr;
    }
    GameObject* button = Instantiate(templ, buttonContainer.Get(), false);
    button->SetName(name);
    ComponentExtensions::SetText(button->GetComponentInChildren<Text>(true), name);
    if (Button* b = button->GetComponent<Button>()) b->onClick.AddListener(std::move(action));
    return button;
}

IPanel* PanelCreator::Create() {
    GameObject* templ = Templates::Get("UI/panel_hd");
    Panel* p = templ ? templ->GetComponent<Panel>() : nullptr;
    if (!p) {
        Debug::LogError("Error::PanelCreator::Create:: no panel template");
        return nullptr;
    }
    Panel* made = Instantiate(p, _parent.Get(), false);
    made->gameObject()->SetName(_head);
    ComponentExtensions::SetText(made->head.Get(), _head);
    ComponentExtensions::SetText(made->body.Get(), _body);
    if (GameObject* close = made->closeButton.Get()) close->SetActive(_cornerClose);
    Ref<Panel> ref(made);
    // An empty label means no close button. It is added ahead of _buttons and is the only one here
    // in the primary style.
    if (!_closeButtonText.empty())
        made->AddButton(
            _closeButtonText,
            [ref] {
                if (Panel* q = ref.Get()) q->Hide();
            },
            true);
    for (auto& [name, action] : _buttons) made->AddButton(name, action, false);
    made->_destroyOnClose = _destroyOnClose;
    return made;
}

}  // namespace UI
