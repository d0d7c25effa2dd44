#pragma once
// Start-up: the launch scene's per-run preference work, the launch step that loads the main menu, and
// the intro that leaves for it at once.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "framework/singletons/mb_singleton.h"
#include "framework/startup/local_storage.h"

/// Lives only in the launch scene: its own wake-up step replaces the singleton registration.
class FirstScript : public MBSingleton<FirstScript> {
  public:
    void Awake() override;
};

/// Lives for the run: starts the prompt stopwatches, stamps the content version, loads "MainScene" 0.2 s
/// later and counts the session on the first main-menu load of the run.
class MainSceneLauncher : public MBSingleton<MainSceneLauncher> {
  public:
    static constexpr int GAME_VERSION = 51;
    engine::Ref<engine::Transform> progressBar;  ///< not used
    std::shared_ptr<engine::AsyncOperation> a;
    std::vector<std::string> thumbURL;
    std::vector<std::string> promoURL;
    Timer RateUsTimer;
    Timer CrossPromoTimer;

    void Start() override;
    void Init();
    void DelayInLoad();

  private:
    engine::EventToken initToken_ = 0;
};

class MediaPlayerIntro : public engine::Component {
  public:
    void Start() override { engine::SceneManager::LoadScene("MainScene"); }
};
