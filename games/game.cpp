/*
 * Carries a game from loading through its rounds. Awake collects the roles and subscribes Enter to
 * the asset holder; the holder's event, or Start when there is no holder, leads to Enter and the
 * first NewGame. Complete gives out praise, coins and score, schedules the ad and opens the win
 * popup, whose close goes through Callback and Next back to NewGame. `asset` and `enterToken_`
 * belong together: a token is good only for the holder that issued it.
 */
#include "games/game.h"

#include <exception>
#include <string>

#include "engine/debug/debug.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "framework/audio/audio_controller.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/effects/particle_manager.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "progress/profile/time_utils.h"
#include "services/ads/norv_ads_handler.h"

using Assets::NorvAds::NorvAdsHandler;

namespace {

OtherAudioSources* Effects() {
    return InstanceOf<OtherAudioSources>();
}

std::string ActiveSceneName() {
    return engine::SceneManager::GetActiveScene().name;
}

}  // namespace

// [SECTION] Wake-up and the end of the scene ----------------------------------------------------------------

void Game::Awake() {
    sparkle = GetComponent<ISparkle>();
    _reward = GetComponent<Norv::Tessel::Profile::IReward>();
    _winPanel = GetComponent<IWin>();
    _coin = GetComponent<ICoin>();
    _interstitialCounter = Counter(2);
    // A copied game starts with no subscription of its own.
    asset = nullptr;
    enterToken_ = 0;
    IAsset* holder = GetComponent<IAsset>();
    if (!holder) engine::Debug::LogError("Error::Game::Awake:: no asset holder on " + name());
    // With `asset` cleared this call only adds. A copied holder and token would first be used to
    // remove a subscription that this game never made.
    SubscribeEnter(holder);
}

void Game::Start() {
    // Looks at the holder left after the subclass's Awake, which may have moved the subscription
    // to its own or to none.
    if (!asset) Enter();
}

void Game::OnDestroy() {
    Exit();
}

void Game::SubscribeEnter(IAsset* holder) {
    // The old token has to be used before it is overwritten; afterwards the old holder's
    // subscription could no longer be removed.
    if (IAsset* old = asset.Get()) old->RemoveLoaded(enterToken_);
    enterToken_ = 0;
    asset = holder;
    // The lambda holds a bare `this`, so a Ref to the game goes with it as the subscription's
    // owner.
    if (holder) enterToken_ = holder->AddLoaded([this] { Enter(); }, engine::Ref<engine::Object>(this));
}

void Game::LogNoProfileManager() {
    engine::Debug::LogError("Error::Game::Awake:: no ProfileManager; the score is not kept");
}

void Game::Exit() {
    Save();
    if (IAsset* holder = asset.Get()) holder->RemoveLoaded(enterToken_);
    enterToken_ = 0;
    // Delayed calls such as "ShowAd" capture a bare `this` and must not outlive the scene.
    CancelInvoke();
}

// [SECTION] Rounds ------------------------------------------------------------------------------------------

void Game::Enter() {
    if (GameSceneChanger* changer = InstanceOf<GameSceneChanger>()) changer->Loaded();
    Norv::Tessel::Profile::TimeUtils::instance().StartTimer();
    NewGame();
}

void Game::NewGame() {
    if (engine::GameObject* button = next.Get()) button->SetActive(true);
}

void Game::Correct() {
    CommonAudios::PlayCorrectAudio();
    if (OtherAudioSources* fx = Effects()) fx->PlayCorrectAnswerSound();
    engine::Debug::Log("Correct  yayy sound");
}

void Game::Incorrect() {
    engine::Debug::Log("Incorrect!!. boooo!!!");
    CommonAudios::PlayIncorrectAudio();
}

void Game::Callback() {
    Next();
}

void Game::Next() {
    if (ActiveSceneName() == "GameTrivia") {
        if (GameSceneChanger* changer = InstanceOf<GameSceneChanger>()) changer->SetBackNew(nullptr);
    }
    NewGame();
    if (OtherAudioSources* fx = Effects()) fx->PlayButtonClick();
}

void Game::Save() {
    if (IScore* record = score.Get()) record->Save();
}

void Game::PauseGame() {
    isGameActive = false;
}

void Game::ResumeGame() {
    isGameActive = true;
}

