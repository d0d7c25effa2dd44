// The shape puzzle in its real scene with the generated templates: the deal and the fly-out, snapping
// and returning pieces, the reward's hold on the pieces, the completion through the win flow, the
// template draw, and the faults (no template, too few spawn points, damaged templates).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/net/net.h"
#include "engine/physics/physics.h"
#include "engine/sdk/sdk.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "games/puzzle/puzzle_manager.h"
#include "progress/profile/game_records.h"
#include "progress/rewards/game_reward.h"
#include "services/remote/new_remote_services.h"
#include "tests/games/puzzle_fixture.h"
#include "tests/support/files.h"
#include "tests/support/saved_records.h"

using engine::AudioEvent;
using engine::GameObject;
using engine::Vector3;
using PuzzleGame::AnswerScript;
using PuzzleGame::AudioClipHolder;
using PuzzleGame::PuzzleManager;

namespace {

// Names below "Puzzle/" in the templates. The draw test expects exactly this set, so a template
// added to the scene belongs here too.
const char* const kTemplates[] = {"house", "rocket", "boat", "flower", "snowman"};

/// Clips and one-shots that the objects called `source` started since the journal was last cleared.
std::vector<std::string> Played(const std::string& source) {
    // Other kinds of journal entries are left out, so a list compared as a whole holds only sounds
    // that were started.
    return tessel::test::Played(source, {AudioEvent::Play, AudioEvent::OneShot});
}

bool HasWrongSound() {
    const std::vector<std::string> fx = Played("OtherAudioSources");
    // rfind with position 0 tests for a prefix, so any clip whose name begins with "wrong" counts.
    return std::any_of(fx.begin(), fx.end(), [](const std::string& c) { return c.rfind("wrong", 0) == 0; });
}

float Distance(Vector3 a, Vector3 b) {
    return (a - b).magnitude();
}

class PuzzleRound : public tessel::test::PuzzleTest {
  protected:
    /// Opens the puzzle and lets the fly-out end.
    void OpenAndSpread() {
        ASSERT_TRUE(OpenPuzzle());
        // One second of waiting and one of flight, plus a tenth so that the pieces have landed and
        // can be dragged.
        StepSeconds(2.1);
    }
    /// Steps until `seconds` have passed since the deal (OpenPuzzle returns in the frame of the deal).
    void StepToAfterDeal(double seconds) {
        while (engine::Time::timeAsDouble() < dealtAt + seconds - 1e-6) StepFrames(1);
    }
    // Hides the fixture's version to note the time before any further frame is stepped. The tests
    // must call this one for StepToAfterDeal() to count from the right moment.
    bool OpenPuzzle() {
        const bool ok = PuzzleTest::OpenPuzzle();
        dealtAt = engine::Time::timeAsDouble();
        return ok;
    }
    // Waits are measured from this fixed time instead of being added up, so frames used by a drag
    // in between do not shift the later checks.
    double dealtAt = 0;
    Vector3 Spawn(size_t i) { return Manager()->spawnPoints[i]->position(); }
    // Reads the coins back from the data folder, while Profiles() shows those in memory. Comparing
    // both tells whether a reward was also saved.
    int SavedCoins() { return tessel::test::SavedCoins(dataPath()); }
    int SavedScore() {
        return tessel::test::SavedScore<Norv::Tessel::Profile::Puzzle>(dataPath(), "/puzzle.dat");
    }
};

// [SECTION] The deal and the fly-out ------------------------------------------------------------------------

TEST_F(PuzzleRound, PiecesFlyOutToTheirSpawnPointsAfterASecondOverASecond) {
    ASSERT_TRUE(OpenPuzzle());
    PuzzleManager* m = Manager();
    const std::vector<AnswerScript*> pieces = Loose();
    ASSERT_GE(pieces.size(), 4u);
    // Without this the later checks would index past the spawn points, as Spawn(i) takes piece i
    // straight to point i.
    ASSERT_LE(pieces.size(), m->spawnPoints.size()) << "the scene has a spawn point for every piece";

    // Two copies: the outline keeps no draggable piece and shows every place dark; the pieces are white.
    ASSERT_EQ(m->parentTransform->childCount(), 2);
    // Child 0 is the outline and child 1 the copy with the loose pieces. Both keep the template's
    // child order, so piece i belongs to place i.
    engine::Transform* outline = m->parentTransform->GetChild(0);
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        engine::Transform* place = outline->GetChild(static_cast<int>(i));
        EXPECT_EQ(pieces[i]->target.Get(), place);
        EXPECT_EQ(pieces[i]->transform()->position(), place->position()) << "dealt on its place";
        EXPECT_LT(place->GetComponent<engine::SpriteRenderer>()->color.a, 1.0f);
        EXPECT_EQ(pieces[i]->_sprite->color, engine::Color::white());
        EXPECT_EQ(pieces[i]->_sprite->sortingOrder, AnswerScript::LOOSE_ORDER);
        // Pieces cannot be taken until they have landed, or a drag and the flight would both move
        // them.
        EXPECT_FALSE(pieces[i]->CanDrag());
    }
    // Components that are removed disappear only with the next frame, so the outline is searched
    // for leftovers after it.
    StepFrames(1);
    EXPECT_EQ(outline->GetComponentsInChildren<AnswerScript>(true).size(), 0u);
    EXPECT_EQ(outline->GetComponentsInChildren<engine::Collider2D>(true).size(), 0u);
    EXPECT_TRUE(m->next->activeSelf()) << "the next button shows with the round";

