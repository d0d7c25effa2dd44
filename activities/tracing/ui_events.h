#pragma once
// The button handlers of both tracing scenes. The tracing handlers look the scene's GameManager up when
// they run and do nothing without one.
#include <string>

#include "engine/core/core.h"

namespace Tessel::Tracing {

class GameManager;
class Pencil;
class Pointer;
class TableShape;

class UIEvents : public engine::Component {
  public:
    static inline engine::RunValue<engine::Ref<UIEvents>> instance{};
    /// The reset confirmation dialog (with "YesButton" and "NoButton"); may be unset.
    engine::Ref<engine::GameObject> resetDialog;

    void Start() override { *instance = this; }
    void OnDestroy() override;

    /// An album entry was chosen: nothing for null or an ID below 1; else it is selected and "Game" loads.
    static void AlbumShapeEvent(TableShape* entry);
    static void LoadGameScene();
    /// Back to the album; nothing when no album was chosen in this run.
    static void LoadAlbumScene();
    static void GoHome();
    static void LoadLowercaseAlbumScene();
    static void LoadUppercaseAlbumScene();
    static void LoadNumbersAlbumScene();
    static void LoadMainScene();

    void NextClickEvent();
    void PreviousClickEvent();
    void SpeechClickEvent();
    void ResetShape();
    /// The reset button: the confirmation dialog opens with tracing disabled.
    void OpenResetDialog();
    void PencilClickEvent(Pencil* pencil);
    /// "YesButton" resets the letter, "NoButton" does not; both close the dialog and enable tracing.
    void ResetConfirmDialogEvent(engine::GameObject* button);
    void ResetConfirmYes();
    void ResetConfirmNo();
    /// Deletes every key of the preference store. Bound to nothing.
    static void ResetGame();
    /// The pager shows the pointer's group.
    void PointerButtonEvent(Pointer* pointer);
    /// The pager of a template scene; may be unset.
    engine::Ref<engine::Component> scrollSlider;

    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  private:
    static GameManager* Manager();
};

/// The tracing set's store of progress: all of it is the preference store.
class DataManager {
  public:
    /// Deletes every key: check values, counters, settings and first-run flags.
    static void ResetGame();
};

}  // namespace Tessel::Tracing
