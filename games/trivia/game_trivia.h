#pragma once
// Trivia (scene "GameTrivia"): three pictures and the question "Find <name>", written and spoken every
// 10 s until answered. The right picture gets a tick and completes the round through the Game win flow;
// a wrong one shakes and the wrong-answer voice plays.
#include <array>
#include <string_view>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/time/routine.h"
#include "engine/ui/ui.h"
#include "games/game.h"
#include "games/trivia/trivia_assets.h"

namespace TriviaGame {

class GameTrivia : public Game {
  public:
    /// Seconds from one start of the spoken question to the next.
    static constexpr float DELAY_BETWEEN_QUESTION = 10.0f;
    /// Seconds from the right tap to Complete.
    static constexpr float COMPLETE_DELAY = 0.8f;
    /// Seconds into a round when the navigation button shows again.
    static constexpr float BACK_TO_MAIN_DELAY = 1.8f;

    /// The game of the open trivia scene; set when it wakes.
    static inline engine::RunValue<engine::Ref<GameTrivia>> instance{};

    /// The question. Set by the scene.
    engine::Ref<engine::Text> heading;
    /// The three pictures, each with a TapReceiver and a collider. Set by the scene.
    std::array<engine::Ref<engine::SpriteRenderer>, 3> sps;
    /// The spoken "find".
    engine::AudioClipPtr findAudioClip;
    /// Put on the right picture when it is tapped.
    engine::Ref<engine::SpriteRenderer> greenTick;
    /// The next button the voice-over holds while it speaks (the base's `next`).
    engine::Ref<engine::GameObject> NextButton;

    /// `instance`, the Game wake-up step, the trivia record, the Enter subscription on this object's
    /// TriviaAssets, the pictures' places and the screen view.
    void Awake() override;
    void OnDestroy() override;

    /// Places picture 1 at a fifth of the screen's width from the left and picture 2 mirrored about
    /// picture 0.
    void InitializePositions();
    /// Judges a press on a picture while a question is open.
    void ClickOnSr(engine::SpriteRenderer* sr);
    /// The navigation button shows again with its back action.
    void BackToMain();

    void NewGame() override;
    void Correct() override;
    void Complete() override;
    /// The interstitial without pausing; its close resumes the game and asks for the banner.
    void ShowAd() override;

    /// "Next" (the next button).
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

    const TriviaData& Answer() const { return _correctSR; }
    bool Ready() const { return _ready; }

  private:
    /// The question, now and every DELAY_BETWEEN_QUESTION seconds.
    engine::Routine AskQuestion();

    TriviaData _correctSR;
    engine::Ref<TriviaAssets> _ac;
    bool _ready = false;
};

}  // namespace TriviaGame
