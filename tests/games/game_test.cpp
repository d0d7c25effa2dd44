// The game round life cycle on a small test game: held black until its assets are ready, the first round
// dealt on Enter, answer feedback, the completion (coins, score, reward, interstitial, win popup) and the
// next round dealt when the win popup closes. Also the win popup's timeline, the coin counter, the kids'
// cheer and the slide-in win popup.
#include "games/game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/kit/kit.h"
#include "content/scenes/profile_builders.h"
#include "content/templates/particle_templates.h"
#include "content/templates/win_templates.h"
#include "engine/audio/audio.h"
#include "engine/scene/scene.h"
#include "engine/sdk/sdk.h"
#include "engine/time/time.h"
#include "engine/ui/ui.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/audio/talker.h"
#include "framework/audio/user_settings.h"
#include "framework/singletons/do_not_destroy_util.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "framework/startup/scene_delegates.h"
#include "games/game_assets.h"
#include "games/game_coins.h"
#include "games/kids_cheering_player.h"
#include "games/win.h"
#include "progress/profile/binary_utils.h"
#include "progress/profile/game_records.h"
#include "progress/profile/profile_class.h"
#include "progress/profile/profile_manager.h"
#include "progress/profile/time_utils.h"
#include "services/remote/new_remote_services.h"
#include "tests/services/ads/ad_fixture.h"
#include "tests/support/activity_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/scene_changer.h"
#include "tests/support/scoped_scene.h"

using engine::AudioEvent;
using engine::GameObject;
using engine::sdk::AdsFake;
using Norv::Tessel::Profile::BinaryUtils;
using Norv::Tessel::Profile::ProfileClass;
using Norv::Tessel::Profile::ProfileManager;
using Norv::Tessel::Profile::Puzzle;
using Norv::Tessel::Profile::TimeUtils;
using tessel::test::CountingReward;
using tessel::test::Played;

