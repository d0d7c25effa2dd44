#pragma once
// The profession activity ("ActivityProfession"): a person and three tools or scenes; the child drags the
// one that belongs to the person onto the fixed target. As feed-the-animal, with the differences kept
// here: the target, the hand (once, 1 s after the start), the person's zoom, the tap, the wrong answer's
// shake, the voice draw and the right answer's show on the character picture.
#include <string>

#include "activities/match/match_manager.h"

class ProfessionManager;

/// The person of a round.
class ProfessionObject : public MatchPicture, public engine::IPointerDownHandler {
  public:
    static constexpr float ZOOM = 1.1f;
    static constexpr float ZOOM_SECONDS = 0.3f;

    engine::SpritePtr professionSprite;
    engine::AudioClipPtr audioClip;
    engine::Ref<ProfessionManager> professionManager;
    bool isAnimating = false;

    /// The clip and the zoom 0.7 s after it appears.
    void Start() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    /// Empty.
    void DoZoomAnimation() {}

    engine::SpritePtr Answer() const override { return professionSprite; }

  private:
    void Speak();
};

class ProfessionManager : public MatchManager {
  public:
    static constexpr float POPUP_DELAY = 2.0f;

    /// Shows the right answer after it is given.
    engine::Ref<engine::Image> characterImage;
    /// Where every option goes.
    engine::Ref<engine::Transform> draggedTarget;
    engine::Ref<engine::ParticleSystem> confettiBlast;

    /// As the base's, and the hand once 1 s later.
    void Start() override;
    void Winsequence() override;
    /// The click first, then as the base's.
    void UINavClicked() override;
    /// Does nothing: the scene changer's home button leaves.
    void OnBackButtonClicked() {}

  protected:
    std::string ScreenName() const override { return "profession"; }
    engine::Transform* FixedTarget() override { return draggedTarget.Get(); }
    void BeforeRound() override;
    void PlayCorrectAnswer(MatchOption* option) override;
    bool DrawVoiceLine() override;
    void PlayNameAndWrongSound(MatchOption* option) override;
};