    // A piece taken before the flight does not move.
    engine::Audio::ClearJournal();
    const Vector3 before = pieces[0]->transform()->position();
    DragTo(pieces[0], before + Vector3{2, 0, 0});
    EXPECT_EQ(pieces[0]->transform()->position(), before);
    EXPECT_FALSE(pieces[0]->grabbed);
    // 0.98 s and 1.02 s lie just over a frame (about 0.017 s) on either side of the one-second
    // mark, which pins the start of the flight down without depending on the exact frame.
    StepToAfterDeal(0.98);
    EXPECT_TRUE(Played("OtherAudioSources").empty());
    for (AnswerScript* p : pieces) EXPECT_EQ(p->transform()->position(), p->target->position()) << "waiting";
    StepToAfterDeal(1.02);
    EXPECT_EQ(Played("OtherAudioSources"), std::vector<std::string>{"puzzle_spread"})
        << "spread sound at 1 s";

    StepToAfterDeal(1.5);  // half-way through the flight
    for (size_t i = 0; i < pieces.size(); ++i) {
        // Distance still to go. Half-way through, each piece must be clearly short of its point,
        // so a jump straight to the end would fail.
        const float left = Distance(pieces[i]->transform()->position(), Spawn(i));
        EXPECT_GT(left, 0.1f) << i << " on its way";
        EXPECT_FALSE(pieces[i]->CanDrag()) << i;
    }
    StepToAfterDeal(2.02);
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_LT(Distance(pieces[i]->transform()->position(), Spawn(i)), 1e-3f) << i;
        EXPECT_TRUE(pieces[i]->CanDrag()) << i;
    }
}

// [SECTION] Dragging ----------------------------------------------------------------------------------------