namespace {

// The name is what matters to the tests: Played() hands back names, and the expectations compare
// them with the names given here.
engine::AudioClipPtr MakeClip(const std::string& name) {
    return engine::AudioClip::Create(name, 100, 1, 1000);
}

int CountOf(const std::vector<std::string>& list, const std::string& item) {
    return static_cast<int>(std::count(list.begin(), list.end(), item));
}

// [SECTION] The test game -----------------------------------------------------------------------------------

/// An asset holder whose content is ready only when the test says so.
class HeldAssets : public GameAssets {
  public:
    // Starts false, so a scene opened with Open() stays held until Play() or the test itself sets
    // this.
    bool ready = false;
    // A coroutine that stays suspended at the wait until `ready` turns true, then publishes. The
    // game deals its first round on the strength of that publish, so nothing may be published
    // ahead of the wait.
    engine::Routine LoadAssets() override {
        engine::Until wait{[self = this] { return self->ready; }};
        co_await wait;
        PublishEvent();
    }
};

/// A win popup that fails its first `failures` calls and calls back at once afterwards.
class FlakyWin : public engine::Component, public IWin {
  public:
    int failures = 0;
    int calls = 0;
    // The call is counted before the throw, so failed attempts show in `calls` too. With failures
    // = 1 the first call throws and the second runs the callback inside ShowPopup() itself, which
    // lets a test check the next round right after Complete(), without stepping time. An empty
    // callback is skipped.
    void ShowPopup(std::function<void()> a) override {
        ++calls;
        if (calls <= failures) throw std::runtime_error("popup broke");
        if (a) a();
    }
};

// The smallest concrete game: it leaves the round logic to the base and adds a count of the deals.
class TestGame : public Game {
  public:
    int rounds = 0;
    // Binds the score record to the profile manager's puzzle record, which is why the tests read
    // points from profiles().puzzle and from puzzle.dat.
    void Awake() override {
        Game::Awake();
        score = ScoreRecord(&ProfileManager::puzzle);
    }
    // Counts calls, whoever makes them: the entry into the scene, a closing win popup or Next().
    void NewGame() override {
        ++rounds;
        Game::NewGame();
    }
};

/// What the next build of the game scene carries.
struct SceneSetup {
    // When false, no CountingReward is added and the game runs without a reward component.
    bool reward = true;
    int flakyWinFailures = -1;  ///< -1: the real win popup; 0 or more: a FlakyWin; -2: no win popup
};
// Global because the scene builder is a plain function without arguments. It is read while the
// scene is being built, so a test has to change it before Open() or Play().
SceneSetup g_setup;

// "Next" and "PraiseEffect" start inactive, and so out of reach of a lookup by name until the game
// turns them on. "Praise" stays active and is hidden by its zero scale instead, so it can be found
// at any point of its animation.
void BuildGameScene() {
    GameObject* canvas = content::kit::MakeCanvas({.name = "GameCanvas"});
    GameObject* next = engine::CreateUIObject("Next", canvas->transform());
    next->SetActive(false);
    GameObject* praise = engine::CreateUIObject("Praise", canvas->transform());
    praise->AddComponent<engine::Image>();
    praise->transform()->SetLocalScale({0, 0, 0});
    GameObject* praiseEffect = GameObject::Create("PraiseEffect");
    praiseEffect->SetActive(false);
    GameObject* coinLabel = engine::CreateUIObject("Coins", canvas->transform());
    auto* coinText = coinLabel->AddComponent<engine::Text>();

    GameObject* go = GameObject::Create("Game");
    go->AddComponent<HeldAssets>();
    if (g_setup.reward) go->AddComponent<CountingReward>();
    go->AddComponent<GameCoins>()->coinText = coinText;
    // The two conditions cover the three kinds of setup: -1 adds the real popup, 2 adds a FlakyWin
    // that throws twice, and -2 matches neither, leaving the game without an IWin.
    if (g_setup.flakyWinFailures == -1) content::AddWinPopup(go);
    if (g_setup.flakyWinFailures >= 0) go->AddComponent<FlakyWin>()->failures = g_setup.flakyWinFailures;
    auto* game = go->AddComponent<TestGame>();
    game->next = next;
    game->appreciationImage = praise->GetComponent<engine::Image>();
    game->appreciationParticleSystem = praiseEffect;
}

void BuildStartScene() {
    tessel::test::BuildStartServices();
    content::BuildProfileObjects();

    // Tests ask for sounds by the object's name, so "fx" and "voice" must match the strings passed
    // to Played().
    GameObject* fx = GameObject::Create("fx");
    auto* pool = fx->AddComponent<OtherAudioSources>();
    pool->cheer = MakeClip("cheer");
    pool->correctAnswer = MakeClip("correct");
    // A list of one clip makes the outcome certain: whichever entry gets picked, the name is
    // "wrong". The voice lines below are single for the same reason.
    pool->wrongAnswer = {MakeClip("wrong")};
    pool->button = MakeClip("click");
    engine::DontDestroyOnLoad(fx);
    GameObject* voice = GameObject::Create("voice");
    voice->AddComponent<engine::AudioSource>()->playOnAwake = false;
    auto* talker = voice->AddComponent<Talker>();
    talker->onCorrectAnswer = {MakeClip("yay")};
    talker->onWrongAnswer = {MakeClip("oops")};
    talker->onWinPopup = {MakeClip("great_job")};

    // Open() steps 0.6 s and then expects the new scene to be active, and the first test allows
    // 0.6 s for the fade in. Longer times here would need longer steps there.
    tessel::test::BuildSceneChanger(0.5f, 0.5f);
}

class GameRound : public tessel::test::AdTest {
  protected:
    tessel::test::ScopedScene start{"GameStart", &BuildStartScene};
    tessel::test::ScopedScene game{"GameTest", &BuildGameScene};
    // Three scene names share one builder. The game treats "GameWordplay" and "GameTrivia"
    // differently by name alone, so the tests can compare them with "GameTest" on identical
    // content.
    tessel::test::ScopedScene wordplay{"GameWordplay", &BuildGameScene};
    tessel::test::ScopedScene trivia{"GameTrivia", &BuildGameScene};
    tessel::test::ScopedScene menu{"MainScene", [] { GameObject::Create("menu"); }};

