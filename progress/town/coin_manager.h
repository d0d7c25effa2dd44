#pragma once
// A coin display for the game scenes: shown when a game scene loads, hidden on every other load. Nothing
// in the app adds coins through it (the games count theirs with GameCoins).
#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "engine/core/events.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "progress/profile/profile_class.h"
#include "progress/profile/profile_manager.h"

class SceneDelegates;

class CoinManager : public engine::Component {
  public:
    /// The first to wake.
    static inline engine::RunValue<engine::Ref<CoinManager>> instance{};

    engine::Ref<engine::Text> coinText;
    /// The coin display.
    engine::Ref<engine::GameObject> ui;
    // Not used.
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::Transform> marker;
    float maxDistance = 3;
    float speed = 1;
    engine::Vector3 midPoint;
    engine::Ref<engine::Transform> target;
    float radius = 0;
    bool animate = false;
    engine::Ref<engine::Transform> finalTarget;
    /// Its own animation, played when coins are added.
    engine::Ref<engine::Animation> anim;

    /// The child's profile (the run's profile manager's); null without one.
    Norv::Tessel::Profile::ProfileClass* profile() const;

    /// Registers as `instance` when none is live.
    void Awake() override;
    /// Follows the scene loads: hidden on every load, shown again on a game scene's.
    void Start() override;
    /// Stops following the scene loads.
    void OnDestroy() override;

    /// A game scene loaded: the display shows with the coins.
    void AppScenes();
    /// Any scene loaded: the display hides.
    void AnyScene();
    /// Adds ConstantValues::rewardCoins (5) and saves the profile.
    void IncrementCoins();
    /// Adds `n` (the count stays within 0 and the int32 maximum) and saves the profile.
    void IncrementCoins(int n);
    /// Opens the town.
    void TakeMeToTown();
    /// Shows the coins.
    void SetUI();

  private:
    engine::Ref<Norv::Tessel::Profile::ProfileManager> profileOwner_;
    engine::Ref<SceneDelegates> delegates_;
    engine::EventToken anyToken_ = 0;
    engine::EventToken gameToken_ = 0;
};
