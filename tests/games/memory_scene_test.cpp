// The memory game in its real scene, opened from the menu: the first deal and the sky around it, a round
// played to the end and what it saves, the owl's blink, the back button, and the theme catalogue that
// outlives the scene.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "framework/ambient/delay_animation.h"
#include "framework/ambient/eye_blinkss.h"
#include "framework/ambient/parallax_ugui.h"
#include "framework/ambient/rotation.h"
#include "games/memory/game_memory.h"
#include "games/memory/tile_themes.h"
#include "progress/profile/game_records.h"
#include "progress/profile/profile_manager.h"
#include "tests/support/activity_fixture.h"
#include "tests/support/saved_records.h"

using engine::GameObject;
using MemoryGame::GameMemory;
using MemoryGame::MemoryTile;

namespace {

// Plays the memory scene by tapping its cards and compares the live objects and the saved files
// with values read beforehand. Tests call Open first, which launches the app, visits the scene and
// requires four dealt cards. Game and Cards search the scene again at each call, because rounds
// and visits replace what they find. ClearBoard wins a round, and the waits after it let the popup
// close and the next deal arrive.
class MemoryScene : public tessel::test::ActivityTest {
  protected:
    static Norv::Tessel::Profile::ProfileManager& Profiles() {
        return *(*Norv::Tessel::Profile::ProfileManager::instance).Get();
    }
    static GameMemory* Game() { return engine::FindObjectOfType<GameMemory>(); }
    // Cards that have gone leave empty references in `tiles`. They are skipped, so an empty result
    // means a cleared board, or no game at all.
    static std::vector<MemoryTile*> Cards() {
        std::vector<MemoryTile*> out;
        if (GameMemory* g = Game())
            for (const auto& t : g->tiles)
                if (MemoryTile* c = t.Get()) out.push_back(c);
        return out;
    }
    /// Opens the game as its bubble does and waits for the first deal.
    void Open() {
        Launch();
        Visit("GameMemory", 2.0);
        ASSERT_NE(Game(), nullptr);
        ASSERT_EQ(Cards().size(), 4u) << "the first round is dealt";
    }
    /// Turns the round's cards pair by pair until none is left.
    void ClearBoard() {
        // The two cards of a pair share one sprite object, so grouping by its address finds the
        // pairs without turning a card. The sprite is set even while the card is face down.
        std::map<engine::Sprite*, std::vector<MemoryTile*>> byPicture;
        for (MemoryTile* c : Cards()) byPicture[c->spriteRenderer->sprite.get()].push_back(c);
        // Steps two cards at a time, so four cards with the same picture would count as two pairs,
        // and a single card left over is not tapped.
        for (auto& [picture, cards] : byPicture)
            for (size_t i = 0; i + 1 < cards.size(); i += 2) {
                TapObject(cards[i]->gameObject());
                TapObject(cards[i + 1]->gameObject());
                // Gives the pair time to be matched and removed before the next card is tapped.
                StepSeconds(1.0);
            }
    }
    int SavedCoins() { return tessel::test::SavedCoins(dataPath()); }
    // Reads the file and not the profile in memory, so the tests show that a win was really
    // written.
    int SavedScore() {
        return tessel::test::SavedScore<Norv::Tessel::Profile::Memory>(dataPath(), "/memory.dat");
    }
};

TEST_F(MemoryScene, TheFirstDealLiesFaceDownUnderADriftingSky) {
    Open();
    const std::vector<MemoryTile*> cards = Cards();
    engine::Sprite* back = nullptr;
    for (MemoryTile* c : cards) {
        SCOPED_TRACE(c->GetInstanceID());
        // The picture is already assigned while its renderer is off: turning a card shows the
        // sprite and does not choose it.
        ASSERT_NE(c->spriteRenderer->sprite, nullptr) << "a picture of the items";
        EXPECT_FALSE(c->spriteRenderer->enabled()) << "face down";
        engine::Sprite* mine = c->GetComponent<RandomSpriteChanger>()->spriteBG->sprite.get();
        EXPECT_NE(mine, nullptr);
        // Compares with the previous card's back, so one differing design fails; the first card
        // has nothing to be compared with.
        if (back) {
            EXPECT_EQ(mine, back) << "one back design";
        }
        back = mine;
        EXPECT_NE(engine::ScreenCenterOf(c->gameObject()), std::nullopt) << "on screen";
    }
    EXPECT_TRUE(Game()->next->activeSelf());

    // Clouds and birds start on entering; the sun turns; the hills scroll.
    const std::vector<CloudMovement*> clouds = engine::FindObjectsOfType<CloudMovement>();
    const std::vector<BirdMovement*> birds = engine::FindObjectsOfType<BirdMovement>();
    ASSERT_FALSE(clouds.empty());
    ASSERT_FALSE(birds.empty());
    for (DelayAnimation* d : std::vector<DelayAnimation*>{clouds.begin(), clouds.end()}) {
        EXPECT_TRUE(d->anim->enabled());
        const engine::AnimatorStateInfo state = d->anim->GetCurrentAnimatorStateInfo(0);
        EXPECT_TRUE(state.IsName("FloatingRight") || state.IsName("FloatingLeft")) << state.name;
    }
    // The positions and the angle are read before a second passes and must differ afterwards,
    // which shows real movement and not just a running animator.
    const float x = clouds[0]->transform()->localPosition().x;
    auto* sun = engine::FindObjectOfType<WheelsRotation>();
    ASSERT_NE(sun, nullptr);
    const float turned = sun->transform()->eulerAngles().z;
    auto* hills = engine::FindObjectOfType<ParallaxUGUI>();
    ASSERT_NE(hills, nullptr);
    ASSERT_FALSE(hills->Layers.empty());
    const float hill = hills->Layers[0].ObjectsInLayer[0]->transform()->localPosition().x;
    StepSeconds(1.0);
    EXPECT_NE(clouds[0]->transform()->localPosition().x, x) << "the cloud drifts";
    EXPECT_NE(sun->transform()->eulerAngles().z, turned);
    EXPECT_NE(hills->Layers[0].ObjectsInLayer[0]->transform()->localPosition().x, hill);
}

TEST_F(MemoryScene, AClearedBoardSavesFiveCoinsAndFivePointsAndTheNextRoundFollows) {
    Open();
    // Taken before the win, as the profile may already hold coins and points. The expected values
    // are these plus 5 a round.
    const int coins = Profiles().profile.coins;
    const int score = Profiles().memory.score;
    ClearBoard();
    EXPECT_TRUE(Cards().empty());
    // Checked before the popup has closed, so the saving belongs to the win and not to the next
    // deal.
    EXPECT_EQ(SavedCoins(), coins + 5);
    EXPECT_EQ(SavedScore(), score + 5);
    StepSeconds(5.0);  // the win popup closes and deals again
    // Rounds one and two have four cards each and the third has six, so two boards must be cleared
    // to see the growth.
    EXPECT_EQ(Game()->currentLevel, 2);
    EXPECT_EQ(Cards().size(), 4u);
    ClearBoard();
    StepSeconds(5.0);
    EXPECT_EQ(Cards().size(), 6u) << "the third round has two cards more";
    EXPECT_EQ(SavedCoins(), coins + 10);
}

TEST_F(MemoryScene, TheOwlClosesItsEyesForASecondWhenTapped) {
    Open();
    auto* owl = engine::FindObjectOfType<EyeBlinkss>();
    ASSERT_NE(owl, nullptr);
    TapObject(owl->gameObject());
    // Closing the eyes takes two changes together: the closed-eye object is shown and the open
    // eye's animator stops. Both must be undone afterwards.
    EXPECT_TRUE(owl->isPlaying);
    EXPECT_TRUE(owl->eyeCloseAnimator1->gameObject()->activeSelf());
    EXPECT_FALSE(owl->eyeAnimator1->enabled());
    // Just past the one second the eyes stay shut.
    StepSeconds(1.1);
    EXPECT_FALSE(owl->isPlaying);
    EXPECT_FALSE(owl->eyeCloseAnimator1->gameObject()->activeSelf());
    EXPECT_TRUE(owl->eyeAnimator1->enabled());
}

TEST_F(MemoryScene, TheBackButtonGoesHomeAndTheCatalogueStaysForTheNextVisit) {
    Open();
    // The address is kept to tell later whether the same object survived, and not merely an equal
    // one.
    AssetManager* catalogue = AssetManager::Instance->Get();
    ASSERT_NE(catalogue, nullptr);
    EXPECT_FALSE(catalogue->wallpaperVariants.empty());
    const ColorTest* header = engine::FindObjectOfType<ColorTest>();
    ASSERT_NE(header, nullptr);
    // The header takes its picture from the catalogue by its own index, so a lost catalogue would
    // leave it without a source.
    EXPECT_EQ(header->foreground->sprite, catalogue->wallpaperVariants[static_cast<size_t>(header->bgIndex)]);

    TapObject("Canvas/BackButton");
    StepSeconds(1.5);
    ASSERT_EQ(Active(), "MainScene");
    EXPECT_EQ(AssetManager::Instance->Get(), catalogue) << "kept across the load";

    // The scene brings its own catalogue each time it loads. The second one has to give way, or
    // the count would be two and the instance might change.
    Visit("GameMemory", 2.0);
    EXPECT_EQ(engine::FindObjectsOfType<AssetManager>().size(), 1u)
        << "the second visit's copy removed itself";
    EXPECT_EQ(AssetManager::Instance->Get(), catalogue);
    EXPECT_EQ(Cards().size(), 4u) << "a new visit starts again at the first round";
}

}  // namespace
