#pragma once
// The tracing scene "Game": one letter at a time from the chosen album, traced stroke by stroke from
// its numbered markers; the cheer and the win popup after the last stroke, then the next letter. Every
// fifth letter brings the reward prepared at the fourth. Tracing earns no coins.
#include <string>

#include "activities/tracing/pencil.h"
#include "activities/tracing/shape.h"
#include "activities/tracing/shapes_manager.h"
#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/time/routine.h"
#include "engine/ui/ui.h"
#include "framework/helpers/counter.h"
#include "framework/helpers/roles.h"
#include "progress/rewards/ireward.h"

namespace Tessel::Tracing {

class GameManager : public engine::Component {
  public:
    static inline engine::RunValue<engine::Ref<GameManager>> instance{};
    /// The compound letter on screen, or null.
    static inline engine::RunValue<engine::Ref<CompoundShape>> compoundShape{};
    static constexpr int REWARD_ON_EVERY = 5;

    // Scene data.
    engine::Ref<engine::Button> backButton;
    engine::Ref<Pencil> currentPencil;
    engine::Ref<engine::GameObject> navPanel;
    engine::Ref<engine::Transform> shapeParent;
    engine::Ref<engine::Image> appreciationImage;
    engine::Ref<engine::GameObject> appreciationParticleSystem;
    engine::Ref<engine::Transform> hand;          ///< the pencil cursor (a sprite renderer or a picture)
    engine::Ref<engine::Transform> brightEffect;  ///< with a particle system
    engine::AudioClipPtr completedSFX, correctSFX, wrongSFX, lockedSFX;
    engine::Ref<engine::AudioSource> effectsAudioSource;

    // Runtime state.
    engine::Ref<Shape> shape;
    engine::Ref<EnglishTracingBook::Path> path;
    engine::Ref<engine::Image> pathFillImage;
    engine::Vector3 _clickPostion;
    engine::Vector2 direction;
    float angle = 0, angleOffset = 0, clockWiseSign = 1;
    float fillAmount = 0;
    float targetQuarter = 90;
    bool _isRunning = true;
    bool _isGameActive = true;
    bool _isInProgress = true;
    engine::Ref<IWin> _winPanel;
    engine::Ref<Norv::Tessel::Profile::IReward> _reward;
    int _rewardCounter = 0;
    engine::Vector3 cursorDefaultSize, cursorClickSize;
    engine::Ref<ShapesManager> shapesManager;
    Counter _interstitialCounter{2};

    void Start() override;
    /// The tracing step.
    void Update() override;
    void OnDestroy() override;

    void CreateShape();
    void NextShape();
    void PreviousShape();
    void ResetShape();
    void EnableGameManager();
    void DisableGameManager();
    void StartAutoTracing(Shape* s);
    /// The win popup's close: the next letter while the game is active and no change is under way.
    void Callback();
    void ShowAd();
    void PauseGame() { _isGameActive = false; }
    void ResumeGame();
    void AutoNextAfterComplete();
    void ReleasePath();
    void SetHandDefaultSize();
    void SetHandClickSize();
    void SetShapeOrderColor() {}

    /// The pointer in the world (z 0) as the tracing step reads it.
    static engine::Vector3 PointerWorld();
    /// The letter object on screen, or null.
    engine::GameObject* Letter() const { return letter_.Get(); }

  private:
    void BeginPath(engine::Collider2D* start);
    void ResetPath();
    void RunFill();
    void CheckPathComplete();
    void OnShapeComplete();
    void PlayCheerAnim();
    void PostShapeComplete();
    void RewardCallback();
    void PlayEffect(const engine::AudioClipPtr& clip);
    void SetHandVisible(bool on);
    void PlayBright();
    engine::Routine Appreciation();

    engine::Ref<engine::GameObject> letter_;
};

}  // namespace Tessel::Tracing
