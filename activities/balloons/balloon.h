#pragma once
// One pooled balloon: it rises from a spawn point carrying an answer (its tint, a letter or a picture),
// pops when tapped, and is reset for reuse when it pops or leaves the top of the screen.
#include <string>
#include <vector>

#include "activities/balloons/balloon_types.h"
#include "engine/core/core.h"
#include "engine/ui/ui.h"

class BalloonManager;

class Balloon : public engine::Component {
  public:
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Image> objectImage;
    /// The balloon's own picture, tinted.
    engine::Ref<engine::Image> balloonImage;
    /// Tints of the letter, number and fruit sets; the last entry is never drawn.
    std::vector<engine::Color> randomColor;
    /// An effect on the balloon, kept off.
    engine::Ref<engine::GameObject> particleSytem;
    /// Holds the text and the picture.
    engine::Ref<engine::GameObject> answerObjects;
    engine::AudioClipPtr audioClip;
    engine::Ref<BalloonManager> balloonManager;
    AnswerType currentAnswer;
    /// Seconds of the current rise.
    float animationDuration = 1;
    bool isSpawnable = true;
    bool isPoppable = true;

    /// The balloon's button: pops it once (until it is reset).
    void OnBalloonClicked();
    /// Shows `answer` as the set `type` shows it and tints the balloon.
    void SetData(BalloonManager* manager, const AnswerType& answer, ItemType type);
    void SetRandomBalloonColor(const AnswerType& answer, ItemType type);
    /// Rises to the screen's height (pixels, as local y) in 12 to 15 s, then resets.
    void StartAnim();
    /// Hidden at the bottom, effect off, tweens killed, spawnable and poppable again.
    void ResetObject();
    void ToggleParticleSystem(bool on);

    const AnswerType& GetCurrentAnswer() const { return currentAnswer; }
    bool IsSpawnable() const { return isSpawnable; }
    void SetSpawnStatus(bool spawnable) { isSpawnable = spawnable; }

    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;
};
