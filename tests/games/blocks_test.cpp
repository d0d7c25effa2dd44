// Blocks on the app's real scene and item set: a whole game by drags, what each silhouette accepts, the
// decoy, releases away, when a picture may be taken, and a match while the finger still holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/render/render.h"
#include "framework/helpers/target.h"
#include "games/blocks/blocks_answer.h"
#include "games/blocks/game_blocks.h"
#include "progress/profile/profile_manager.h"
#include "tests/support/activity_fixture.h"

namespace {

using BlocksGame::BlocksAnswer;
using BlocksGame::GameBlocks;
using engine::SpriteRenderer;
using engine::Vector3;

bool IsWrong(const std::string& clip) {
    // A prefix test: with a start position of 0, rfind can match at index 0 and nowhere else.
    return clip.rfind("wrong", 0) == 0;
}

class Blocks : public tessel::test::ActivityTest {
  protected:
    // Looked up afresh on each call, so it is null until the scene is open. The helpers below
    // dereference it and need Open, or a wait for the game, to come first.
    static GameBlocks* Game() { return engine::FindObjectOfType<GameBlocks>(); }
    static SpriteRenderer* Shadow(size_t i) { return Game()->shadows[i].Get(); }
    static SpriteRenderer* Picture(size_t i) { return Game()->sprites[i].Get(); }
    static BlocksAnswer* Answer(size_t i) { return Picture(i)->GetComponent<BlocksAnswer>(); }
    // In these tests place 1 is the middle, used in round 1; places 2 and 3 are the left and the
    // right of round 2.
    static Vector3 Place(size_t i) { return Game()->positions[i]->position(); }
    static int Coins() { return (*Norv::Tessel::Profile::ProfileManager::instance)->profile.coins; }

    /// Opens blocks as its bubble does and waits until round 1's picture has arrived.
    void Open() {
        Launch();
        Changer().ChangeScene("GameBlocks", true);
        // Steps until round 1 begins and gives up after 240 frames, so a scene that never opens
        // fails at the next line and does not hang.
        for (int i = 0; i < 240 && !(Game() && Game()->Round() == 1); ++i) StepFrames(1);
        ASSERT_TRUE(Game() && Game()->Round() == 1);
        // The 0.1 s beyond the animation time makes sure the picture has come to rest. A drag
        // starts from where the picture is, and ShownAt accepts less than 0.01 units of distance.
        StepSeconds(GameBlocks::ANIM_SPEED + 0.1);
    }
    /// The index of the picture shown at `place`, or -1.
    static int ShownAt(size_t place) {
        // Which picture is dealt first is not fixed, so the tests ask for its index. A hidden
        // picture may rest at the same place, hence the check that it is active.
        for (size_t i = 0; i < 2; ++i)
            if (Picture(i)->gameObject()->activeInHierarchy() &&
                (Picture(i)->transform()->position() - Place(place)).magnitude() < 0.01f)
                return static_cast<int>(i);
        return -1;
    }
    // Presses and drags take screen points, so world positions go through the main camera and lose
    // their depth.
    static engine::Vector2 Screen(Vector3 world) {
        const Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    void DragTo(size_t picture, Vector3 world) {
        Drag(Screen(Picture(picture)->transform()->position()), Screen(world), 10);
    }
};

TEST_F(Blocks, AWholeGameByDrags) {
    Open();
    const int coins = Coins();
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(Shadow(i)->color, engine::Color::black());
        EXPECT_EQ(Shadow(i)->sprite, Picture(i)->sprite) << "silhouette and picture show one item";
        ASSERT_TRUE(Shadow(i)->sprite);
    }
    const int first = ShownAt(1);
    ASSERT_GE(first, 0) << "round 1's picture in the middle";
    EXPECT_EQ(ShownAt(2), -1);
    const auto f = static_cast<size_t>(first);
    // Kept for round 2, when the matched picture gets a new item while its silhouette must go on
    // showing the old one.
    const engine::SpritePtr matched = Shadow(f)->sprite;

    // Drops what was played while the scene opened, so the sounds checked below belong to this
    // drag.
    engine::Audio::ClearJournal();
    DragTo(f, Shadow(f)->transform()->position());
    EXPECT_EQ(Shadow(f)->color, engine::Color::white());
    const std::vector<std::string> fx = tessel::test::Played("OtherAudioSources");
    EXPECT_NE(std::find(fx.begin(), fx.end(), "correct_answer"), fx.end());
    EXPECT_TRUE(std::none_of(fx.begin(), fx.end(), IsWrong)) << "the match is not let go";
    EXPECT_FALSE(tessel::test::Played("Talker").empty()) << "the name is spoken";
    EXPECT_EQ(Game()->Round(), 2);