    void SetUp() override {
        AdTest::SetUp();
        // The setup outlives a test, so without this reset a test that removed the reward or the
        // popup would change the ones after it.
        g_setup = SceneSetup{};
        // Templates are registered before a scene is loaded, so that they are in place when a
        // builder or the game needs them.
        content::RegisterParticleTemplates();
        content::RegisterWinTemplates();
        ASSERT_TRUE(engine().LoadFirstScene("GameStart"));
        StepFrames(2);
        *norv::remote::NewRemoteServices::AD_BUFFER_PERIOD = 0.0f;
        Build();
        Init();
    }

    /// Opens a game scene as a menu bubble does (held black until the game says it is ready).
    void Open(const std::string& scene = "GameTest") {
        // Passing false leaves the black overlay up until the game releases it. Changes to
        // "MainScene" pass true, as the menu holds no game that could do so.
        changer().ChangeScene(scene, false);
        StepSeconds(0.6);
        ASSERT_EQ(engine::SceneManager::GetActiveScene().name, scene);
    }
    /// Opens the scene and lets its content be ready: the first round is dealt.
    void Play(const std::string& scene = "GameTest") {
        Open(scene);
        Holder()->ready = true;
        // Two frames are enough for the waiting coroutine to notice the flag and for the first
        // round to be dealt; `rounds` is 1 from here on.
        StepFrames(2);
    }

    GameSceneChanger& changer() { return *InstanceOf<GameSceneChanger>(); }
    ProfileManager& profiles() { return *(*ProfileManager::instance).Get(); }
    // Looked up afresh on each call, because the game and its components are rebuilt with their
    // scene. A pointer kept across a scene change would be stale.
    TestGame* Game_() { return engine::FindObjectOfType<TestGame>(); }
    HeldAssets* Holder() { return engine::FindObjectOfType<HeldAssets>(); }
    CountingReward* Reward() { return engine::FindObjectOfType<CountingReward>(); }
    Win* WinPanel() { return engine::FindObjectOfType<Win>(); }
    // Finds active objects only, so the tests use a null result to mean "hidden".
    GameObject* Named(const std::string& name) { return GameObject::Find(name); }

