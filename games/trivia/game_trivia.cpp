/*
 * Asks the player to find one of three pictures. NewGame draws three items, hands each to its
 * picture, picks one as the answer and starts a coroutine that keeps speaking the question.
 * Presses arrive at ClickOnSr, which compares sprites: a match goes to Correct, which closes the
 * question and queues Complete, while a miss shakes the picture and leaves the question open.
 * These steps share the _ready flag, raised by a deal and dropped by the right press, and presses
 * are ignored while it is down.
 */
#include "games/trivia/game_trivia.h"

#include <string>

#include "engine/debug/debug.h"
#include "engine/time/random.h"
#include "engine/tween/tween.h"
#include "framework/audio/talker.h"
#include "framework/effects/particle_manager.h"
#include "framework/helpers/message_table.h"
#include "framework/hooks.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "games/trivia/tap_receiver.h"
#include "services/ads/norv_ads_handler.h"
#include "services/analytics/analytics_script.h"

namespace TriviaGame {

using Assets::NorvAds::NorvAdsHandler;
using engine::GameObject;
using engine::SpriteRenderer;

void GameTrivia::Awake() {
    *instance = engine::Ref<GameTrivia>(this);
    Game::Awake();
    score = ScoreRecord(&Norv::Tessel::Profile::ProfileManager::trivia);
    _ac = GetComponent<TriviaAssets>();
    SubscribeEnter(_ac.Get());
    // The voice-over holds the next button while it speaks the question.
    const engine::Ref<GameObject> button = NextButton;
    AppHooks::TriviaNextButton.Set(
        [button]() -> engine::Ref<engine::Selectable> {
            // The button is looked up at each call, so one destroyed in the meantime gives an
            // empty Ref.
            GameObject* go = button.Get();
            return engine::Ref<engine::Selectable>(go ? go->GetComponent<engine::Button>() : nullptr);
        },
        engine::Ref<engine::Object>(this));
    InitializePositions();
    engine::Debug::Log("calling SetBannerActive(false) --- GameTrivia -31");
    norv::analytics::AnalyticsScript::OnResume("screen_view", "selected", "game_trivia");
}

void GameTrivia::OnDestroy() {
    // Another game may have taken the slot since, so it is cleared just when it still points here.
    if ((*instance).Get() == this) *instance = engine::Ref<GameTrivia>();
    Game::OnDestroy();
}

void GameTrivia::InitializePositions() {
    engine::Camera* camera = engine::Camera::main();
    SpriteRenderer* centre = sps[0].Get();
    SpriteRenderer* left = sps[1].Get();
    SpriteRenderer* right = sps[2].Get();
    if (!camera || !centre || !left || !right) return;
    const engine::Vector3 at = left->transform()->position();
    // The screen point's z is the depth from the camera; passing it back keeps the result in the
    // picture's own plane.
    const engine::Vector3 screen = camera->WorldToScreenPoint(at);
    const engine::Vector3 world =
        camera->ScreenToWorldPoint({static_cast<float>(camera->pixelWidth()) * 0.2f, screen.y, screen.z});
    left->transform()->SetPosition({world.x, at.y, at.z});
    // Both outer pictures end up equally far from the centre one: with the centre at x = 1 and the
    // left at -4, the right goes to 2 * 1 + 4 = 6.
    const float mirrored = 2 * centre->transform()->position().x - world.x;
    right->transform()->SetPosition({mirrored, at.y, at.z});
}

// [SECTION] Rounds ------------------------------------------------------------------------------------

void GameTrivia::NewGame() {
    // Queued ahead of the activity test, so the navigation button comes back even when no round is
    // dealt.
    Invoke("BackToMain", BACK_TO_MAIN_DELAY, [this] { BackToMain(); });
    if (!isGameActive) return;
    // The tick is still a child of the last answer's picture and would show again along with it.
    if (SpriteRenderer* tick = greenTick.Get()) tick->gameObject()->SetActive(false);
    std::array<TriviaData, 3> items;
    TriviaAssets* assets = _ac.Get();
    for (size_t i = 0; i < sps.size(); ++i) {
        if (assets) items[i] = assets->GetRandomObject();
        SpriteRenderer* sr = sps[i].Get();
        if (!sr) continue;
        if (TapReceiver* receiver = sr->GetComponent<TapReceiver>())
            receiver->Init(items[i].sprite, items[i].objectName);
        sr->gameObject()->SetActive(true);
    }
    // Range leaves out its upper end, so with three items the index is 0, 1 or 2.
    _correctSR = items[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(items.size())))];
    if (engine::Text* text = heading.Get()) text->text = "Find " + _correctSR.objectName;
    // AskQuestion loops without an end of its own, so the last round's question would go on beside
    // the new one.
    StopAllCoroutines();
    StartCoroutine(AskQuestion(), "AskQuestion");
    _ready = true;
    if (engine::Text* text = heading.Get()) text->gameObject()->SetActive(true);
    Game::NewGame();
}