    StepSeconds(GameBlocks::ANIM_SPEED + 0.1);
    // Round 2: the pair on the left and the right; the matched picture now shows a new item.
    const int left = ShownAt(2), right = ShownAt(3);
    ASSERT_GE(left, 0);
    ASSERT_GE(right, 0);
    EXPECT_NE(left, right);
    // There are two pictures, at indices 0 and 1, so 1 - f is the one that was not dealt first.
    const size_t other = 1 - f;
    EXPECT_EQ(Shadow(f)->sprite, matched);
    // Held onto its silhouette: the frame of the match starts the clock.
    Press(Screen(Picture(other)->transform()->position()));
    Move(Screen(Shadow(other)->transform()->position()));
    // Stepping one frame at a time and stopping at the match ties the following waits to that
    // frame. The limit of five frames keeps a missed match from looping on.
    for (int i = 0; i < 5 && Shadow(other)->color != engine::Color::white(); ++i) StepFrames(1);
    EXPECT_EQ(Shadow(other)->color, engine::Color::white());
    Release(Screen(Shadow(other)->transform()->position()));
    EXPECT_EQ(Coins(), coins);
    // 1.1 s falls just short of the 1.2 s delay and the next 0.1 s reaches it. Then the reward of
    // 5 coins arrives and the board is hidden.
    StepSeconds(1.1);
    EXPECT_EQ(Coins(), coins) << "Complete waits 1.2 s";
    StepSeconds(0.1);
    EXPECT_EQ(Coins(), coins + 5);
    EXPECT_FALSE(Shadow(0)->gameObject()->activeSelf());
    EXPECT_FALSE(Picture(0)->gameObject()->activeSelf());
}

TEST_F(Blocks, ASilhouetteTakesOnlyItsOwnPictureOncePerDeal) {
    Open();
    const auto f = static_cast<size_t>(ShownAt(1));
    const size_t other = 1 - f;
    engine::Audio::ClearJournal();
    DragTo(f, Shadow(other)->transform()->position());
    EXPECT_EQ(Shadow(other)->color, engine::Color::black()) << "not its picture";
    EXPECT_EQ(Game()->Round(), 1);
    const std::vector<std::string> fx = tessel::test::Played("OtherAudioSources");
    ASSERT_FALSE(fx.empty());
    EXPECT_TRUE(IsWrong(fx.back())) << "let go away from its own silhouette";
    EXPECT_EQ(Picture(f)->transform()->position(), Place(1)) << "back at once, no glide";

    DragTo(f, Shadow(f)->transform()->position());
    EXPECT_EQ(Game()->Round(), 2);
    // Brought back near its silhouette, the same picture fires nothing more until the next deal.
    Picture(f)->transform()->SetPosition(Shadow(f)->transform()->position());
    // The picture was put there without a drag. Two frames give a check by distance the chance to
    // fire again, which would push the round past 2.
    StepFrames(2);
    EXPECT_EQ(Game()->Round(), 2);
}

TEST_F(Blocks, TheDecoyMatchesNothingAndReturns) {
    Open();
    const auto f = static_cast<size_t>(ShownAt(1));
    DragTo(f, Shadow(f)->transform()->position());
    StepSeconds(GameBlocks::ANIM_SPEED + 0.1);
    const Vector3 home = Picture(f)->transform()->position();
    // Both silhouettes are tried, the one with the decoy's own index included. That one still
    // stands for the item matched in round 1, so a match decided by index alone would be caught
    // here.
    for (size_t s : {size_t{0}, size_t{1}}) {
        engine::Audio::ClearJournal();
        DragTo(f, Shadow(s)->transform()->position());
        EXPECT_EQ(Game()->Round(), 2);
        ASSERT_FALSE(tessel::test::Played("OtherAudioSources").empty());
        EXPECT_TRUE(IsWrong(tessel::test::Played("OtherAudioSources").back()));
        EXPECT_EQ(Picture(f)->transform()->position(), home);
    }
}

TEST_F(Blocks, APictureCannotBeTakenUntilItIsPlacedForTheRound) {
    Launch();
    Changer().ChangeScene("GameBlocks", true);
    // Waits for the game object alone and not for round 1, to look at the pictures before either
    // has been dealt.
    for (int i = 0; i < 240 && !Game(); ++i) StepFrames(1);
    ASSERT_NE(Game(), nullptr);
    EXPECT_FALSE(Answer(0)->CanDrag());
    EXPECT_FALSE(Answer(1)->CanDrag());
    for (int i = 0; i < 240 && Game()->Round() != 1; ++i) StepFrames(1);
    // The picture may still be on its way when round 1 begins, and then ShownAt gives -1. In that
    // case the one that can be dragged is taken, and the checks below make sure that exactly one
    // can.
    const int f = ShownAt(1) >= 0 ? ShownAt(1) : (Answer(0)->CanDrag() ? 0 : 1);
    EXPECT_TRUE(Answer(static_cast<size_t>(f))->CanDrag());
    EXPECT_FALSE(Answer(static_cast<size_t>(1 - f))->CanDrag()) << "the waiting one is not in play";
}

TEST_F(Blocks, APictureMatchedWhileHeldGetsNoReleaseAndNoWrongSound) {
    Open();
    const auto f = static_cast<size_t>(ShownAt(1));
    engine::Audio::ClearJournal();
    Press(Screen(Picture(f)->transform()->position()));
    Move(Screen(Shadow(f)->transform()->position()));
    // The match happens with the finger still down. The test then waits for the next deal before
    // letting go, so the late release must neither sound wrong nor leave the picture grabbed.
    StepFrames(2);
    EXPECT_EQ(Game()->Round(), 2);
    StepSeconds(GameBlocks::ANIM_SPEED + 0.1);
    Release(Screen(Shadow(f)->transform()->position()));
    StepFrames(2);
    const std::vector<std::string> fx = tessel::test::Played("OtherAudioSources");
    EXPECT_TRUE(std::none_of(fx.begin(), fx.end(), IsWrong));
    EXPECT_FALSE(Answer(f)->grabbed);
}

}  // namespace