    // Reads the file, not the profile in memory, which proves that the save took place. Coins
    // start at -1, so a load that left the field alone could not pass for a real count.
    ProfileClass SavedProfile() {
        ProfileClass p;
        p.coins = -1;
        EXPECT_TRUE(BinaryUtils::Load(dataPath() + "/profile.dat", p));
        return p;
    }
    // Works as SavedProfile() does, with -1 as the score no finished load should leave behind.
    Puzzle SavedPuzzle() {
        Puzzle p;
        p.score = -1;
        EXPECT_TRUE(BinaryUtils::Load(dataPath() + "/puzzle.dat", p));
        return p;
    }
    bool AdOnScreen() { return AdsFake::Showing() != nullptr; }
};

// [SECTION] Entering ----------------------------------------------------------------------------------------

TEST_F(GameRound, HeldBlackUntilAssetsLoadThenEnterFadesInStartsClockAndDeals) {
    Open();
    StepSeconds(2);
    EXPECT_FLOAT_EQ(changer().OverlayAlpha(), 1.0f) << "held black while the content loads";
    EXPECT_EQ(Game_()->rounds, 0);
    EXPECT_FALSE(Named("Next")) << "no round, no next button";
    EXPECT_FALSE(TimeUtils::instance()._timerRunning);

    Holder()->ready = true;
    StepFrames(2);
    EXPECT_EQ(Game_()->rounds, 1);
    EXPECT_TRUE(Named("Next"));
    EXPECT_TRUE(TimeUtils::instance()._timerRunning);
    EXPECT_EQ(log.Count("Starting timer"), 1);
    // The round is dealt while the screen is still covered; the fade in comes after it.
    EXPECT_TRUE(changer().IsOverlayOn());
    StepSeconds(0.6);
    EXPECT_FALSE(changer().IsOverlayOn()) << "faded in";
    EXPECT_EQ(Game_()->rounds, 1);
}

// [SECTION] Answers -----------------------------------------------------------------------------------------

TEST_F(GameRound, CorrectAndIncorrectGiveFeedbackAndCountNothing) {
    Play();
    engine::Audio::ClearJournal();
    // Repeated because the voice may or may not speak on a given answer. The effect has to be the
    // last sound from "fx" in each pass.
    for (int i = 0; i < 4; ++i) {
        Game_()->Correct();
        StepFrames(1);
        EXPECT_EQ(Played("fx").back(), "correct")
            << "the correct-answer sound comes last, whatever the voice said";
    }
    EXPECT_EQ(log.Count("Correct  yayy sound"), 4);

    engine::Audio::ClearJournal();
    for (int i = 0; i < 8; ++i) {
        Game_()->Incorrect();
        StepFrames(1);
    }
    EXPECT_EQ(log.Count("Incorrect!!. boooo!!!"), 8);
    // Either source may answer, so just the sum is fixed: 5 effects and 3 voice lines pass as well
    // as 8 and 0.
    const int wrongs = CountOf(Played("fx"), "wrong") + CountOf(Played("voice"), "oops");
    EXPECT_EQ(wrongs, 8) << "each wrong answer gets the effect or the voice line";

    // Four right and eight wrong answers came before this. The score is still 0 here, so one
    // completion brings it to exactly 5.
    Game_()->Complete();
    EXPECT_EQ(profiles().puzzle.score, 5) << "wrong answers never lower the round's points";
}

// [SECTION] Completion --------------------------------------------------------------------------------------

TEST_F(GameRound, CompleteAddsFiveCoinsAndFivePointsAndSavesBothFiles) {
    Play();
    StepSeconds(3);  // play time for the record
    engine::Audio::ClearJournal();
    Game_()->Complete();
    // Checked without stepping a frame: coins, label, score and both files must be up to date by
    // the time Complete() returns. The sound and the praise tween below are given one frame.
    EXPECT_EQ(profiles().profile.coins, 5);
    EXPECT_EQ(SavedProfile().coins, 5);
    EXPECT_EQ(Named("Coins")->GetComponent<engine::Text>()->text, "5");
    EXPECT_EQ(profiles().puzzle.score, 5);
    const Puzzle saved = SavedPuzzle();
    EXPECT_EQ(saved.score, 5);
    EXPECT_GE(saved.time[0], 3) << "the seconds played since the clock started";
    EXPECT_FALSE(Named("Next")) << "hidden at completion";
    StepFrames(1);
    EXPECT_EQ(CountOf(Played("fx"), "cheer"), 1);
    EXPECT_TRUE(engine::Tweens::IsTweening(Named("Praise")->transform()));
    EXPECT_TRUE(Named("PraiseEffect"));

    // Four seconds let the win popup run out and deal the next round, so the second completion
    // belongs to a new round. It also stays short of the interstitial's 5.15 s.
    StepSeconds(4);
    Game_()->Complete();
    EXPECT_EQ(SavedProfile().coins, 10);
    EXPECT_EQ(SavedPuzzle().score, 10);
}

TEST_F(GameRound, ThePraisePictureGrowsThenShrinksWithItsEffect) {
    Play();
    Game_()->Complete();
    engine::Transform* praise = Named("Praise")->transform();
    StepSeconds(0.6);
    EXPECT_NEAR(praise->localScale().x, 1.2f, 1e-3f);
    EXPECT_TRUE(Named("PraiseEffect"));
    StepSeconds(1.45);  // 2.05 s: the shrinking has begun, its effect is off
    EXPECT_FALSE(Named("PraiseEffect"));
    EXPECT_LT(praise->localScale().x, 1.2f);
    // 2.65 s after the completion, by which time the picture is back to its hidden zero scale.
    StepSeconds(0.6);
    EXPECT_NEAR(praise->localScale().x, 0.0f, 1e-3f);
}

TEST_F(GameRound, RewardPreparedOnTheFourthCompletionOfAVisitOnly) {
    Play();
    // Entry i belongs to completion i + 1: the load happens at i = 3, the fourth, and the total
    // then stays at 1 although the counter runs on to 7.
    const int expectedLoads[] = {0, 0, 0, 1, 1, 1, 1};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i + 1);
        Game_()->Complete();
        EXPECT_EQ(Reward()->loads, expectedLoads[i]);
        EXPECT_EQ(Game_()->RewardCounter(), i + 1);
    }
    EXPECT_EQ(Reward()->rewards, 0) << "the base never shows the reward";
}

