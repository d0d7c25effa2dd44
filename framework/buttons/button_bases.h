#pragma once
// Bases of the app's click handlers: the click sound, the back-key button and the help button.
#include <string>
#include <string_view>

#include "engine/core/core.h"

/// Base of the app's click handlers. A scene binds a control's click to "OnClickHandle".
class CustomButton : public engine::Component {
  public:
    /// Plays the `button` click effect. Derived handlers call it first.
    virtual void OnClickHandle();
    /// "OnClickHandle" (a scene-bound click) runs OnClickHandle.
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;
};

/// Acts as the back key: the active scene's input handler gets the escape press. No click effect.
class QuitAnimatorButton : public CustomButton {
  public:
    void OnClickHandle() override;
};

/// Shows `message` in an info box headed "Info".
class HelpButton : public engine::Component {
  public:
    /// Set by the scene.
    std::string message;
    void OnClickHandle();
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;
};