engine::Routine GameTrivia::AskQuestion() {
    for (;;) {
        if (Talker* talker = InstanceOf<Talker>()) talker->PlayAudio({findAudioClip, _correctSR.audioClip});
        co_await engine::Seconds{DELAY_BETWEEN_QUESTION};
    }
}

void GameTrivia::ClickOnSr(SpriteRenderer* sr) {
    if (!_ready || !sr) return;
    engine::Transform* picture = sr->transform();
    // Sprites are compared, not names, and the null test keeps two missing sprites from counting
    // as a match.
    if (sr->sprite && sr->sprite == _correctSR.sprite) {
        ParticleManager::Instance()->EmitParticle("star", picture->position(), 150);
        if (SpriteRenderer* tick = greenTick.Get()) {
            tick->transform()->SetParent(picture, false);
            tick->transform()->SetLocalPosition({0, 0, 0});
            tick->gameObject()->SetActive(true);
        }
        Correct();
        return;
    }
    // A shake still running ends at its start, so quick taps never leave the picture tilted.
    engine::Tweens::Kill(picture);
    if (TapReceiver* receiver = sr->GetComponent<TapReceiver>())
        picture->SetLocalRotation(receiver->RestRotation());
    engine::Tweens::ShakeRotation(picture, 0.5f, engine::Vector3{0, 0, 10}, 10, 90, false, true);
    Incorrect();
}

void GameTrivia::Correct() {
    Game::Correct();
    if (GameObject* button = next.Get()) button->SetActive(false);
    // Dropped at once, so a second tap during the 0.8 seconds before Complete cannot count as
    // another right answer.
    _ready = false;
    if (engine::Text* text = heading.Get()) text->gameObject()->SetActive(false);
    Invoke("Complete", COMPLETE_DELAY, [this] { Complete(); });
}

void GameTrivia::Complete() {
    StopAllCoroutines();
    // The voice is stopped before the base step, so anything that step may play is not cut off.
    if (Talker* talker = InstanceOf<Talker>()) talker->Stop();
    Game::Complete();
    for (const engine::Ref<SpriteRenderer>& sr : sps)
        if (SpriteRenderer* s = sr.Get()) s->gameObject()->SetActive(false);
}

void GameTrivia::ShowAd() {
    try {
        const engine::Ref<GameTrivia> self(this);
        NorvAdsHandler::TryShowInterstitial([self] {
            if (GameTrivia* game = self.Get()) {
                game->_interstitialCounter.ResetCounter();
                game->ResumeGame();
            }
            // This stands outside the test because the banner request does not depend on the game
            // still being there.
            NorvAdsHandler::TryShowBanner();
        });
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Error::Game::ShowAd") + e.what());
    }
}

void GameTrivia::BackToMain() {
    if (GameSceneChanger* changer = InstanceOf<GameSceneChanger>()) changer->SetBack(nullptr);
}

bool GameTrivia::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<GameTrivia> table{
        {"Next", &GameTrivia::Next},
    };
    return table.Dispatch(*this, name, arg);
}

}  // namespace TriviaGame