TEST_F(GameRound, WithoutARewardNothingIsCounted) {
    // Must come before Play(), which builds the scene from this setup.
    g_setup.reward = false;
    Play();
    for (int i = 0; i < 5; ++i) Game_()->Complete();
    EXPECT_EQ(Game_()->RewardCounter(), 0);
    EXPECT_EQ(profiles().profile.coins, 25) << "coins and score go on without a reward";
}

TEST_F(GameRound, TheInterstitialIsAsked515SecondsLaterThenTheBanner) {
    Play();
    Game_()->Complete();
    // The checks at 5.1 s and 5.2 s enclose the 5.15 s delay from both sides.
    StepSeconds(5.1);
    EXPECT_FALSE(AdOnScreen());
    EXPECT_TRUE(Game_()->IsGameActive());
    // Count() matches part of a message, so this shorter text also covers the "inside tryBLOCK"
    // line expected further down.
    EXPECT_EQ(log.Count("YOLO !!! Ads is here "), 0);
    StepSeconds(0.1);
    EXPECT_TRUE(AdOnScreen());
    EXPECT_FALSE(Game_()->IsGameActive()) << "paused while the ad is asked for";
    EXPECT_EQ(log.Count("YOLO !!! Ads is here inside tryBLOCK"), 1);
    EXPECT_EQ(AdsFake::VisibleBanners(), 0);

    AdsFake::CloseShowing();
    StepFrames(3);
    EXPECT_FALSE(AdOnScreen());
    EXPECT_EQ(AdsFake::VisibleBanners(), 1) << "the banner is asked for when the interstitial completes";
    EXPECT_FALSE(Game_()->IsGameActive()) << "only a game that resumes itself turns active again";
}

TEST_F(GameRound, NoDelayedInterstitialInWordPlayOrAfterLeaving) {
    const struct {
        const char* scene;
        // In the first case the game stays in its scene, so the scene's name must stop the ad. In
        // the second the player leaves after 4 s, before the 5.15 s are up, and the pending
        // request must lapse with the scene.
        bool leave;
    } cases[] = {{"GameWordplay", false}, {"GameTest", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        Play(c.scene);
        // The log runs on through the whole test, so it is emptied for each case.
        log.Clear();
        Game_()->Complete();
        StepSeconds(4);
        if (c.leave) changer().ChangeScene("MainScene", true);
        // Brings the time since the completion to 6 s, well past the moment the ad would have been
        // due.
        StepSeconds(2);
        EXPECT_FALSE(AdOnScreen());
        EXPECT_EQ(log.Count("YOLO !!! Ads is here "), 0);
        // Ends the case in the menu, so that the next Play() builds a new game scene.
        changer().ChangeScene("MainScene", true);
        StepSeconds(1.5);
    }
}

TEST_F(GameRound, LeavingTheSceneSavesTheRecordWithItsPlayTime) {
    Play();
    StepSeconds(4);
    Game_()->Complete();
    // Copied now because leaving the scene writes the file again. The later value must hold this
    // time plus the 6 s spent afterwards, while the score stays at 5.
    const int atCompletion = SavedPuzzle().time[0];
    StepSeconds(6);
    changer().ChangeScene("MainScene", true);
    StepSeconds(1);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name, "MainScene");
    const Puzzle saved = SavedPuzzle();
    EXPECT_EQ(saved.score, 5);
    EXPECT_GE(saved.time[0], atCompletion + 6) << "the seconds since the completion's save";
}

