#pragma once
// Feed-the-animal ("ActivityAnimalFeed"): the animal of the round says its name and cries; the child gives
// it its food from three. The food is named and chewed, the animal moves its frames, the win popup and an
// interstitial follow. The hand shows the way in every round until the first right answer or next.
#include <string>
#include <vector>

#include "activities/match/match_manager.h"
#include "engine/time/routine.h"

class AnimalFeedManager;

/// The animal of a round.
class AnimalObject : public MatchPicture, public engine::IPointerDownHandler {
  public:
    /// Seconds each frame shows.
    static constexpr float FRAME_SECONDS = 0.5f;

    std::vector<engine::SpritePtr> animationSprites;
    /// The drop target at the mouth.
    engine::Ref<engine::GameObject> mouthPlaceHolder;
    engine::SpritePtr animalFood;
    /// The name; the cry.
    engine::AudioClipPtr audioClip, animalSound;
    bool isAnimating = false;
    engine::Ref<engine::Image> mainImage;
    engine::Ref<AnimalFeedManager> animalFeedManager;
    /// Not read.
    float delayValue = 2;

    void Start() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    /// The cry at once, without the busy check.
    void OnClicked();
    /// The name, then the cry 3 s later.
    void AnimalSounds();
    /// The frame loop alone.
    void RunAnimation();
    void SetParent(AnimalFeedManager* manager) { animalFeedManager = manager; }

    engine::SpritePtr Answer() const override { return animalFood; }
    engine::Transform* DropTarget() override;
    void OnRightAnswer() override { RunAnimation(); }

  private:
    engine::Routine PlayAnimationWithSound(float wait);
    engine::Routine Frames();
    engine::AudioSource* Source() const;
};

class AnimalFeedManager : public MatchManager {
  public:
    engine::AudioClipPtr chewAudio;

    /// 1 s from the right answer to the cheer and the popup; 0.5 s from the name to the chew.
    static constexpr float POPUP_DELAY = 1.0f;
    static constexpr float CHEW_DELAY = 0.5f;

    /// "MainScene" (the back button).
    void OnBackButtonClicked();
    /// Every slot emptied and hidden, draggable, at (0, 0, 0); nothing in the round calls it.
    void ResetAllOptions() { ResetSlots("Reset option is done in animalfeedmanager"); }
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  protected:
    std::string ScreenName() const override { return "animal_feed"; }
    float OptionsDelay() const override { return 0.2f; }
    bool HandEachRound() const override { return true; }
    ShuffleEnd Shuffle() const override { return ShuffleEnd::LastItem; }
    void PlayCorrectAnswer(MatchOption* option) override;
    bool DrawVoiceLine() override;
};
