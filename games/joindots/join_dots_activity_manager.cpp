/*
 * Runs a join-the-dots visit: reads the puzzle list, hands it to the navigation and turns pointer
 * releases into events for the drawing. Enter loads the list and passes it on after the base class
 * has entered, and NewGame moves the navigation to the next puzzle. Dots report presses through
 * ClickDots and share linkPossible with this class, which Update clears at a release. The events
 * are static, so listeners can subscribe without holding the manager.
 */
#include "games/joindots/join_dots_activity_manager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "engine/serial/serial.h"
#include "engine/storage/storage.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/effects/particle_manager.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "games/joindots/join_dots_navigation.h"
#include "services/ads/norv_ads_handler.h"
#include "services/analytics/analytics_script.h"

using Assets::NorvAds::NorvAdsHandler;

namespace {

// The static events are the run's: handlers left from an earlier run must not be called in the next.
const bool kEventsCleared = (engine::OnNewRun([] {
                                 JoinDotsActivityManager::OnClickOnDots.Clear();
                                 JoinDotsActivityManager::OnMouseUp.Clear();
                                 JoinDotsActivityManager::OnReleaseCleanUp.Clear();
                             }),
                             true);

}  // namespace

void JoinDotsActivityManager::Awake() {
    Game::Awake();
    // Dots and the trail find the manager through this reference and do without it while it is
    // null.
    Instance = engine::Ref<JoinDotsActivityManager>(this);
    score = ScoreRecord(&Norv::Tessel::Profile::ProfileManager::dot);
    audioSource = GetComponent<engine::AudioSource>();
    norv::analytics::AnalyticsScript::OnResume("screen_view", "selected", "activity_joindots");
}

void JoinDotsActivityManager::Update() {
    const bool released = engine::Input::GetMouseButtonUp(0);
    // A second finger counts as a release too, and for as long as two or more touches last the
    // steps below run every frame.
    if (!released && engine::Input::touchCount() <= 1) return;
    ParticleManager::Instance()->EmitParticle("star", engine::Input::mousePosition(), 150);
    // Must be tested before linkPossible is cleared below, as it tells whether a link was being
    // drawn.
    if (RefreshOnMouseUp && linkPossible) {
        if (JoinDotsNavigation* nav = PuzzleNavigation.Get()) nav->RefreshPuzzle();
    }
    linkPossible = false;
    // The clean-up goes first: it cuts the loose end of the trail, and OnMouseUp then adds the
    // point on the last linked dot, which a later cut would not be able to tell apart.
    OnReleaseCleanUp.Invoke();
    OnMouseUp.Invoke();
}

std::vector<GameData::JoinCharacterPuzzle> JoinDotsActivityManager::ReadPuzzles(const std::string& text) {
    nlohmann::json doc;
    std::string error;
    // Valid JSON of another shape, such as a bare array, is refused as well, because the reader
    // below is given an object.
    if (!engine::Json::Parse(text, doc, &error) || !doc.is_object()) {
        engine::Debug::LogError(
            "Error::JoinDotsActivityManager::Enter:: \"JoinDots\" is not a JSON object (" + error +
            "); no puzzles");
        return {};
    }
    GameData::JoinPuzzleCollection collection;
    GameDataJson::Read(doc, collection);
    if (collection.Puzzles.empty())
        engine::Debug::LogError("Error::JoinDotsActivityManager::Enter:: \"JoinDots\" lists no puzzles");
    return collection.Puzzles;
}

void JoinDotsActivityManager::Enter() {
    if (GameSceneChanger* changer = InstanceOf<GameSceneChanger>()) {
        changer->SetBack();
        changer->Loaded();
    }
    const auto asset = engine::Resources::Load<engine::TextAsset>(kPuzzlesAsset);
    if (!asset)
        engine::Debug::LogError("Error::JoinDotsActivityManager::Enter:: no \"JoinDots\"; no puzzles");
    // The list is replaced, not extended, so entering again does not double it. A missing asset or
    // unreadable text leaves it empty and entering goes on.
    _numberPuzzleCollection.Puzzles =
        asset ? ReadPuzzles(asset->text) : std::vector<GameData::JoinCharacterPuzzle>{};
    _numberPuzzleDatas = _numberPuzzleCollection.Puzzles;
    Game::Enter();
    if (JoinDotsNavigation* nav = PuzzleNavigation.Get()) nav->SetData(_numberPuzzleDatas, audioSource);
}

void JoinDotsActivityManager::NewGame() {
    if (JoinDotsNavigation* nav = PuzzleNavigation.Get()) nav->NextPuzzle();
    Game::NewGame();
}

void JoinDotsActivityManager::Complete() {
    // The button is hidden at once, while the base class completes the game only after WIN_DELAY,
    // which leaves time for the particles.
    if (engine::GameObject* button = next.Get()) button->SetActive(false);
    ParticleManager::Instance()->EmitParticle("pop", engine::Vector3{0, 0, 0}, 150);
    Invoke("DelayedComplete", WIN_DELAY, [this] { DelayedComplete(); });
}

void JoinDotsActivityManager::DelayedComplete() {
    Game::Complete();
}

void JoinDotsActivityManager::Next() {
    Game::Next();
    NorvAdsHandler::TryShowInterstitial([] {
        if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayButtonClick();
        NorvAdsHandler::TryShowBanner();
    });
}

void JoinDotsActivityManager::Exit() {
    Game::Exit();
    SubscribeEnter(nullptr);
}

void JoinDotsActivityManager::ClickDots(engine::Vector2 pos) {
    if (!OnClickOnDots.Empty()) OnClickOnDots.Invoke(engine::Vector3{pos.x, pos.y, 0});
}

int JoinDotsActivityManager::DotSoundIndex(int currentIndex, int clipCount) {
    if (clipCount <= 0) return -1;
    // With 5 clips, dots 0 and 1 give clip 0 and dot 5 gives clip 4. Dots 6 and 7 give clip 0
    // again, since 6 - 5 - 2 is negative and is raised to 0, and dot 8 gives clip 1.
    const int index =
        currentIndex <= clipCount ? std::max(currentIndex - 1, 0) : std::max(currentIndex - clipCount - 2, 0);
    // Past 2 L + 1 dots the rule runs out of clips: start over.
    return index % clipCount;
}

void JoinDotsActivityManager::PlayDotSound(int currentIndex) {
    const int index = DotSoundIndex(currentIndex, static_cast<int>(dotsAudioClip.size()));
    engine::AudioSource* source = audioSource.Get();
    // The index is -1 when there are no clips, so this test must come before the cast to size_t.
    if (index < 0 || !source) return;
    source->PlayOneShot(dotsAudioClip[static_cast<size_t>(index)]);
}

DotsPuzzleHolder* JoinDotsActivityManager::GetCurrentPuzzle() {
    JoinDotsNavigation* nav = PuzzleNavigation.Get();
    return nav ? nav->CurrentPuzzle() : nullptr;
}
