/*
 * Runs the rounds of a drag-and-place puzzle. Awake subscribes to the asset holder, and NewGame
 * instantiates one template twice under a shared parent, strips the first copy of its answers and
 * colliders, and pairs each child of the second with the child of the same index in the first.
 * Correct looks for answers that are still loose and, once there are none, queues Complete. Next
 * clears the old copies before it runs the base step, since both the finished check and the
 * clearing search everything under that parent.
 */
#include "games/puzzle/puzzle_manager.h"

#include <string>

#include "engine/debug/debug.h"
#include "engine/physics/physics.h"
#include "engine/tween/tween.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/audio/talker.h"
#include "framework/helpers/message_table.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "games/puzzle/answer_script.h"
#include "games/puzzle/audio_clip_holder.h"
#include "services/ads/norv_ads_handler.h"
#include "services/analytics/analytics_script.h"

namespace PuzzleGame {

using Assets::NorvAds::NorvAdsHandler;
using engine::GameObject;
using engine::Transform;

void PuzzleManager::Awake() {
    Game::Awake();
    _asset = GetComponent<PuzzleAssets>();
    SubscribeEnter(_asset.Get());
    score = ScoreRecord(&Norv::Tessel::Profile::ProfileManager::puzzle);
}

void PuzzleManager::Start() {
    if (GameSceneChanger* changer = InstanceOf<GameSceneChanger>()) changer->SetBack();
    engine::Debug::Log("calling SetBannerActive(true) --- PuzzleManager-36");
    NorvAdsHandler::TryShowBanner();
    norv::analytics::AnalyticsScript::OnResume("screen_view", "selected", "game_puzzle");
    // Without a holder nothing would deal the first round.
    Game::Start();
}

// [SECTION] Rounds ------------------------------------------------------------------------------------

void PuzzleManager::NewGame() {
    Transform* parent = parentTransform.Get();
    if (!parent) {
        engine::Debug::LogError("Error::PuzzleManager::NewGame:: no parentTransform; no round dealt");
        return;
    }
    // The winning pulse works on this parent's scale, so a round starts from 1 whatever that tween
    // left behind.
    parent->SetLocalScale({1, 1, 1});
    PuzzleAssets* assets = _asset.Get();
    currentAsset = assets ? assets->GetRandomAsset() : nullptr;
    GameObject* puzzle = currentAsset.Get();
    if (!puzzle) {
        // The scene stays as it is (faded in, back button working); there is just nothing to play.
        engine::Debug::LogError("Error::PuzzleManager::NewGame:: no puzzle template to deal");
        CancelInvoke();
        return;
    }

    const engine::Vector3 at = MainSpriteSpawn ? MainSpriteSpawn->position() : parent->position();
    GameObject* outline = engine::Instantiate(puzzle, at, engine::Quaternion::identity(), parent);
    GameObject* pieces = engine::Instantiate(puzzle, at, engine::Quaternion::identity(), parent);

    std::vector<Transform*> spawns;
    for (const engine::Ref<Transform>& s : spawnPoints)
        if (Transform* t = s.Get()) spawns.push_back(t);
    const int count = pieces->transform()->childCount();
    if (count > static_cast<int>(spawns.size())) {
        // Pieces beyond the spawn points wait on them in turn (or, with none at all, on their places),
        // so the round can still be finished.
        engine::Debug::LogError("Error::PuzzleManager::NewGame:: " + puzzle->name() + " has " +
                                std::to_string(count) + " pieces but " + std::to_string(spawns.size()) +
                                " spawn points");
    }
    for (int i = 0; i < count; ++i) {
        Transform* piece = pieces->transform()->GetChild(i);
        Transform* place = outline->transform()->GetChild(i);
        // CheckIfGameOver looks at every answer under the shared parent, so one left on the
        // outline would stay unattached and keep the round from ending.
        if (AnswerScript* still = place->GetComponent<AnswerScript>()) engine::Destroy(still);
        // The outline is a picture only: it must not catch the presses meant for the pieces.
        for (engine::Collider2D* c : place->gameObject()->GetComponents<engine::Collider2D>())
            engine::Destroy(c);
        AnswerScript* answer = piece->GetComponent<AnswerScript>();
        if (!answer) continue;
        answer->Init(this, pieces->transform(), piece, place);
        // With 4 spawn points, piece 4 waits at 4 % 4 = 0 and piece 5 at 1, sharing with the first
        // two. With none, the piece moves to where it already is, so its arrival callback still
        // runs.
        const engine::Vector3 wait =
            spawns.empty() ? piece->position() : spawns[static_cast<size_t>(i) % spawns.size()]->position();
        // The flight ends 2 seconds from now, and the piece may be destroyed by then, so the
        // callback holds a Ref and tests it.
        const engine::Ref<AnswerScript> ref(answer);
        engine::Tweens::Move(piece, wait, ANIMATION_DURATION)->SetDelay(ANIMATION_DELAY)->OnComplete([ref] {
            if (AnswerScript* a = ref.Get()) a->OnReachingInitialPos();
        });
    }
    // This drops all pending calls of the object, so it must come before the sound is queued, and
    // before the base NewGame in case that queues calls of its own.
    CancelInvoke();
    Invoke("PlaySpreadSound", ANIMATION_DELAY, [this] { PlaySpreadSound(); });

    AudioClipHolder* holder = outline->GetComponent<AudioClipHolder>();
    // A template without a holder clears the clip, so the previous picture's name is not spoken
    // for this one.
    _currentObjectAudioClip = holder ? holder->audioClip : nullptr;
    Game::NewGame();
}

void PuzzleManager::Correct() {
    Game::Correct();
    if (!CheckIfGameOver()) return;
    if (Transform* parent = parentTransform.Get())
        engine::Tweens::PunchScale(parent, {0.1f, 0.1f, 0.1f}, 0.2f, 10, 1.0f);
    if (Talker* talker = InstanceOf<Talker>()) talker->PlayAudio(_currentObjectAudioClip);
    // Hidden during the 1.2 second wait, so that the next round cannot be asked for before
    // Complete has run.
    if (GameObject* button = next.Get()) button->SetActive(false);
    Invoke("DelayedComplete", COMPLETE_DELAY, [this] { Complete(); });
}

bool PuzzleManager::CheckIfGameOver() {
    Transform* parent = parentTransform.Get();
    if (!parent) return false;
    // One loose answer is enough for false. If there are no answers at all the loop finds nothing
    // loose and the result is true.
    for (AnswerScript* answer : parent->GetComponentsInChildren<AnswerScript>(true))
        if (!answer->isAttached) return false;
    return true;
}

void PuzzleManager::Next() {
    const engine::Ref<PuzzleManager> self(this);
    NorvAdsHandler::TryShowInterstitial([self] {
        // The child may have left the scene while the ad was up.
        PuzzleManager* manager = self.Get();
        if (!manager) return;
        // Clearing takes every holder under the parent, so after a new deal it would destroy the
        // new copies as well.
        manager->DestroyAllSceneObjects();
        manager->Game::Next();
        NorvAdsHandler::TryShowBanner();
    });
}

void PuzzleManager::Exit() {
    SubscribeEnter(nullptr);
    CancelInvoke();
}

void PuzzleManager::PlaySpreadSound() {
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayAudio(puzzleSpreadSound);
}

void PuzzleManager::DestroyAllSceneObjects() {
    engine::Debug::Log("PuzzleGame::PuzzleManager::DestroyAllSceneObjects");
    Transform* parent = parentTransform.Get();
    if (!parent) return;
    // Copies are found by their AudioClipHolder, so a template needs one on its root for its
    // copies to be cleared here.
    for (AudioClipHolder* holder : parent->GetComponentsInChildren<AudioClipHolder>(true)) holder->Destroy();
}

void PuzzleManager::ShowAdInterstitial() {
    NorvAdsHandler::TryShowInterstitial([] { NorvAdsHandler::TryShowBanner(); });
}

bool PuzzleManager::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<PuzzleManager> table{
        {"Next", &PuzzleManager::Next},
    };
    return table.Dispatch(*this, name, arg);
}

}  // namespace PuzzleGame
