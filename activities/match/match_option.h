#pragma once
// An option slot of the pick-the-match activities: its picture (the second image among the slot and its
// children) carries the CanvasDrag; every drag event is judged by the manager.
#include <string>
#include <string_view>

#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

class CanvasDrag;
class MatchManager;

class MatchOption : public engine::Component {
  public:
    /// Seconds the right answer takes to fly to the target, then to shrink.
    static constexpr float RIGHT_SECONDS = 0.5f;

    engine::Ref<engine::Image> innerImage;
    engine::Ref<CanvasDrag> draggableObject;
    engine::Ref<MatchManager> manager;
    engine::SpritePtr currentSprite;
    int wrongAnswerCount = 0;

    /// Finds the picture and its drag and listens to the drag.
    void Start() override;

    /// Shows `sprite`, at scale 1, and starts the wrong-answer count again.
    void SetInnerImage(engine::SpritePtr sprite);
    /// The picture takes presses and drags (or not).
    void ToggleInteraction(bool on);
    /// Picture removed and hidden; draggable, not grabbed, at (0, 0, 0).
    void ResetObject();
    void SetParentManager(MatchManager* m) { manager = m; }
    engine::SpritePtr GetFoodImage() const { return currentSprite; }
    void IncrementWrongCounter() { ++wrongAnswerCount; }
    bool IsWrongCountReach() const;

    /// The correct-answer sound; the picture flies to `target`, shrinks, and goes home hidden.
    virtual void OnRightAnswer(engine::Transform* target);
    /// Not draggable; glides home, then draggable again.
    virtual void OnWrongAnswer() = 0;

  protected:
    /// A tap on the picture.
    virtual void OnObjectClicked() = 0;
    /// Called with the drag event's name before it is handled.
    virtual void SlotEvent(std::string_view) {}
    void Judge();
    void TakeReferences();
};

/// Feed-the-animal's slot: a tap on the right food bursts before it is judged; a wrong food glides home
/// in 1 s.
class AnimalOptionButton : public MatchOption {
  public:
    static constexpr float BACK_SECONDS = 1.0f;
    void OnWrongAnswer() override;

  protected:
    void OnObjectClicked() override;
};

/// The profession activity's slot: a tap jumps home first; a wrong tool glides home in 0.5 s and shakes.
class ProfessionOption : public MatchOption {
  public:
    static constexpr float BACK_SECONDS = 0.5f;
    static constexpr int WRONG_ANSWER_COUNTER = 3;
    /// The picture's name.
    std::string professionName;
    bool isAnimating = false;
    void OnWrongAnswer() override;
    /// Half of the time the wrong sound, else the wrong-answer voice line; home in 0.5 s. Nothing in the
    /// round calls it.
    void MoveToDefaultPos();

  protected:
    void OnObjectClicked() override;
    /// Every event is logged.
    void SlotEvent(std::string_view event) override;
};