// [SECTION] Completion --------------------------------------------------------------------------------------

void Game::Complete() {
    StartCoroutine(Appreciation(), "Appreciation");
    ParticleManager::Instance()->EmitParticle("pop", engine::Vector3{0, 0, 0}, 3);
    if (OtherAudioSources* fx = Effects()) fx->PlayCheer();
    if (engine::GameObject* button = next.Get()) button->SetActive(false);
    if (ICoin* coins = _coin.Get()) coins->IncrementCoins();
    if (IScore* record = score.Get()) record->ScoreUpdate(1, _incorrects);
    // Once a visit: the fourth completed round prepares the reward; showing it is the game's own affair.
    if (Norv::Tessel::Profile::IReward* reward = _reward.Get()) {
        // Equality rather than a multiple: counts 1 to 3 do nothing, 4 loads the reward, and 5 and
        // up do not match again because the counter is never reset.
        if (++_rewardCounter == 4) reward->Load();
    }
    // Word play asks when its own second popup closes.
    if (ActiveSceneName() != WORDPLAY_SCENE) Invoke("ShowAd", AD_DELAY, [this] { ShowAd(); });
    // Last, because without a popup it deals the next round within this call; hiding `next` after
    // that would take the button away from the new round.
    ShowWinPopup();
}

void Game::ShowWinPopup() {
    // The popup runs this on closing, possibly long after this method has returned, hence the Ref
    // to the game beside the bare `this`.
    const auto close = engine::Guard(engine::Ref<Game>(this), [this] { Callback(); });
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            IWin* win = _winPanel.Get();
            if (!win) {
                engine::Debug::LogError("Error::Game::no win popup on " + name());
                // A missing popup will not appear on a second try, so only a thrown failure uses
                // the other attempt.
                break;
            }
            win->ShowPopup(close);
            // Returning here keeps the Callback below from dealing a round while the popup is
            // still open.
            return;
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("Error::Game::") + e.what());
        } catch (...) {
            engine::Debug::LogError("Error::Game::unknown failure");
        }
    }
    // No popup will close: deal the next round now rather than leave the child without one.
    Callback();
}

void Game::ShowAd() {
    engine::Debug::Log("YOLO !!! Ads is here ");
    try {
        engine::Debug::Log("YOLO !!! Ads is here inside tryBLOCK");
        PauseGame();
        engine::Ref<Game> self(this);
        NorvAdsHandler::TryShowInterstitial([self] {
            // The game may be gone by the time the ad closes; the banner is asked for all the same.
            if (Game* game = self.Get()) game->_interstitialCounter.ResetCounter();
            NorvAdsHandler::TryShowBanner();
        });
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Error::Game::ShowAd") + e.what());
    } catch (...) {
        engine::Debug::LogError("Error::Game::ShowAd");
    }
}

void Game::ToggleAppreciationImage() {
    StartCoroutine(Appreciation(), "Appreciation");
}

engine::Routine Game::Appreciation() {
    // These are Game's own fields even when a subclass declares the same names, as GameBlocks
    // does; such a subclass passes its pair to the other overload.
    return Appreciation(appreciationImage, appreciationParticleSystem);
}

// The Refs are taken by value so that the coroutine keeps its own copies across the wait. With a
// picture, it grows from 0 to 0.5 s, starts shrinking at 2 s and is gone at about 2.5 s.
engine::Routine Game::Appreciation(engine::Ref<engine::Image> picture,
                                   engine::Ref<engine::GameObject> effect) {
    if (engine::GameObject* e = effect.Get()) e->SetActive(true);
    if (engine::Image* image = picture.Get()) engine::Tweens::Scale(image->transform(), 1.2f, 0.5f);
    co_await engine::Seconds{2.0f};
    // Looked up again, since the picture may have been destroyed during the wait.
    engine::Image* image = picture.Get();
    if (!image) {
        // No shrinking tween will start without a picture, so the effect is switched off here.
        if (engine::GameObject* e = effect.Get()) e->SetActive(false);
        co_return;
    }
    // OnStart, not the end of the tween: the effect goes off as the shrinking begins.
    engine::Tweens::Scale(image->transform(), 0.0f, 0.5f)->OnStart([effect] {
        if (engine::GameObject* e = effect.Get()) e->SetActive(false);
    });
}
