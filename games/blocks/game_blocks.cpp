/*
 * Runs a two-match game over silhouettes and pictures paired by index. NewGame gives each pair one
 * random item, and MoveSprites parks the pictures and brings in those of the round. A match
 * arrives in TargetReached, which reveals the silhouette, gives the used picture another sprite
 * and calls Correct; the round counter there either starts round 2 or schedules Complete.
 * _loadedAssetProperties must stay as long as `shadows`, since NewGame writes it by index without
 * growing it.
 */
#include "games/blocks/game_blocks.h"

#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "engine/time/random.h"
#include "engine/tween/tween.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/audio/talker.h"
#include "framework/effects/particle_manager.h"
#include "framework/helpers/message_table.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "games/blocks/blocks_answer.h"
#include "services/analytics/analytics_script.h"

namespace BlocksGame {

using engine::GameObject;
using engine::SpriteRenderer;
using engine::Transform;

void GameBlocks::Awake() {
    Game::Awake();
    score = ScoreRecord(&Norv::Tessel::Profile::ProfileManager::block);
    ac = GetComponent<BlocksAssets>();
    // Game::Awake has already subscribed to the IAsset it found. This drops that token before
    // adding the new one, so a load does not deal twice; with no BlocksAssets, `asset` becomes
    // null and Game::Start enters at once.
    SubscribeEnter(ac.Get());
    _loadedAssetProperties.assign(shadows.size(), Asset{});
}

void GameBlocks::Start() {
    if (GameSceneChanger* changer = InstanceOf<GameSceneChanger>()) changer->SetBack(nullptr);
    norv::analytics::AnalyticsScript::OnResume("screen_view", "selected", "game_blocks");
    Game::Start();
}

void GameBlocks::Update() {
    Transform* effect = dragEffect.Get();
    if (!effect) return;
    if (engine::Camera* camera = engine::Camera::main()) {
        const engine::Vector3 world = camera->ScreenToWorldPoint(engine::Input::mousePosition());
        effect->SetPosition({world.x, world.y, 0});
    }
    auto* ps = effect->GetComponent<engine::ParticleSystem>();
    if (!ps) return;
    if (engine::Input::GetMouseButtonDown(0)) ps->Play();
    if (engine::Input::GetMouseButtonUp(0)) ps->Stop();
}

// [SECTION] Rounds ------------------------------------------------------------------------------------

void GameBlocks::NewGame() {
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayButtonClick();
    Game::NewGame();
    BlocksAssets* assets = ac.Get();
    for (size_t i = 0; i < shadows.size(); ++i) {
        SpriteRenderer* shadow = shadows[i].Get();
        if (!shadow) continue;
        shadow->gameObject()->SetActive(true);
        const DataProperty* item = assets ? assets->GetRandomcSprite() : nullptr;
        Asset& entry = _loadedAssetProperties[i];
        // Cleared first, so that without an item the pair gets a default entry instead of the last
        // game's sprite and sound.
        entry = Asset{};
        if (item) {
            entry.Name = item->objectName;
            entry.path = item->spriteName;
            entry.sprite = assets->GetAsset<engine::Sprite>(item->spriteName);
            entry.Sound = assets->GetAsset<engine::AudioClip>(item->audioName);
        }
        shadow->color = engine::Color::black();
        shadow->sprite = entry.sprite;
        if (auto* watch = shadow->GetComponent<Tessel::Target>()) watch->EnableTarget();
        if (SpriteRenderer* picture = sprites[i].Get()) picture->sprite = entry.sprite;
    }
    _round = 1;
    MoveSprites(1);
}

void GameBlocks::MoveSprites(int round) {
    Transform* gather = positions[0].Get();
    for (const engine::Ref<SpriteRenderer>& ref : sprites) {
        SpriteRenderer* picture = ref.Get();
        if (!picture) continue;
        // A glide still running from Bring would pull the picture away from the gathering place
        // after SetPosition.
        engine::Tweens::Kill(picture->transform());
        if (gather) picture->transform()->SetPosition(gather->position());
        // A picture left over from the last round must not be played where it waits.
        picture->gameObject()->SetActive(false);
        if (auto* answer = picture->GetComponent<BlocksAnswer>()) answer->Disable();
    }
    const int a = engine::Random::Range(0, static_cast<int>(sprites.size()));
    // The index wraps: with two pictures and a = 1, at(a) is sprites[1] and at(a + 1) is
    // sprites[0]. Round 2 therefore brings both pictures whatever `a` is; it only decides which
    // place each one takes.
    const auto at = [this](int i) { return sprites[static_cast<size_t>(i) % sprites.size()].Get(); };
    if (round == 1) {
        Bring(at(a), positions[1].Get());
    } else if (round == 2) {
        Bring(at(a), positions[2].Get());
        Bring(at(a + 1), positions[3].Get());
    }
}

void GameBlocks::Bring(SpriteRenderer* picture, Transform* to) {
    if (!picture || !to) return;
    picture->gameObject()->SetActive(true);
    // Home is the destination, set before the glide starts, so a picture let go on its way does
    // not return to the gathering place.
    if (auto* answer = picture->GetComponent<BlocksAnswer>()) answer->ResetAnswer(to->position());
    engine::Tweens::LocalMoveSnapped(picture->transform(), to->position(), ANIM_SPEED);
}

void GameBlocks::TargetReached(GameObject* target, GameObject* traveller) {
    if (!target || !traveller) return;
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayCorrectAnswerSound();
    auto* shadow = target->GetComponent<SpriteRenderer>();
    if (shadow) {
        shadow->color = engine::Color::white();
        // The entry is found by the sprite shown, and the break keeps a name from being spoken
        // twice when both silhouettes carry the same sprite.
        for (const Asset& entry : _loadedAssetProperties) {
            if (entry.sprite != shadow->sprite) continue;
            if (Talker* talker = InstanceOf<Talker>()) talker->PlayAudio(entry.Sound);
            break;
        }
    }
    engine::Tweens::PunchScale(target->transform(), {0.1f, 0.1f, 0.1f}, 0.2f, 10, 1.0f);
    traveller->SetActive(false);
    if (BlocksAssets* assets = ac.Get()) {
        // The used picture gets another item's sprite to serve as the decoy of round 2. This has
        // to come before Correct, which after the first match brings the picture back within the
        // same call.
        if (const DataProperty* item = assets->GetRandomcSprite()) {
            if (auto* picture = traveller->GetComponent<SpriteRenderer>())
                picture->sprite = assets->GetAsset<engine::Sprite>(item->spriteName);
        }
    }
    ParticleManager::Instance()->EmitParticle("pop", target->transform()->position(), 80);
    Correct();
}

void GameBlocks::Correct() {
    engine::Debug::Log("Correct==========Answer");
    // Tests the count before the step: 1 deals round 2, 2 schedules Complete, and a later call (3
    // and up) only counts. The base's Correct is not called, as TargetReached has already played
    // the sound.
    const int was = _round++;
    if (was == 1) {
        MoveSprites(2);
    } else if (was == TOTAL_ROUNDS) {
        // Hidden without waiting for Complete: pressed during the delay, it would deal a game
        // whose pictures the pending Complete then hides.
        if (GameObject* button = next.Get()) button->SetActive(false);
        Invoke("Complete", COMPLETE_DELAY, [this] { Complete(); });
    }
}

void GameBlocks::Complete() {
    Game::Complete();
    // Both names mean this class's fields, which hide the base's; Game::Complete has started the
    // routine on the base's own pair.
    StartCoroutine(Appreciation(appreciationImage, appreciationParticleSystem), "BlocksAppreciation");
    for (const auto& group : {sprites, shadows})
        for (const engine::Ref<SpriteRenderer>& ref : group)
            if (SpriteRenderer* sr = ref.Get()) sr->gameObject()->SetActive(false);
}

void GameBlocks::Exit() {
    SubscribeEnter(nullptr);
}

bool GameBlocks::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<GameBlocks> table{
        {"Next", &GameBlocks::Next},
    };
    return table.Dispatch(*this, name, arg);
}

}  // namespace BlocksGame