// [SECTION] The win popup -----------------------------------------------------------------------------------

TEST_F(GameRound, TheWinPopupsCloseDealsTheNextRound) {
    Play();
    // Taken from the panel's own fields, since the popup and its shower are inactive at this point
    // and a search by name would miss them.
    GameObject* popup = WinPanel()->popup.Get();
    GameObject* shower = WinPanel()->showerObject.Get();
    ASSERT_TRUE(popup && shower);
    GameObject* glow = WinPanel()->_glow[0].Get();
    ASSERT_TRUE(glow);
    ConfettiParticleController* confetti = WinPanel()->particleManagr.Get();
    ASSERT_TRUE(confetti && !confetti->brightEffect.empty());
    GameObject* sparkles = confetti->brightEffect[0]->gameObject();

    Game_()->Complete();
    StepSeconds(0.5);
    EXPECT_TRUE(shower->activeSelf());
    EXPECT_FALSE(popup->activeSelf());
    StepSeconds(0.6);  // 1.1 s
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_TRUE(glow->activeSelf());
    EXPECT_TRUE(sparkles->activeSelf()) << "the celebration runs";
    StepSeconds(2.0);  // 3.1 s: closing
    EXPECT_FALSE(glow->activeSelf());
    EXPECT_FALSE(sparkles->activeSelf());
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(Game_()->rounds, 1);
    StepSeconds(0.1);  // 3.2 s: before 3 s + 0.5 s (the card's state) - 0.2 s
    EXPECT_EQ(Game_()->rounds, 1);
    // Past the 3.3 s that the sum above gives for the close, yet well before the interstitial at
    // 5.15 s. The new round can therefore only come from the popup.
    StepSeconds(0.2);  // 3.4 s
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_FALSE(shower->activeSelf());
    EXPECT_EQ(Game_()->rounds, 2) << "dealt when the popup closed, not when the interstitial ends";
    EXPECT_TRUE(Named("Next"));
}

TEST_F(GameRound, TwoWinPopupsOnOneWinRunSideBySide) {
    Play();
    std::vector<int> calledAt;
    WinPanel()->ShowPopup([&] { calledAt.push_back(engine::Time::frameCount()); });
    StepSeconds(1.0);
    WinPanel()->ShowPopup([&] { calledAt.push_back(engine::Time::frameCount()); });
    // 4.2 s after the first call and 3.2 s after the second. A popup calls back at about 3.3 s, so
    // one answer is in and the other is still due.
    StepSeconds(3.2);
    ASSERT_EQ(calledAt.size(), 1u);
    StepSeconds(1.0);
    ASSERT_EQ(calledAt.size(), 2u);
    // The calls were 1 s apart, which is 60 frames, so the answers must be too, give or take two
    // frames of rounding.
    EXPECT_NEAR(calledAt[1] - calledAt[0], 60, 2) << "each keeps its own timing";
}