TEST_F(PuzzleRound, APieceNearItsPlaceSnapsWhileHeldAndIsPraised) {
    OpenAndSpread();
    AnswerScript* piece = Loose()[0];
    // The place and the starting point are read after the fly-out, since the start is now the
    // spawn point and no longer the place.
    const Vector3 place = piece->target->position();
    const Vector3 start = piece->transform()->position();
    // Cleared here so that the sounds of the deal do not count as those of this drag.
    engine::Audio::ClearJournal();
    log.Clear();

    Press(Screen(start));
    ASSERT_TRUE(piece->grabbed);
    // Held 0.6 units beside its place: nothing yet.
    Move(Screen(place + Vector3{0.6f, 0, 0}));
    // The piece snaps within 0.5 units, so 0.6 is just outside and 0.45 just inside.
    EXPECT_FALSE(piece->isAttached);
    // Within 0.5 units, still held: it snaps at once.
    Move(Screen(place + Vector3{0.45f, 0, 0}));
    EXPECT_TRUE(piece->isAttached);
    // Snapping ends the drag by itself. The finger is still down, so later moves must not carry
    // the piece along.
    EXPECT_FALSE(piece->grabbed);
    EXPECT_EQ(piece->transform()->position(), place);
    EXPECT_EQ(piece->_sprite->sortingOrder, AnswerScript::PLACED_ORDER);
    // Child 1 is the copy with the pieces: once the piece is placed it belongs there, so it moves
    // and goes with the picture.
    EXPECT_EQ(piece->transform()->parent(), Manager()->parentTransform->GetChild(1));
    EXPECT_FALSE(piece->CanDrag());
    EXPECT_EQ(log.Count("Correct  yayy sound"), 1);
    StepFrames(1);
    EXPECT_EQ(Played("OtherAudioSources").back(), "correct_answer");
    EXPECT_TRUE(GameObject::Find("SparkleA")) << "a sparkle where it snapped";

    // Letting go after a snap must not be handled as a drop, which would play the wrong sound and
    // send the placed piece back.
    Release(Screen(place + Vector3{0.45f, 0, 0}));
    StepFrames(5);
    EXPECT_FALSE(HasWrongSound());
    EXPECT_EQ(piece->transform()->position(), place);
    Drag(Screen(place), Screen(start));
    EXPECT_EQ(piece->transform()->position(), place) << "a placed piece stays";
}

