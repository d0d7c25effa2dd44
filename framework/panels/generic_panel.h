#pragma once
// A generic message panel (head, body, buttons, corner close) made from the "UI/panel_hd" template.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

namespace UI {

class IPanel {
  public:
    virtual ~IPanel() = default;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
    virtual void Hide() = 0;
};

/// The component on the panel template's root.
class Panel : public engine::Component, public IPanel {
  public:
    static constexpr const char* BUTTON_PRIMARY = "UI/button_primary";
    static constexpr const char* BUTTON_SECONDARY = "UI/button_secondary";

    engine::Ref<engine::Text> head;
    engine::Ref<engine::Text> body;
    /// The corner close object.
    engine::Ref<engine::GameObject> closeButton;
    /// Parent of the added buttons.
    engine::Ref<engine::Transform> buttonContainer;
    engine::Ref<engine::Image> uiMask;
    /// The visible panel object.
    engine::Ref<engine::GameObject> panel;
    bool _destroyOnClose = false;
    bool _enabled = false;

    /// Wires the corner close button to Hide.
    void Awake() override;
    /// Enables the mask and the panel once; later calls while shown do nothing.
    void Show() override;
    /// Destroys the panel's object.
    void Destroy() override;
    /// Hides the mask and the panel; destroys the object with _destroyOnClose.
    void Hide() override;
    /// A copy of the primary or secondary button template under buttonContainer, named and labelled
    /// `name`; its click invokes `action`. Null (logged) when the template or container is missing.
    engine::GameObject* AddButton(const std::string& name, std::function<void()> action, bool primary);
    void SetDestroyOnClose(bool on) { _destroyOnClose = on; }
};

/// Builds a Panel; set the fields (or call the setters), then Create.
class PanelCreator {
  public:
    std::string _head = "Panel";
    std::string _body = "Hello there! This is a panel.";
    bool _cornerClose = true;
    bool _destroyOnClose = false;
    std::string _closeButtonText;
    engine::Ref<engine::Transform> _parent;
    std::vector<std::pair<std::string, std::function<void()>>> _buttons;

    PanelCreator& SetHead(std::string v) {
        _head = std::move(v);
        return *this;
    }
    PanelCreator& SetBody(std::string v) {
        _body = std::move(v);
        return *this;
    }
    PanelCreator& SetParent(engine::Transform* v) {
        _parent = v;
        return *this;
    }
    PanelCreator& SetCornerClose(bool v) {
        _cornerClose = v;
        return *this;
    }
    /// A primary button with this label that hides the panel.
    PanelCreator& AddCloseButton(std::string name) {
        _closeButtonText = std::move(name);
        return *this;
    }
    /// The new panel, or null (logged) when the template is missing. The scene owns it.
    IPanel* Create();
};

}  // namespace UI
