/*
 * Runs what follows a finished round and decides what the back key does. OnComplete starts the
 * cheer and praise at once, advances the reward cycle, and hands the win popup a callback that
 * leads to ShowAd. Update lets one controller answer an Escape press for the whole scene and
 * passes it to OnEscape, which branches on isGameActive. Start has to run before the first
 * completion, since it fills the coin and reward references used there.
 */
#include "activities/math/manager.h"

#include <exception>
#include <string>

#include "engine/core/events.h"
#include "engine/core/run.h"
#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "framework/audio/audio_controller.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/helpers/log_to_gui.h"
#include "framework/helpers/message_table.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "games/kids_cheering_player.h"
#include "games/win.h"
#include "services/ads/norv_ads_handler.h"

using Assets::NorvAds::NorvAdsHandler;

namespace {

/// The frame whose back press has been answered: every controller of the scene sees the same press.
engine::RunValue<int> answeredBackFrame{-1};

GameSceneChanger* Changer() {
    return InstanceOf<GameSceneChanger>();
}

}  // namespace

// OnComplete skips coins and reward without a message when these references are empty, so a
// subclass with its own start step has to fill them itself to keep both.
void Manager::Start() {
    _winPanel = GetComponent<IWin>();
    _coin = GetComponent<ICoin>();
    _reward = GetComponent<Norv::Tessel::Profile::IReward>();
    _interstitialCounter = Counter(2);
}

// [SECTION] The back key ------------------------------------------------------------------------------------

void Manager::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    // Two controllers each answering would both reload and go home on one press: the first to see the
    // press answers for the scene, through the controller whose round is open when there is one.
    const int frame = engine::Time::frameCount();
    // The frame number is the shared mark: if two controllers update in frame 120, the first
    // stores 120 and the second finds it and returns. The initial -1 matches no real frame.
    if (*answeredBackFrame == frame) return;
    *answeredBackFrame = frame;
    // With no open round anywhere, the controller that saw the press first handles it and goes
    // home.
    Manager* handler = this;
    for (Manager* m : engine::FindObjectsOfType<Manager>()) {
        if (m->isGameActive) {
            handler = m;
            break;
        }
    }
    // OnEscape is virtual, so the chosen controller's own override runs, even when another
    // controller noticed the key.
    handler->OnEscape();
}

void Manager::OnEscape() {
    if (isGameActive) {
        OnBackClicked();
        return;
    }
    if (GameSceneChanger* changer = Changer()) {
        changer->Home();
    } else {
        engine::Debug::LogError(
            "Error::Manager::OnEscape:: no GameSceneChanger; loading MainScene without a fade");
        engine::SceneManager::LoadScene("MainScene");
    }
}

void Manager::OnBackClicked() {
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayCloseButtonClick();
    if (GameSceneChanger* changer = Changer()) {
        changer->ReloadScene();
    } else {
        engine::Debug::LogError(
            "Error::Manager::OnBackClicked:: no GameSceneChanger; reloading without a fade");
        engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name);
    }
    // OnEscape and the search in Update both read this flag, so from here on this controller no
    // longer counts as having an open round.
    isGameActive = false;
    if (engine::GameObject* coins = coinUI.Get()) coins->SetActive(false);
}

bool Manager::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<Manager> table{
        {"OnBackClicked", &Manager::OnBackClicked},
    };
    return table.Dispatch(*this, name, arg);
}

// [SECTION] Completion --------------------------------------------------------------------------------------

void Manager::OnOptionDropped(Option* /*option*/) {}

void Manager::OnComplete() {
    if (KidsCheeringPlayer* cheer = (*KidsCheeringPlayer::instance).Get()) cheer->PlayKidsCheering();
    // The routine runs alongside the rest; the popup does not wait for its two seconds.
    StartCoroutine(Appreciation(), "Appreciation");
    CommonAudios::PlayCorrectAudio();
    if (ICoin* coins = _coin.Get()) coins->IncrementCoins();
    // The reward is prepared at the fourth completion of a cycle; showing it is left to others.
    ++_rewardCounter;
    // Equality rather than "at least" makes Load run once per cycle: completions 1 to 3 skip it, 4
    // loads, and 5 resets the counter to 0.
    if (_rewardCounter == 4) {
        if (Norv::Tessel::Profile::IReward* reward = _reward.Get()) reward->Load();
    }
    const bool cycleDone = _rewardCounter >= REWARD_ON_EVERY;
    if (cycleDone) _rewardCounter = 0;
    // The closure outlives this call, since the popup runs it on closing. It therefore carries its
    // own copy of cycleDone, the counter having already been reset, and is guarded by a reference
    // to this component.
    const auto close = engine::Guard(engine::Ref<Manager>(this), [this, cycleDone] {
        ShowAd();
        if (cycleDone) engine::Debug::Log("Reward");
    });
    Win* win = GetComponent<Win>();
    if (!win) {
        // No popup will close: ask for the ad now rather than never.
        engine::Debug::LogError("Error::Manager::OnComplete:: no win popup on " + name());
        close();
        return;
    }
    win->ShowPopup(close);
}

void Manager::ShowAd() {
    // ShowAd runs inside the popup's close callback, so an exception is logged here instead of
    // escaping into the popup. The second handler covers thrown values that are not standard
    // exceptions.
    try {
        NorvAdsHandler::TryShowInterstitial([] { NorvAdsHandler::TryShowBanner(); });
    } catch (const std::exception& e) {
        const std::string line = std::string("Error::Game::ShowAd") + e.what();
        LogToGUI::Log(line);
        engine::Debug::LogError(line);
    } catch (...) {
        LogToGUI::Log("Error::Game::ShowAd");
        engine::Debug::LogError("Error::Game::ShowAd");
    }
}

void Manager::ToggleAppreciationImage() {
    StartCoroutine(Appreciation(), "Appreciation");
}

engine::Routine Manager::Appreciation() {
    // A local copy of the reference makes the routine switch off the same effect it switched on,
    // even if the field is reassigned during the wait.
    engine::Ref<engine::GameObject> effect = appreciationParticleSystem;
    if (engine::GameObject* e = effect.Get()) e->SetActive(true);
    if (engine::Image* image = appreciationImage.Get()) engine::Tweens::Scale(image->transform(), 1.2f, 0.5f);
    co_await engine::Seconds{2.0f};
    // References are resolved again after the wait, because either object may be gone two seconds
    // later.
    if (engine::GameObject* e = effect.Get()) e->SetActive(false);
    if (engine::Image* image = appreciationImage.Get()) engine::Tweens::Scale(image->transform(), 0.0f, 0.5f);
}