TEST_F(PuzzleRound, APieceDroppedElsewhereSoundsWrongAndGlidesBack) {
    OpenAndSpread();
    // One drop just outside the snapping distance and one 2.5 units away. Both must fail the same
    // way, since a near miss gets no special treatment.
    const struct {
        const char* where;
        Vector3 offset;  ///< from the piece's place
    } cases[] = {{"0.6 units beside its place", {0, -0.6f, 0}}, {"far from it", {-1.5f, -2.0f, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        // The same piece is used for both cases, so the second one also shows that a returned
        // piece can be dragged again.
        AnswerScript* piece = Loose()[1];
        const Vector3 start = piece->transform()->position();
        const Vector3 dropAt = piece->target->position() + c.offset;
        engine::Audio::ClearJournal();
        DragTo(piece, dropAt, 1);  // straight there: on the way it might pass its place
        EXPECT_FALSE(piece->isAttached);
        EXPECT_TRUE(HasWrongSound());
        // Released in the frame before: it glides a quarter of the way a frame (15 x 1/60), no jump.
        const float away = Distance(piece->transform()->position(), start);
        // By now one gliding step may have passed, which leaves about three quarters of the way.
        // More than half left rules out a jump back.
        EXPECT_GT(away, 0.5f * Distance(dropAt, start));
        StepFrames(1);
        // Each frame covers a quarter of what is left, so 2 units become 1.5 and then about 1.13.
        // The piece slows down as it comes closer.
        EXPECT_NEAR(Distance(piece->transform()->position(), start), away * 0.75f, 0.01f);
        // 0.6 s are 36 frames, and 0.75 to the power of 36 is about 0.00003, so even a distance of
        // several units is far below the 0.01 allowed.
        StepSeconds(0.6);
        EXPECT_LT(Distance(piece->transform()->position(), start), 0.01f);
        // The return must end for good, or it would go on pulling at the piece during the next
        // drag.
        EXPECT_FALSE(piece->backToSource);
        EXPECT_EQ(piece->transform()->parent(), Manager()->parentTransform->GetChild(1));
        EXPECT_TRUE(piece->CanDrag()) << "it can be tried again";
    }
}

TEST_F(PuzzleRound, NoPieceCanBeTakenWhileARewardShows) {
    OpenAndSpread();
    auto* reward = engine::FindObjectOfType<NSReward::GameReward>();
    ASSERT_NE(reward, nullptr);
    AnswerScript* piece = Loose()[0];
    const Vector3 start = piece->transform()->position();
    // The flag is set directly, without a real reward, so that nothing but the hold on the pieces
    // is tested.
    reward->isShowing = true;
    Press(Screen(start));
    // The pointer goes right onto the place, where a grabbed piece would have snapped.
    Move(Screen(piece->target->position()));
    EXPECT_FALSE(piece->grabbed);
    EXPECT_FALSE(piece->isAttached);
    EXPECT_EQ(piece->transform()->position(), start);
    // The press must end before the next drag, which starts with a press of its own.
    Release(Screen(piece->target->position()));

    reward->isShowing = false;
    // The same drag works as soon as the flag is off, so it was the reward that held the piece.
    DragTo(piece, piece->target->position());
    EXPECT_TRUE(piece->isAttached);
}

// [SECTION] Completion --------------------------------------------------------------------------------------

TEST_F(PuzzleRound, TheLastPieceCompletesTheRoundThroughTheWinFlow) {
    OpenAndSpread();
    const std::string first = Dealt();
    const int coins = Profiles().profile.coins;
    const int score = Profiles().puzzle.score;
    std::vector<AnswerScript*> pieces = Loose();
    // The last piece is kept apart so that the moment of completion can be watched on its own.
    AnswerScript* last = pieces.back();
    pieces.pop_back();
    for (AnswerScript* p : pieces) DragTo(p, p->target->position());
    EXPECT_TRUE(Manager()->next->activeSelf());
    // One piece is still loose, and the round must not count as over before it is placed.
    EXPECT_FALSE(Manager()->CheckIfGameOver());

    engine::Audio::ClearJournal();
    // A single frame of movement keeps the time since the snap short, as the waits below are
    // measured from it.
    DragTo(last, last->target->position(), 1);  // snaps in the move's frame, lets go in the next
    EXPECT_TRUE(Manager()->CheckIfGameOver());
    ASSERT_FALSE(Played("Talker").empty());
    // The name, the hidden button and the pulse come with the snap, while the reward comes only
    // later. The two must not be mixed up when the delays are changed.
    EXPECT_EQ(Played("Talker").back(), "puzzle_" + first) << "the picture's name at once";
    EXPECT_FALSE(Manager()->next->activeSelf());
    EXPECT_TRUE(engine::Tweens::IsTweening(Manager()->parentTransform.Get())) << "the picture pulses";
    EXPECT_EQ(Profiles().profile.coins, coins);

    StepSeconds(1.1);
    EXPECT_EQ(Profiles().profile.coins, coins) << "Complete waits 1.2 s";
    // This reaches 1.2 s after the snap, counting the frame in which the piece was let go.
    StepSeconds(0.1);
    EXPECT_EQ(Profiles().profile.coins, coins + 5);
    EXPECT_EQ(Profiles().puzzle.score, score + 5);
    // In memory and on disk the sums must agree, so the reward is saved when it is given and not
    // when the scene is left.
    EXPECT_EQ(SavedCoins(), coins + 5);
    EXPECT_EQ(SavedScore(), score + 5);
    EXPECT_EQ(Manager()->parentTransform->localScale(), Vector3(1, 1, 1)) << "the pulse is over";

    // Offline the interstitial completes at once: when the win popup closes, the old picture goes and
    // the next one comes.
    StepSeconds(3.2);
    // 1.2 + 3.2 = 4.4 s after the last piece, while the popup closes at 1.2 + 3.3 = 4.5 s. The
    // further 0.3 s go past that.
    EXPECT_EQ(Dealt(), first);
    StepSeconds(0.3);
    EXPECT_NE(Dealt(), first);
    EXPECT_EQ(log.Count("PuzzleGame::PuzzleManager::DestroyAllSceneObjects"), 1);
    // The old copies are still found in the frame they are destroyed in, so the count waits one
    // frame. Each copy has one holder, which makes two for a round.
    StepFrames(1);
    EXPECT_EQ(Manager()->parentTransform->GetComponentsInChildren<AudioClipHolder>(true).size(), 2u)
        << "only the new round's two copies";
    EXPECT_TRUE(Manager()->next->activeSelf());
    // Checked again after the new deal, so a second completion for the same picture would show.
    EXPECT_EQ(Profiles().profile.coins, coins + 5) << "one completion, one reward";
}

TEST_F(PuzzleRound, WithAnAdOnScreenTheNextRoundWaitsForItsClose) {
    // Online, with ads that fill at once and no buffer period.
    engine::FakeWeb::SetReachable(true);
    // Fills at once, so each request leads straight to an ad and the waits below include no
    // loading time.
    engine::sdk::AdsFake::SetDefault(true, 0);
    *norv::remote::NewRemoteServices::AD_BUFFER_PERIOD = 0.0f;
    OpenAndSpread();
    const std::string first = Dealt();
    EXPECT_EQ(engine::sdk::AdsFake::VisibleBanners(), 1) << "the banner shows when the puzzle opens";
    PlaceAll();
    // The win popup closes 1.2 s + 3.3 s after the last piece; the interstitial asked for then is on screen.
    StepSeconds(4.7);
    // Stops the test here if no ad came, since closing one further down would then mean nothing.
    ASSERT_NE(engine::sdk::AdsFake::Showing(), nullptr);
    StepSeconds(1);
    EXPECT_EQ(Dealt(), first) << "no new round behind the ad";
    EXPECT_EQ(Manager()->parentTransform->GetComponentsInChildren<AudioClipHolder>(true).size(), 2u)
        << "the finished picture stays until the ad closes";
    // Due 1.2 + 5.15 = 6.35 s after the last piece. Only 4.7 + 1 = 5.7 s have passed, so it is
    // still waiting.
    EXPECT_TRUE(Manager()->IsInvoking("ShowAd")) << "the completion's own request, due 5.15 s after it";
    engine::sdk::AdsFake::CloseShowing();
    StepFrames(3);
    EXPECT_NE(Dealt(), first);
    EXPECT_EQ(engine::sdk::AdsFake::VisibleBanners(), 1) << "the banner is asked for again";
    // The new deal must cancel the waiting request, or an ad would come up in the middle of the
    // new round.
    EXPECT_FALSE(Manager()->IsInvoking("ShowAd")) << "dealing dropped it";
    // 5.7 + 2 = 7.7 s is past the 6.35 s at which the dropped request would have been due.
    StepSeconds(2);
    EXPECT_EQ(engine::sdk::AdsFake::Showing(), nullptr);
}

TEST_F(PuzzleRound, AnAdHeldPastTheDelayedRequestHasNoBannerOverIt) {
    engine::FakeWeb::SetReachable(true);
    engine::sdk::AdsFake::SetDefault(true, 0);
    *norv::remote::NewRemoteServices::AD_BUFFER_PERIOD = 0.0f;
    OpenAndSpread();
    const std::string first = Dealt();
    PlaceAll();
    StepSeconds(4.7);  // the win popup has closed and its interstitial is on screen
    // Kept to compare by identity below: some ad on screen is not enough, it must be this one.
    const auto ad = engine::sdk::AdsFake::Showing();
    ASSERT_NE(ad, nullptr);
    ASSERT_EQ(engine::sdk::AdsFake::VisibleBanners(), 0);
    // 4.7 + 2.5 = 7.2 s, later than 6.35 s, so this time the delayed request does run while the ad
    // is still open.
    StepSeconds(2.5);  // past the completion's own request, 1.2 s + 5.15 s after the last piece
    ASSERT_FALSE(Manager()->IsInvoking("ShowAd"));
    // The late request must neither replace the open ad nor deal a new round behind it.
    EXPECT_EQ(engine::sdk::AdsFake::Showing(), ad) << "the child is still looking at the same ad";
    EXPECT_EQ(engine::sdk::AdsFake::VisibleBanners(), 0) << "no banner over the full-screen ad";
    EXPECT_EQ(Dealt(), first);

    engine::sdk::AdsFake::CloseShowing();
    StepFrames(3);
    EXPECT_NE(Dealt(), first);
    // The banner comes back only when the ad closes, and only once, although two requests were
    // made.
    EXPECT_EQ(engine::sdk::AdsFake::VisibleBanners(), 1) << "the banner is back once the ad is gone";
}

TEST_F(PuzzleRound, EveryTemplateIsDealtOnceBeforeAnyRepeats) {
    ASSERT_TRUE(OpenPuzzle());
    // The template dealt on opening counts as the first of the five, so four more calls complete
    // the set.
    std::set<std::string> dealt{Dealt()};
    const int templates = static_cast<int>(std::size(kTemplates));
    for (int i = 1; i < templates; ++i) {
        Manager()->Next();  // the next button: offline the new round comes at once
        StepFrames(1);
        // insert() reports false for a name that is already in the set, which is a repeat before
        // all were shown.
        EXPECT_TRUE(dealt.insert(Dealt()).second) << Dealt() << " again after " << i << " rounds";
    }
    // Five different names are not enough; they must also be the expected ones.
    EXPECT_EQ(dealt, std::set<std::string>(std::begin(kTemplates), std::end(kTemplates)));
    Manager()->Next();
    StepFrames(1);
    // Compared with the template itself, because a repeat must be copied afresh. The pieces used
    // up in the first round must not be missing.
    EXPECT_EQ(static_cast<int>(Loose().size()),
              engine::Templates::Get("Puzzle/" + Dealt())->transform()->childCount())
        << "a repeat is a whole new round";
}

// [SECTION] Leaving
// ------------------------------------------------------------------------------------------

TEST_F(PuzzleRound, TheBackKeyGoesHomeWithOneClickAndAFade) {
    ASSERT_TRUE(OpenPuzzle());
    engine::Audio::ClearJournal();
    Back();
    // Counted by hand and for Play entries only, since Played() would also take in one-shots. A
    // second click would mean that going home had been triggered twice.
    int clicks = 0;
    for (const auto& e : engine::Audio::Journal())
        if (e.kind == AudioEvent::Play && e.source == "OtherAudioSources" && e.clip == "button_click")
            ++clicks;
    EXPECT_EQ(clicks, 1) << "home, called directly, clicks once";
    // The scene changes only behind the black screen, so right after the key the puzzle is still
    // the active one.
    EXPECT_EQ(Active(), "GamePuzzle") << "the screen fades to black first";
    StepSeconds(1.5);
    EXPECT_EQ(Active(), "MainScene");
    EXPECT_FALSE(Changer().navButton->activeSelf()) << "the menu has no navigation button";
}

// [SECTION] Faults ------------------------------------------------------------------------------------------

using PuzzleFaults = PuzzleRound;

TEST_F(PuzzleFaults, WithoutATemplateTheSceneLogsAndStaysUsable) {
    // The list is either empty or has names without a template. Each case names the line it must
    // log.
    const struct {
        const char* what;
        std::vector<std::string> names;
        const char* line;
    } cases[] = {{"no names", {}, "Prefab list is empty"},
                 {"unknown names", {"whale", "kite"}, "Failed to load asset 'whale'."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Runs before the scene wakes, so the puzzle finds the changed names when it first asks
        // for a template. It refers to the loop's case, so it is set anew each time round.
        tweakScene = [&c](PuzzleManager& m) {
            m.GetComponent<PuzzleGame::PuzzleAssets>()->prefabNames = c.names;
        };
        // OpenPuzzle() is not used here: it waits for a round with pieces, and none will come.
        Launch();
        Changer().ChangeScene("GamePuzzle", true);
        StepSeconds(2);
        ASSERT_EQ(Active(), "GamePuzzle");
        EXPECT_EQ(log.Count(c.line), 1);
        EXPECT_EQ(log.Count("Error::PuzzleManager::NewGame:: no puzzle template to deal"), 1);
        // The overlay must lift even without a round, or the child would be left in front of a
        // black screen.
        EXPECT_FALSE(Changer().IsOverlayOn()) << "faded in all the same";
        EXPECT_TRUE(Loose().empty());
        Manager()->Next();  // asking again changes nothing
        StepFrames(2);
        // The count goes from 1 to 2, so each attempt logs again and none of them breaks the
        // scene.
        EXPECT_EQ(log.Count("Error::PuzzleManager::NewGame:: no puzzle template to deal"), 2);
        EXPECT_TRUE(Changer().navButton->activeSelf());
        Changer().Back();
        StepSeconds(1.5);
        EXPECT_EQ(Active(), "MainScene") << "the way back works";
        // Starts the app afresh and empties the log, so that the next case can again expect
        // exactly one line.
        Restart();
        log.Clear();
    }
}

TEST_F(PuzzleFaults, MorePiecesThanSpawnPointsLogsAndTheRoundCanStillBeFinished) {
    // Two points make pieces share, and none at all leaves them no point to fly to.
    for (size_t kept : {2u, 0u}) {
        SCOPED_TRACE(kept);
        tweakScene = [kept](PuzzleManager& m) { m.spawnPoints.resize(kept); };
        ASSERT_TRUE(OpenPuzzle());
        const std::vector<AnswerScript*> pieces = Loose();
        EXPECT_EQ(
            log.Count("Error::PuzzleManager::NewGame:: " + Dealt() + " has " + std::to_string(pieces.size()) +
                      " pieces but " + std::to_string(kept) + " spawn points"),
            1);
        std::vector<Vector3> waits;
        for (AnswerScript* p : pieces) waits.push_back(p->transform()->position());
        StepSeconds(2.1);
        for (size_t i = 0; i < pieces.size(); ++i) {
            // Points are used in turn: with two of them, piece 2 goes to point 0 and piece 3 to
            // point 1. With none, each piece stays on its place, and the check avoids a modulo by
            // zero.
            const Vector3 expected =
                kept ? Manager()->spawnPoints[i % kept]->position() : pieces[i]->target->position();
            EXPECT_LT(Distance(pieces[i]->transform()->position(), expected), 1e-3f) << i;
        }
        const int coins = Profiles().profile.coins;
        // Pieces sharing a spawn point lie on each other: the top one is taken first.
        for (int pass = 0; pass < 3; ++pass) {
            // Goes from the last child to the first, because later ones lie on top. A press on a
            // pile may take another piece than the one meant, so up to three passes pick up those
            // left over.
            for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
                if (!(*it)->isAttached) DragTo(*it, (*it)->target->position());
        }
        for (AnswerScript* p : pieces) EXPECT_TRUE(p->isAttached);
        // Just past the 1.2 s that the completion waits.
        StepSeconds(1.3);
        EXPECT_EQ(Profiles().profile.coins, coins + 5);
        Restart();
        log.Clear();
    }
}

// [SECTION] Templates ---------------------------------------------------------------------------------------

class PuzzleTemplates : public tessel::test::PuzzleTest {};

TEST_F(PuzzleTemplates, EachIsThePictureCutIntoPiecesAtTheirPlacesWithItsName) {
    Launch();
    for (const char* name : kTemplates) {
        SCOPED_TRACE(name);
        GameObject* root = engine::Templates::Get(std::string("Puzzle/") + name);
        ASSERT_NE(root, nullptr);
        auto* holder = root->GetComponent<AudioClipHolder>();
        ASSERT_NE(holder, nullptr);
        ASSERT_TRUE(holder->audioClip);
        EXPECT_EQ(holder->audioClip->name(), std::string("puzzle_") + name);
        // The layout is the source the template is built from, so each value below is worked out
        // again from it and compared.
        const auto layout =
            engine::Resources::Load<engine::TextAsset>(std::string("Puzzle/") + name + "/pieces");
        ASSERT_TRUE(layout);
        const auto doc = nlohmann::json::parse(layout->text);
        ASSERT_EQ(root->transform()->childCount(), static_cast<int>(doc["pieces"].size()));
        const float w = doc["width"].get<float>(), h = doc["height"].get<float>();
        // Starts far above any piece, so the first one always replaces it.
        float lowest = 1e9f;
        for (int i = 0; i < root->transform()->childCount(); ++i) {
            engine::Transform* piece = root->transform()->GetChild(i);
            // Pieces and boxes are matched by index, so the template must keep the order of the
            // layout.
            const auto& box = doc["pieces"][static_cast<size_t>(i)];
            SCOPED_TRACE(box["name"].get<std::string>());
            EXPECT_EQ(piece->gameObject()->name(), box["name"].get<std::string>());
            auto* sprite = piece->GetComponent<engine::SpriteRenderer>();
            ASSERT_TRUE(sprite && sprite->sprite);
            EXPECT_FLOAT_EQ(sprite->sprite->rect.width, box["width"].get<float>());
            EXPECT_FLOAT_EQ(sprite->sprite->rect.height, box["height"].get<float>());
            // A box gives its top left corner in pixels, while a piece is placed by its centre at
            // 100 pixels a unit. In a picture 400 wide, a box at x 300 with width 50 has its
            // centre at 325, so (325 - 200) / 100 = 1.25.
            const float cx = box["x"].get<float>() + box["width"].get<float>() / 2;
            const float cy = box["y"].get<float>() + box["height"].get<float>() / 2;
            EXPECT_NEAR(piece->localPosition().x, (cx - w / 2) / 100, 1e-4f);
            // The layout counts y downwards and the scene upwards, so the subtraction is the other
            // way round: a centre at 325 of 400 gives (200 - 325) / 100 = -1.25.
            EXPECT_NEAR(piece->localPosition().y, (h / 2 - cy) / 100, 1e-4f)
                << "y up, from the picture's centre";
            EXPECT_TRUE(piece->GetComponent<AnswerScript>());
            EXPECT_TRUE(piece->GetComponent<engine::Collider2D>());
            // The lower edge of the piece, not its centre. With the limits below it must stay
            // above about -3.97 before the picture is moved down by 0.2.
            lowest = std::min(lowest, piece->localPosition().y - sprite->sprite->worldSize().y / 2);
        }
        // The picture sits at -0.2: its lowest piece stays clear of a banner's 60 px (0.83 units).
        EXPECT_GT(lowest - 0.2f, -5.0f + 60.0f / 72.0f);
    }
}

TEST_F(PuzzleTemplates, ADamagedTemplateIsRefusedWithAReason) {
    namespace fs = std::filesystem;
    tessel::test::TempDir dir;
    // Makes the folders first, as each template has its own and the temporary folder starts
    // without them.
    const auto put = [&](const std::string& rel, const std::string& text) {
        fs::create_directories((fs::path(dir.path()) / rel).parent_path());
        tessel::test::WriteFileText((fs::path(dir.path()) / rel).string(), text);
    };
    // One damage per template name; the good picture is copied for the one that lacks only a piece.
    put("Puzzle/rocket/pieces.json", "{not json");
    put("Puzzle/boat/pieces.json", R"({"width": 10, "height": 10, "pieces": []})");
    // This piece has a name but lacks y, width and height, so its box is incomplete.
    put("Puzzle/flower/pieces.json", R"({"width": 10, "height": 10, "pieces": [{"name": "pot", "x": 0}]})");
    // Name and box are complete here, and only the picture file for the piece is absent. This gets
    // furthest before it is refused.
    put("Puzzle/snowman/pieces.json",
        R"({"width": 10, "height": 10, "pieces": [{"name": "ghost", "x": 0, "y": 0, "width": 4, "height": 4}]})");
    // The house has no file at all, so it stands for a missing layout. Text that is not JSON is
    // reported like a layout without a size.
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {{"house", "no layout"},
                 {"rocket", "no picture size"},
                 {"boat", "no pieces"},
                 {"flower", "a piece without a name and a box"},
                 {"snowman", "no picture of the piece ghost"}};
    // Must come before the first Get(), so that the templates are built from the damaged files.
    engine::Paths::SetResourcesPath(dir.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A damaged template gives null instead of a partly built picture, and says why exactly
        // once.
        EXPECT_EQ(engine::Templates::Get(std::string("Puzzle/") + c.name), nullptr);
        EXPECT_EQ(log.Count(std::string("Error::PuzzleTemplate::") + c.name + ":: " + c.reason), 1);
    }
}

}  // namespace