TEST_F(GameRound, AFailingWinPopupIsAskedOnceMore) {
    const struct {
        int failures;
        int calls;
        int errors;
    } cases[] = {{0, 1, 0}, {1, 2, 1}, {2, 2, 2}, {-2, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failures);
        g_setup.flakyWinFailures = c.failures;
        Play();
        log.Clear();
        Game_()->Complete();
        // Null in the -2 case, which counts as zero calls below.
        auto* win = engine::FindObjectOfType<FlakyWin>();
        EXPECT_EQ(win ? win->calls : 0, c.calls);
        EXPECT_EQ(log.Count("Error::Game::"), c.errors);
        EXPECT_EQ(log.Count("Error::Game::popup broke"), c.failures >= 0 ? c.errors : 0);
        // No time has passed since Complete(). FlakyWin calls back at once, and when both attempts
        // fail the game deals the round itself.
        EXPECT_EQ(Game_()->rounds, 2) << "the next round is dealt whatever became of the popup";
        changer().ChangeScene("MainScene", true);
        StepSeconds(1.5);
    }
}

// [SECTION] Next --------------------------------------------------------------------------------------------

TEST_F(GameRound, NextInTriviaHidesTheNavigationButton) {
    for (const char* scene : {"GameTest", "GameTrivia"}) {
        SCOPED_TRACE(scene);
        Play(scene);
        // Puts the navigation button in the same state in both scenes, so a difference afterwards
        // comes from Next().
        changer().SetHome();
        engine::Audio::ClearJournal();
        Game_()->Next();
        StepFrames(1);
        EXPECT_EQ(Game_()->rounds, 2);
        EXPECT_EQ(CountOf(Played("fx"), "click"), 1);
        // Expected to be shown in "GameTest" and hidden in "GameTrivia". The std::string makes
        // this a comparison of text; two bare C strings would be compared by address.
        EXPECT_EQ(changer().navButton->activeSelf(), std::string(scene) != "GameTrivia");
        changer().ChangeScene("MainScene", true);
        StepSeconds(1.5);
    }
}

// [SECTION] Coins, cheer and the slide-in popup -------------------------------------------------------------

TEST_F(GameRound, CoinsCountedBeforeTheCounterStartsAreKept) {
    // Created in the start scene with no game around it and no label set, so the counter has to
    // work without a text to update.
    GameObject* go = GameObject::Create("counter");
    auto* coins = go->AddComponent<GameCoins>();
    coins->IncrementCoins();  // before its start step
    EXPECT_EQ(profiles().profile.coins, 5);
    EXPECT_EQ(SavedProfile().coins, 5);
    // Two below the largest 32-bit int. Adding five would overflow, so the count must stop at
    // 2147483647.
    profiles().profile.coins = 2147483645;
    coins->IncrementCoins();
    EXPECT_EQ(profiles().profile.coins, 2147483647) << "a count at the limit stays there";
}

class KidsCheering : public tessel::test::EngineTest {};

TEST_F(KidsCheering, PlaysWithSoundOnAndMutesWithSoundOff) {
    GameObject* settings = GameObject::Create("settings");
    auto* user = settings->AddComponent<UserSettings>();
    GameObject* go = GameObject::Create("cheerer");
    go->AddComponent<engine::AudioSource>()->playOnAwake = false;
    auto* player = go->AddComponent<KidsCheeringPlayer>();
    player->kidsCheeringClip = MakeClip("kids");
    // Gives the player a frame to come up before its instance is checked.
    StepFrames(1);
    EXPECT_EQ((*KidsCheeringPlayer::instance).Get(), player);
    auto* source = go->GetComponent<engine::AudioSource>();
    // Off, on, off: the middle pass shows that the mute is lifted again, the last that it returns
    // after a clip has played. This order also gives the one PLAY and two OFF log lines counted at
    // the end.
    for (bool on : {false, true, false}) {
        SCOPED_TRACE(on);
        user->isSoundsOn = on;
        // Stops whatever an earlier pass started, so isPlaying() reflects this call alone.
        source->Stop();
        engine::Audio::ClearJournal();
        player->PlayKidsCheering();
        EXPECT_EQ(source->mute, !on);
        EXPECT_EQ(source->isPlaying(), on);
        EXPECT_EQ(Played("cheerer").size(), on ? 1u : 0u);
    }
    EXPECT_EQ(log.Count("TEST ING : PLAY"), 1);
    EXPECT_EQ(log.Count("TEST ING : OFF"), 2);
}

