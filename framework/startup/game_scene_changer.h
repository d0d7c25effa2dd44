#pragma once
// Every scene change of the menus and activities: fade a full-screen overlay to black with input
// blocked, load the scene, fade back in (at once, or when the scene calls Loaded). Also owns the one
// navigation button (home, back, or a scene's own action).
#include <functional>
#include <string>

#include "engine/core/events.h"
#include "engine/time/routine.h"
#include "engine/ui/ui.h"

class GameSceneChanger : public engine::Component {
  public:
    static inline engine::RunValue<engine::Ref<GameSceneChanger>> Instance{};

    std::string nextScene;  ///< empty: no change pending
    std::string lastScene;  ///< the scene active when the last ChangeScene began
    engine::Ref<engine::GameObject> navButton;
    engine::Event<> prepareForSceneChange;
    float fadeToBlack = 0.5f;  ///< seconds
    float fadeInClear = 0.5f;  ///< seconds
    std::string title, message;
    engine::Ref<engine::GameObject> loading;  ///< not used
    int loadCount = 0;                        ///< not used
    int activeLoad = -1;                      ///< not used

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    virtual void Loaded();
    virtual void Home();
    virtual void Back();
    virtual void Navigate();
    /// The button runs `action` (Back when none); with an owner the action is skipped once it is gone.
    virtual void SetBack(std::function<void()> action = {}, engine::Ref<engine::Object> owner = {});
    /// As SetBack without the log line, and the button hidden.
    void SetBackNew(std::function<void()> action = {}, engine::Ref<engine::Object> owner = {});
    virtual void SetHome();
    virtual void SetNone();
    /// Ignored while a change is pending. The name is taken by value: Back passes lastScene, which
    /// this call overwrites.
    virtual void ChangeScene(std::string sceneName, bool autoFade);
    /// Fades out and reloads the active scene, without the pending check (a pending change's target is
    /// replaced; there is only ever one fade-out).
    void ReloadScene();
    /// As ReloadScene, then an info box with `message` under the headline `title`.
    void ReloadScene(const std::string& title, const std::string& message);

    engine::Routine FadeToBlack(std::function<void()> action = {});
    engine::Routine FadeToClear(std::function<void()> action = {});
    /// True while the overlay is shown.
    bool IsOverlayOn() const;
    bool IsBlockingInput() const;
    float OverlayAlpha() const;
    /// A fade-out running or its load not yet done.
    bool IsChangePending() const { return fadeOut_.IsRunning() || loadPending_; }

  private:
    void OnSceneLoad();
    void StartFadeOut();
    void StartFadeIn();
    void RunNavigate();
    engine::Image* OverlayImage();
    void SetCatching(bool on);
    void SetAlpha(float a);

    engine::Ref<engine::Image> _image;
    engine::Ref<engine::CanvasGroup> cg;
    bool _autoFade = true;
    bool _showDialog = false;
    std::function<void()> _navigate;
    engine::Ref<engine::Object> navigateOwner_;
    bool navigateOwned_ = false;
    engine::RoutineHandle fadeOut_, fadeIn_;
    bool loadPending_ = false;
    engine::EventToken failedToken_ = 0;
};
