#pragma once
// Bases of the components that answer the back key (Escape) and pointer presses in their scene.
#include <string>

#include "engine/core/core.h"
#include "framework/helpers/message_table.h"

class UserInput : public engine::Component {
  public:
    /// The last one to wake.
    static inline engine::RunValue<engine::Ref<UserInput>> Instance{};
    std::string sceneName = "MainScene";

    void Awake() override { *Instance = this; }
    virtual void OnEscapePress() {}
    virtual void OnMouseButtonDown() {}
    /// Back key first (only when the active scene is `sceneName`); else a pointer press.
    void Update() override;
    virtual bool IsQuitting() { return false; }
    /// True when any UI element is under the pointer.
    static bool IsPointerOverUIObject();
};

/// The simplest user: the back key goes home.
class GameInput : public UserInput {
  public:
    void OnEscapePress() override;
};

/// The back key of activity scenes: the activity's own back when its screen is showing, else whatever the
/// navigation button does.
class EscapeListener : public engine::Component {
  public:
    engine::Ref<engine::GameObject> activitysc;
    engine::Ref<engine::GameObject> menusc;
    void Update() override;
    void escapeclosepanel();
};

namespace NSMainScene {
/// A button's action: change to a named scene.
class ChangeScene : public engine::Component {
  public:
    std::string sceneName;
    bool autoFadeOut = true;
    void LoadScene();
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override {
        static const MessageTable<ChangeScene> table{{"LoadScene", &ChangeScene::LoadScene}};
        return table.Dispatch(*this, name, arg);
    }
};
}  // namespace NSMainScene
