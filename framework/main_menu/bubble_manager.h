#pragma once
// One category bubble of the main menu: a tap does the bookkeeping of opening its activity (first-ever
// opening, analytics, the activity log), speaks the activity's name, shrinks the bubble and then asks
// the scene changer for the activity's scene.
//
// One tap per menu visit: once a tap is accepted, every bubble ignores taps until the menu is loaded
// again, so a scene that never opens is never counted.
#include <string>
#include <string_view>

#include "engine/core/core.h"
#include "framework/main_menu/world_object.h"

class MainSceneAnimator;

class BubbleManager : public WorldObject {
  public:
    /// Seconds of the shrink between the tap and the scene change.
    static constexpr float SHRINK_SECONDS = 0.3f;

    /// Set by the scene: the scene the bubble opens, also the key of its preference counter.
    std::string sceneName;
    /// Passed to GameSceneChanger::ChangeScene as autoFade.
    bool autoFadeout = true;
    /// Set by the scene: keeps the strip position for the next menu visit.
    engine::Ref<MainSceneAnimator> mainSceneAnimator;

    /// The tap (bound to the bubble's button). Ignored without a registered scene name and while
    /// another tap of this menu visit is under way.
    void OnInteract() override;
    /// The second half of a tap, when the shrink is over: the activity log, "ScrollerSession" = 1, the
    /// scene change.
    void DelayLoad();
    /// "OnInteract" from a scene-bound click.
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

    /// True once a tap of this menu visit was accepted (the bubble that took it still exists).
    static bool IsTapAccepted() { return static_cast<bool>(*accepted_); }

  private:
    /// Records the activity's name and start time and sends its opening count as a user property.
    void TrackActivity();
    /// The bubble that took this visit's tap; turns null when the menu unloads.
    static inline engine::RunValue<engine::Ref<BubbleManager>> accepted_{};
};
