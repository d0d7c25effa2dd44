#pragma once
// Components the tracing set carries with little or no use: a group pager, its groups and pointers, a
// logo that moves on after a pause, a star display, a back-key logger, an area that plays when shown,
// the cursor status and the stars effect.
#include <string>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/time/routine.h"
#include "engine/ui/ui.h"

namespace Tessel::Tracing {

/// Pages between the objects tagged "Group", marking the current one's "Pointer".
class ScrollSlider : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> groups, pointers;
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::RectTransform> rect;
    engine::Ref<engine::Button> nextButton, previousButton;
    engine::SpritePtr pointerEnabled, pointerDisabled;
    engine::Ref<engine::GameObject> callBackHolder;
    std::string changeGroupCallBack = "OnChangeGroup";
    int currentGroupIndex = 0;
    bool loop = true;
    bool isLerping = false;

    /// Collects the groups and pointers (by name), its scroll view and rectangle; warns without groups.
    void Init();
    void NextGroup();
    void PreviousGroup();
    void GoToCurrentGroup();
    void ScrollEnd();
    void OnDragBegin() { isLerping = false; }
    void DisableLerping() { isLerping = false; }
    void EnableLerping() { isLerping = true; }
};

class Group : public engine::Component {
  public:
    /// A copy of `prefab` named "Group-" and the two-digit index, under `parent`.
    static engine::GameObject* CreateGroup(engine::GameObject* prefab, engine::Transform* parent, int index);
};

class Pointer : public engine::Component {
  public:
    int index = 0;
    /// A copy of `prefab` under `parent` whose button calls UIEvents' PointerButtonEvent.
    static Pointer* CreatePointer(engine::GameObject* prefab, engine::Transform* parent, int index);
};

class Logo : public engine::Component {
  public:
    float sleepTime = 5;
    std::string nextSceneName;
    void Start() override;
    void LoadScene();
};

/// A display of stars with on and off pictures.
class StarsDisplay : public engine::Component {
  public:
    std::vector<engine::Ref<engine::Image>> stars;
    engine::SpritePtr starOn, starOff;
    void Start() override { StartCoroutine(WaitAFrame()); }

  private:
    engine::Routine WaitAFrame();
};

class EscapeEvent : public engine::Component {
  public:
    void Update() override;
};

class Area : public engine::Component {
  public:
    engine::Ref<engine::Animator> animator;
    void Start() override { animator = GetComponent<engine::Animator>(); }
    void OnEnable() override;
    void Show();
};

class OSCursorManager : public engine::Component {
  public:
    enum class Status { ENABLED = 0, DISABLED = 1 };
    Status status = Status::ENABLED;
};

class StarsEffect : public engine::Component {
  public:
    engine::Ref<engine::GameObject> starsEffect;
    engine::Ref<engine::Transform> starsEffectParent;
    float starEffectZPosition = -5;
    /// A copy of the effect at this object's position (z `starEffectZPosition`), turned half round.
    engine::GameObject* CreateStarsEffect();
};

}  // namespace Tessel::Tracing