class WinPopUpTest : public tessel::test::EngineTest {
  protected:
    tessel::test::ScopedScene start{
        "PopStart", [] {
            GameObject* voice = GameObject::Create("voice");
            voice->AddComponent<engine::AudioSource>()->playOnAwake = false;
            // With a single win line the popup's text is certain to be "great_job".
            voice->AddComponent<Talker>()->onWinPopup = {MakeClip("great_job")};
            GameObject* canvas = content::kit::MakeCanvas({.name = "popups", .sortingOrder = 10});
            GameObject* root = engine::CreateUIObject("WinPopUp", canvas->transform());
            GameObject* left = engine::CreateUIObject("left", root->transform());
            GameObject* right = engine::CreateUIObject("right", root->transform());
            GameObject* label = engine::CreateUIObject("label", root->transform());
            auto* popup = root->AddComponent<WinPopUp>();
            popup->radicalLeft = left;
            popup->radicalRight = right;
            popup->winText = label->AddComponent<engine::Text>();
            // Both halves start hidden, so finding them active later shows that opening the popup
            // did it.
            left->SetActive(false);
            right->SetActive(false);
        }};
    tessel::test::ScopedScene other{"PopOther", [] { GameObject::Create("other"); }};

    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(engine().LoadFirstScene("PopStart"));
        StepFrames(2);
    }
    // Goes through the static instance, which stays valid after a scene load, as the last test
    // checks.
    WinPopUp& popup() { return *(*WinPopUp::_Instance).Get(); }
};

TEST_F(WinPopUpTest, AnswersNextAfterItsHaltTimeOrTheChildsChoiceOnce) {
    const struct {
        bool restart;  ///< the child taps restart after 1 s
        std::vector<ButtonClickType> answers;
    } cases[] = {{false, {ButtonClickType::OPTION1}}, {true, {ButtonClickType::OPTION2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.restart);
        // The callback holds a reference to this local, so the popup must be finished with it
        // before the pass ends. The steps below add up to 4.6 s, far beyond the closing.
        std::vector<ButtonClickType> answers;
        popup().OpenAndGetInput([&](ButtonClickType t) { answers.push_back(t); });
        EXPECT_TRUE(popup().radicalLeft->activeSelf());
        EXPECT_TRUE(popup().radicalRight->activeSelf());
        EXPECT_EQ(popup().winText->text, "great_job") << "the name of the spoken win line";
        StepSeconds(1.0);
        if (c.restart) {
            // Reaches the handler by its name. The result is checked so that a message nobody
            // received fails here, not later as a wrong answer.
            EXPECT_TRUE(popup().gameObject()->SendMessage("OnRestart"));
        }
        // 2.1 s after opening: left alone, the popup has answered OPTION1 by itself, while the tap
        // at 1 s has led to OPTION2.
        StepSeconds(1.1);
        EXPECT_EQ(answers, c.answers);
        StepSeconds(0.5);
        EXPECT_FALSE(popup().radicalLeft->activeSelf()) << "hidden once the closing is over";
        EXPECT_FALSE(popup().radicalRight->activeSelf());
        // Long enough for the halt time to run out in the restart case too. It must not add an
        // OPTION1 after the child's own choice.
        StepSeconds(2.0);
        EXPECT_EQ(answers, c.answers) << "one answer per opening";
    }
}

TEST_F(WinPopUpTest, SurvivesSceneLoads) {
    // Loads the scene directly, without the scene changer, which this fixture does not build. Both
    // the instance and the object itself must still be there afterwards.
    engine::SceneManager::LoadScene("PopOther");
    StepFrames(2);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name, "PopOther");
    ASSERT_TRUE((*WinPopUp::_Instance).Get());
    EXPECT_TRUE(GameObject::Find("WinPopUp"));
}

}  // namespace
