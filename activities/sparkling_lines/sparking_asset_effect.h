#pragma once
// The sparkling-lines scene's controller: the burning spark, the fireworks, the sounds and the way home.
// A drawn line burns back under the spark and ends in a firework; only then can the next line start.
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/time/routine.h"

class SparkingAssetEffect : public engine::Component {
  public:
    /// The spark, carrying the burning particle system; parked out of view between burns.
    engine::Ref<engine::GameObject> brightEffect;
    /// The fireworks, each with a particle system.
    std::vector<engine::Ref<engine::GameObject>> bombList;
    engine::Ref<engine::AudioSource> asource;
    engine::AudioClipPtr wooshClip;
    engine::AudioClipPtr blastClip;
    engine::AudioClipPtr buttonClick;
    /// Line and spark colours; at least six.
    std::vector<engine::Color> trailColor;
    engine::Ref<engine::GameObject> TopCanvas;
    /// The firework in use.
    engine::Ref<engine::GameObject> BOMB;
    /// The scene is being left: released lines no longer burn.
    bool isBackHome = false;

    /// The interstitial request 1 s later, drawing unlocked, the screen view.
    void Start() override;
    /// An interstitial request whose completion does nothing.
    void ShowAd();
    /// 0.3 s, then the blast, a firework at `at` and the next line unlocked.
    engine::Routine sparkleFireworks(engine::Vector3 at);
    void FinalSparkling(engine::Vector3 at);
    /// Stops the source and plays `clip` once.
    void sparklePlayAudio(const engine::AudioClipPtr& clip);
    /// Moves the spark to `at` (z 0).
    void DrawBrightEffect(engine::Vector3 at);
    /// The home button.
    void backToMainScene();
    /// One of `trailColor` drawn uniformly among the first six (white without any).
    engine::Color RandomTrailColor() const;
    /// The pointer in world units, z 0 (the screen origin without a camera).
    static engine::Vector3 GetCurrentPlatformClickPosition(const engine::Camera* camera);
    /// "backToMainScene" from the home button.
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;
};
