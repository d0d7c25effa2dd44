// The memory game's deal and turning on a small board: the app's card template, ten of the build's round
// pictures as the items, and a game that counts its feedback and completions instead of running the win
// flow. Also the theme pieces (card backs, the catalogue and its background).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/content.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/time/time.h"
#include "engine/ui/ui.h"
#include "games/memory/game_memory.h"
#include "games/memory/memory_assets.h"
#include "games/memory/memory_tile.h"
#include "games/memory/tile_themes.h"
#include "tests/support/engine_fixture.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using MemoryGame::GameMemory;
using MemoryGame::MemoryTile;

namespace {

/// Counts what the round reports instead of praising and completing.
class CountingMemory : public GameMemory {
  public:
    // Counts run over the whole test, across rounds, and nothing resets them. A test that plays
    // two pairs therefore expects 2 here after the second.
    int completes = 0;
    int corrects = 0;
    int incorrects = 0;
    // None of the three overrides calls its base version, so a report has no effect except its
    // count, and the finished board stays as it is until a test calls Next().
    void Complete() override { ++completes; }
    void Correct() override { ++corrects; }
    void Incorrect() override { ++incorrects; }
};

// Ten pictures are just enough for the largest round in these tests: 20 cards are 10 pairs.
const char* const kStandIns[] = {"apple", "ball", "balloon", "car",   "cupcake",
                                 "duck",  "fish", "flower",  "heart", "star"};
// Both durations are given in frames of 1/60 s: 0.4 x 60 = 24 for a turn, 0.5 x 60 = 30 for an
// exit.
constexpr int kFramesPerTurn = 24;  // 0.4 s
constexpr int kFramesPerExit = 30;  // 0.5 s

// The board is put together in code instead of being loaded from a scene. Each test starts with
// round 1 already dealt, four face-down cards, and plays it through real taps at screen positions.
class MemoryBoard : public tessel::test::EngineTest {
  protected:
    CountingMemory* game = nullptr;
    engine::Camera* camera = nullptr;
    GameObject* next = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        // Content and the resource path are set before anything below asks for a template or a
        // picture.
        content::RegisterContent();
        engine::Paths::SetResourcesPath(std::string(TESSEL_CONTENT_DIR) + "/resources");
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -10});
        camera = cam->AddComponent<engine::Camera>();

        GameObject* go = GameObject::Create("GameMemory");
        // The object stays inactive while its components are added and filled. A component added
        // to an active object wakes at once, and the game would then wake without its list, its
        // card template and its next button.
        go->SetActive(false);
        auto* list = go->AddComponent<AssetBundleAssetList>();
        for (const char* name : kStandIns) list->allDataProperties.push_back({name, name, name});
        auto* assets = go->AddComponent<MemoryGame::MemoryAssets>();
        assets->assetBundleNames = {"Math"};
        assets->allDataList = list;
        game = go->AddComponent<CountingMemory>();
        game->tile = engine::Templates::Get("Memory/Tile")->GetComponent<MemoryTile>();
        // Fractions of the visible width and height that the grid may take, not units.
        game->maze_size = {0.6f, 0.6f};
        next = GameObject::Create("Next");
        game->next = next;
        go->SetActive(true);
        StepFrames(2);
        // A fatal failure in SetUp keeps the test body from running, so the tests can index the
        // first cards without checking again.
        ASSERT_EQ(game->tiles.size(), 4u) << "the first round is dealt";
    }

    // Cards that are already destroyed read as null through their reference and are left out. The
    // raw pointers returned are good only until a step or a new deal destroys cards, so call this
    // again after either.
    std::vector<MemoryTile*> Cards() const {
        std::vector<MemoryTile*> out;
        for (const auto& t : game->tiles)
            if (MemoryTile* c = t.Get()) out.push_back(c);
        return out;
    }
    // Works for a face-down card too: turning only disables the front's renderer, and its sprite
    // stays set.
    static engine::SpritePtr Face(const MemoryTile* c) { return c->spriteRenderer->sprite; }
    /// The round's cards in pairs of the same picture.
    std::vector<std::pair<MemoryTile*, MemoryTile*>> Pairs() const {
        // Grouped by sprite address, so the order of the pairs follows the addresses and not the
        // deal. A test may rely on two pairs having different pictures, but not on which one comes
        // first.
        std::map<engine::Sprite*, std::vector<MemoryTile*>> by;
        for (MemoryTile* c : Cards()) by[Face(c).get()].push_back(c);
        std::vector<std::pair<MemoryTile*, MemoryTile*>> out;
        // Takes cards two at a time: four cards with one picture would give (0, 1) and (2, 3), and
        // an odd card left over is dropped.
        for (auto& [sprite, cards] : by)
            for (size_t i = 0; i + 1 < cards.size(); i += 2) out.emplace_back(cards[i], cards[i + 1]);
        return out;
    }
    // Goes through the camera and the pointer as a finger would, so covers and disabled colliders
    // count. The tap itself takes two frames, which the frame sums in the tests below include.
    void TapCard(const MemoryTile* c) {
        const Vector3 s = camera->WorldToScreenPoint(c->transform()->position());
        Tap({s.x, s.y});
    }
    static bool ColliderOn(const MemoryTile* c) { return c->col->enabled(); }
    // Both renderers are checked, because a card that shows both sides, or neither, is not
    // properly face down.
    static bool FaceDown(const MemoryTile* c) {
        return c->transform()->Find("Back")->GetComponent<engine::SpriteRenderer>()->enabled() &&
               !c->spriteRenderer->enabled();
    }
};

// [SECTION] The deal ----------------------------------------------------------------------------------------

struct RoundCase {
    // The grid is always full: columns x rows equals cards in each line of the table.
    int cards, columns, rows;
    bool nextShown;
};

// Cards grow by two every second round: 4 + 2 x ((k - 1) / 2) in whole numbers, at most 20. Round
// 9 gives 4 + 2 x 4 = 12. The rows are the divisor tested below and the columns the rest: 12 cards
// make 3 rows of 4. The next button goes away from round 19 on.
TEST_F(MemoryBoard, RoundsOfAVisitGrowEveryOtherRoundUpToTwentyCards) {
    const RoundCase table[] = {
        {4, 2, 2, true},  {4, 2, 2, true},  {6, 3, 2, true},  {6, 3, 2, true},   {8, 4, 2, true},
        {8, 4, 2, true},  {10, 5, 2, true}, {10, 5, 2, true}, {12, 4, 3, true},  {12, 4, 3, true},
        {14, 7, 2, true}, {14, 7, 2, true}, {16, 4, 4, true}, {16, 4, 4, true},  {18, 6, 3, true},
        {18, 6, 3, true}, {20, 5, 4, true}, {20, 5, 4, true}, {20, 5, 4, false}, {20, 5, 4, false},
    };
    for (int k = 1; k <= 20; ++k) {
        SCOPED_TRACE("round " + std::to_string(k));
        if (k > 1) {
            // SetUp has dealt round 1, so the first call here leads to round 2. The frame after it
            // lets the old cards go.
            game->Next();
            StepFrames(1);
        }
        const RoundCase& want = table[k - 1];
        EXPECT_EQ(game->currentLevel, k);
        const std::vector<MemoryTile*> cards = Cards();
        EXPECT_EQ(cards.size(), static_cast<size_t>(want.cards));
        // Distinct coordinates count the columns and rows. This compares floats exactly, so cards
        // of one column must have the very same x.
        std::set<float> xs, ys;
        for (MemoryTile* c : cards) {
            xs.insert(c->transform()->localPosition().x);
            ys.insert(c->transform()->localPosition().y);
        }
        EXPECT_EQ(static_cast<int>(xs.size()), want.columns);
        EXPECT_EQ(static_cast<int>(ys.size()), want.rows);
        EXPECT_EQ(next->activeSelf(), want.nextShown);
    }
}

// 12 has a root of about 3.46 and 3 divides it, so 3. 14 has about 3.74, where 3 fails and 2
// divides, so 2. Primes give 1, and so does 0, which keeps the result usable as a row count.
TEST(MemoryDivisor, IsTheLargestDivisorUpToTheSquareRootOrOne) {
    const std::pair<int, int> table[] = {{4, 2},  {5, 1},  {6, 2},  {7, 1},  {8, 2},  {9, 3},  {10, 2},
                                         {11, 1}, {12, 3}, {13, 1}, {14, 2}, {15, 3}, {16, 4}, {17, 1},
                                         {18, 3}, {19, 1}, {20, 4}, {3, 1},  {2, 1},  {1, 1},  {0, 1}};
    for (auto [n, d] : table) EXPECT_EQ(GameMemory::GetDivisor(n), d) << n;
}

TEST_F(MemoryBoard, ADealPairsCardsFillsDistinctCellsOfACentredGridAndFitsTheScreen) {
    // Eight calls take round 1 to round 9 with no frame in between, so this also deals over cards
    // whose removal has not been stepped yet.
    for (int k = 1; k < 9; ++k) game->Next();  // round 9: 12 cards, 4 x 3
    StepFrames(1);
    const std::vector<MemoryTile*> cards = Cards();
    ASSERT_EQ(cards.size(), 12u);

    std::set<std::pair<float, float>> cells;
    float sumX = 0, sumY = 0;
    std::set<engine::Sprite*> backs;
    for (size_t i = 0; i < cards.size(); ++i) {
        const Vector3 p = cards[i]->transform()->localPosition();
        cells.insert({p.x, p.y});
        sumX += p.x;
        sumY += p.y;
        EXPECT_NE(Face(cards[i]), nullptr);
        // The list keeps the two cards of a pair side by side, 0 with 1 and 2 with 3. Chance shows
        // in the cells they are put in, not in the order of the list.
        if (i % 2 == 1) {
            EXPECT_EQ(Face(cards[i]), Face(cards[i - 1])) << "cards " << i - 1 << " and " << i;
        }
        backs.insert(cards[i]->GetComponent<RandomSpriteChanger>()->spriteBG->sprite.get());
    }
    EXPECT_EQ(cells.size(), 12u) << "every card in its own cell";
    EXPECT_NEAR(sumX, 0, 1e-3f) << "centred";
    EXPECT_NEAR(sumY, 0, 1e-3f);
    // Cells are 3 units apart around zero: column c of four sits at (c - 1.5) x 3. These values
    // are exact as floats, so looking them up in a set works.
    const std::set<float> columns{-4.5f, -1.5f, 1.5f, 4.5f};
    for (const auto& [x, y] : cells) EXPECT_TRUE(columns.count(x)) << x;
    ASSERT_EQ(backs.size(), 1u) << "one back design for the round";
    EXPECT_NE(*backs.begin(), nullptr);

    const engine::Rect visible = camera->VisibleWorldRect();
    // Four columns and three rows of 3 units make 12 x 9. The smaller of the two ratios is used
    // for both axes, so the cards keep their shape and neither side goes over its fraction.
    const float fit = std::min(0.6f * visible.width / 12, 0.6f * visible.height / 9);
    EXPECT_NEAR(game->transform()->localScale().x, fit, 1e-4f);
    EXPECT_NEAR(game->transform()->localScale().y, fit, 1e-4f);
    EXPECT_FLOAT_EQ(game->debug_rect.width, 12);
    EXPECT_FLOAT_EQ(game->debug_rect.height, 9);
}

TEST_F(MemoryBoard, TheDKeyRefitsTheGridToTheCurrentFraction) {
    const engine::Rect visible = camera->VisibleWorldRect();
    // Changing the fraction alone does nothing to the dealt grid; the key press below applies it.
    // The two values differ so that mixing up width and height would show.
    game->maze_size = {0.3f, 0.2f};
    engine::Input::QueueKeyDown(engine::KeyCode::D);
    StepFrames(1);
    engine::Input::QueueKeyUp(engine::KeyCode::D);
    StepFrames(1);
    // Round 1 is a 2 x 2 grid, so at 3 units a cell it is 6 units each way.
    const float fit = std::min(0.3f * visible.width / 6, 0.2f * visible.height / 6);
    EXPECT_NEAR(game->transform()->localScale().x, fit, 1e-4f);
    // The region keeps both fractions of the screen, even though the scale follows only the
    // tighter one.
    EXPECT_NEAR(game->_game_region.width, 0.3f * visible.width, 1e-3f);
    EXPECT_NEAR(game->_game_region.height, 0.2f * visible.height, 1e-3f);
}

// [SECTION] Turning -----------------------------------------------------------------------------------------

TEST_F(MemoryBoard, APairLeavesAndTheRoundCompletesOnlyAfterTheLastCardsExit) {
    // The first pair checks that its exit does not end the round, the second that the end waits
    // for the exit. Waiting two turns' worth of frames is not needed, since the two reveals
    // overlap.
    const auto pairs = Pairs();
    ASSERT_EQ(pairs.size(), 2u);
    TapCard(pairs[0].first);
    TapCard(pairs[0].second);
    StepFrames(kFramesPerTurn);
    EXPECT_EQ(game->corrects, 1);
    // A compared card must not stay in the waiting slot, or the next card turned would be compared
    // with one that is leaving.
    EXPECT_EQ(game->firstOpenTile.Get(), nullptr);
    StepFrames(kFramesPerExit + 1);
    EXPECT_EQ(Cards().size(), 2u) << "the pair left";
    EXPECT_EQ(game->completes, 0);

    TapCard(pairs[1].first);
    TapCard(pairs[1].second);
    while (game->corrects < 2) StepFrames(1);
    // The exit is timed from the frame in which the match was reported. The limit of 60 frames,
    // twice the exit, ends the loop when no completion comes.
    const int matched = engine::Time::frameCount();
    while (game->completes == 0 && engine::Time::frameCount() < matched + 60) {
        // The list must still hold the leaving cards while their exit plays; it is empty only once
        // the round completes.
        EXPECT_FALSE(game->tiles.empty());
        StepFrames(1);
    }
    EXPECT_EQ(game->completes, 1);
    EXPECT_NEAR(engine::Time::frameCount() - matched, kFramesPerExit, 1) << "after the exit clip";
    EXPECT_TRUE(game->tiles.empty());
}

TEST_F(MemoryBoard, AMismatchTurnsBothBackAndEachColliderReturnsWhenItsTurnEnds) {
    // The first cards of two different pairs never match, because Pairs() groups by picture.
    const auto pairs = Pairs();
    MemoryTile* a = pairs[0].first;
    MemoryTile* b = pairs[1].first;
    TapCard(a);
    // The gap lets the first card finish well before the second, which gives the moment checked
    // below: one card waits face up while the other is still turning.
    StepFrames(8);
    TapCard(b);
    while (game->firstOpenTile.Get() != a) StepFrames(1);
    // A waiting card cannot be pressed, so it cannot be compared with itself.
    EXPECT_FALSE(ColliderOn(a)) << "face up and waiting";
    EXPECT_TRUE(ColliderOn(b)) << "still turning";

    while (game->incorrects == 0) StepFrames(1);
    EXPECT_EQ(game->corrects, 0);
    EXPECT_EQ(game->firstOpenTile.Get(), nullptr);
    // Turning back takes as long as a reveal. After 22 of the 24 frames the colliders are still
    // off, and three frames later, at 25, they are on.
    StepFrames(kFramesPerTurn - 2);
    EXPECT_FALSE(ColliderOn(a)) << "turning back";
    EXPECT_FALSE(ColliderOn(b));
    StepFrames(3);
    EXPECT_TRUE(ColliderOn(a));
    EXPECT_TRUE(ColliderOn(b));
    EXPECT_TRUE(FaceDown(a));
    EXPECT_TRUE(FaceDown(b));
    EXPECT_EQ(Cards().size(), 4u) << "a mismatch takes nothing away";
}

TEST_F(MemoryBoard, ThreeQuickRevealsLeaveTheThirdWaiting) {
    // The taps start two frames apart, so all three cards are turning at once. The first two to
    // finish are compared and free the slot. The third has the same picture as the first, yet it
    // must wait, as the first is already turning back.
    const auto pairs = Pairs();
    TapCard(pairs[0].first);
    TapCard(pairs[1].first);
    TapCard(pairs[0].second);
    StepFrames(kFramesPerTurn + 2);
    EXPECT_EQ(game->incorrects, 1) << "the first two were compared";
    EXPECT_EQ(game->corrects, 0);
    EXPECT_EQ(game->firstOpenTile.Get(), pairs[0].second) << "the third waits for its pair";
}

TEST_F(MemoryBoard, ASecondPressDuringARevealStartsItOver) {
    MemoryTile* a = Cards()[0];
    TapCard(a);
    StepFrames(4);  // 0.1 s in: the card is half as wide, its centre still under the finger
    TapCard(a);     // pressed 6 frames after the first press
    // 26 frames after the first press but only 20 after the second: long enough for the first
    // reveal, too short for the one that started over. Six more frames bring the second to 26.
    StepFrames(kFramesPerTurn - 6 - 2 + 2);
    EXPECT_EQ(game->firstOpenTile.Get(), nullptr) << "the first reveal would have ended by now";
    // Unlike a waiting card, one being revealed keeps its collider on, and this is what lets the
    // second press reach it.
    EXPECT_TRUE(ColliderOn(a));
    StepFrames(6);
    EXPECT_EQ(game->firstOpenTile.Get(), a);
}

TEST_F(MemoryBoard, APressOverTheInterfaceTurnsNothing) {
    MemoryTile* a = Cards()[0];
    GameObject* canvas = engine::CreateUIObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    GameObject* cover = engine::CreateUIObject("Cover", canvas->transform());
    auto* rect = static_cast<engine::RectTransform*>(cover->transform());
    // Anchors at the corners with no extra size stretch the image over the whole canvas, so it
    // covers the card wherever that lies.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    cover->AddComponent<engine::Image>();
    StepFrames(1);
    TapCard(a);
    StepFrames(kFramesPerTurn + 2);
    EXPECT_EQ(game->firstOpenTile.Get(), nullptr);
    EXPECT_TRUE(FaceDown(a));

    // The control: the same tap works once the cover is off, so it was the cover that stopped it
    // and not a missed position.
    cover->SetActive(false);
    TapCard(a);
    StepFrames(kFramesPerTurn + 2);
    EXPECT_EQ(game->firstOpenTile.Get(), a) << "without the cover the same press turns it";
}

TEST_F(MemoryBoard, CardsShowingTheSameSpriteAllMatch) {
    const std::vector<MemoryTile*> cards = Cards();
    // Cards 0 and 2 were dealt as different pairs. Giving all four one sprite shows that the
    // comparison goes by the picture shown and not by how the cards were dealt.
    for (MemoryTile* c : cards) c->spriteRenderer->sprite = Face(cards[0]);
    TapCard(cards[0]);
    TapCard(cards[2]);
    StepFrames(kFramesPerTurn + kFramesPerExit + 2);
    EXPECT_EQ(game->corrects, 1);
    TapCard(cards[1]);
    TapCard(cards[3]);
    StepFrames(kFramesPerTurn + kFramesPerExit + 2);
    EXPECT_EQ(game->corrects, 2);
    EXPECT_EQ(game->incorrects, 0);
    EXPECT_EQ(game->completes, 1);
}

TEST_F(MemoryBoard, NextMidRoundDestroysEveryCardAndLeavesNoneWaiting) {
    // References are kept instead of pointers, because they read as null once a card is destroyed,
    // which is what the test asks below.
    const std::vector<engine::Ref<MemoryTile>> old(game->tiles.begin(), game->tiles.end());
    TapCard(old[0].Get());
    StepFrames(kFramesPerTurn + 2);
    ASSERT_EQ(game->firstOpenTile.Get(), old[0].Get());

    game->Next();
    // The slot is cleared in the call itself, while the old cards are gone only after the next
    // frame.
    EXPECT_EQ(game->firstOpenTile.Get(), nullptr);
    StepFrames(1);
    for (const auto& card : old) EXPECT_EQ(card.Get(), nullptr) << "destroyed";
    const std::vector<MemoryTile*> fresh = Cards();
    ASSERT_EQ(fresh.size(), 4u);
    TapCard(fresh[0]);
    StepFrames(kFramesPerTurn + 2);
    // Had the old card stayed in the slot, this reveal would have been compared with it and one of
    // the two counts would be 1.
    EXPECT_EQ(game->firstOpenTile.Get(), fresh[0]) << "the first reveal of the new round waits";
    EXPECT_EQ(game->corrects + game->incorrects, 0);
}

TEST_F(MemoryBoard, WithoutPicturesNoRoundIsDealt) {
    // Emptied after round 1 was dealt, so the test also shows that the old cards go although no
    // new ones come.
    game->_assets->allDataList->allDataProperties.clear();
    game->Next();
    StepFrames(1);
    EXPECT_TRUE(Cards().empty());
    EXPECT_TRUE(log.Contains("Error::GameMemory::NewGame:: no card pictures; no round dealt"));
}

// [SECTION] The theme pieces
// ---------------------------------------------------------------------------------

class MemoryThemes : public tessel::test::EngineTest {
  protected:
    // Each call makes a new sprite, and sprites are compared by pointer here, so two pictures with
    // the same name are still different.
    static engine::SpritePtr Picture(const std::string& name) {
        auto s = engine::Sprite::Create(std::make_shared<engine::Texture2D>(4, 4, name));
        s->name = name;
        return s;
    }
};

TEST_F(MemoryThemes, ACardBackTakesItsDesignModuloTheDesignsThereAre) {
    GameObject* go = GameObject::Create("Back");
    auto* renderer = go->AddComponent<engine::SpriteRenderer>();
    const engine::SpritePtr own = Picture("own");
    renderer->sprite = own;
    auto* changer = go->AddComponent<RandomSpriteChanger>();
    changer->spriteBG = renderer;
    // With no designs there is nothing to take the modulo by, so this case must leave before it.
    changer->ScratchCardSurfaceBG(5);
    EXPECT_EQ(renderer->sprite, own) << "no designs: the back keeps its picture";
    EXPECT_TRUE(log.Contains("its calling-------------------"));

    changer->Sprites = {Picture("a"), Picture("b"), Picture("c")};
    // Number asked for and design shown, of three: 5 % 3 = 2 and 7 % 3 = 1.
    const std::pair<int, int> table[] = {{0, 0}, {2, 2}, {5, 2}, {7, 1}};
    for (auto [x, shown] : table) {
        changer->ScratchCardSurfaceBG(x);
        EXPECT_EQ(renderer->sprite, changer->Sprites[static_cast<size_t>(shown)]) << x;
    }
}

TEST_F(MemoryThemes, TheCatalogueStaysForTheRunAndALaterCopyRemovesItself) {
    GameObject* first = GameObject::Create("AssetManager");
    auto* catalogue = first->AddComponent<AssetManager>();
    // Set as soon as the component is added, with no frame stepped.
    EXPECT_EQ(AssetManager::Instance->Get(), catalogue);
    EXPECT_TRUE(log.Contains("I am ON!!"));
    GameObject* second = GameObject::Create("AssetManager");
    second->AddComponent<AssetManager>();
    StepFrames(1);
    // Only the later component is removed; its object stays, and the first catalogue remains the
    // instance.
    EXPECT_EQ(second->GetComponent<AssetManager>(), nullptr);
    EXPECT_EQ(AssetManager::Instance->Get(), catalogue);
    EXPECT_EQ(first->sceneName(), engine::SceneManager::DontDestroyOnLoadScene().name);

    catalogue->assets = {{"Apple", "apple", nullptr, Picture("apple")},
                         {"Ball", "ball", nullptr, Picture("ball")}};
    // The name is looked up in the first field, not in the lower-case second one. The result
    // points into the list itself, so it lasts only as long as the list is not changed.
    EXPECT_EQ(catalogue->AssetFromAssetList("Ball"), &catalogue->assets[1]);
    EXPECT_EQ(catalogue->AssetFromAssetList("ball"), nullptr) << "exact names only";
    EXPECT_EQ(AssetManager::SpriteListFromAssetList(catalogue->assets),
              (std::vector<engine::SpritePtr>{catalogue->assets[0].sprite, catalogue->assets[1].sprite}));
    EXPECT_EQ(catalogue->GetRandomMemoryTile(), nullptr) << "an empty list gives none";
}

struct WallpaperCase {
    const char* name;
    bool catalogue;
    // Indices into the catalogue's two wallpapers and two styles, so 0 and 1 are valid. They are
    // checked separately, and either one can be out of range.
    int bgIndex, palleteIndex;
    bool changes;
};

class ColorTestWallpaper : public MemoryThemes, public ::testing::WithParamInterface<WallpaperCase> {};

TEST_P(ColorTestWallpaper, ShowsTheCataloguesWallpaperInItsStyleOrLeavesBothImages) {
    const WallpaperCase& c = GetParam();
    const std::vector<engine::SpritePtr> walls{Picture("w0"), Picture("w1")};
    const ColorStyle style0{{0.9f, 0.9f, 0.8f, 1}, {0.5f, 0.4f, 0.1f, 1}};
    const ColorStyle style1{{0.8f, 0.9f, 1, 1}, {0.1f, 0.3f, 0.6f, 1}};
    if (c.catalogue) {
        auto* catalogue = GameObject::Create("AssetManager")->AddComponent<AssetManager>();
        catalogue->wallpaperVariants = walls;
        catalogue->colorStyles = {style0, style1};
    }
    GameObject* go = engine::CreateUIObject("Background");
    auto* back = go->AddComponent<engine::Image>();
    auto* front = engine::CreateUIObject("Wallpaper", go->transform())->AddComponent<engine::Image>();
    const engine::SpritePtr before = Picture("before");
    front->sprite = before;
    const engine::Color grey{0.5f, 0.5f, 0.5f, 1};
    // A grey that is in neither style, so a colour that was changed can be told from one that was
    // left.
    front->color = back->color = grey;
    auto* test = go->AddComponent<ColorTest>();
    test->foreground = front;
    test->background = back;
    test->bgIndex = c.bgIndex;
    test->palleteIndex = c.palleteIndex;
    StepFrames(1);  // its start step updates the wallpaper
    if (c.changes) {
        EXPECT_EQ(front->sprite, walls[static_cast<size_t>(c.bgIndex)]);
        // The one case that changes anything uses style 1: the darker colour goes to the wallpaper
        // in front, the lighter one behind it.
        EXPECT_EQ(front->color, style1.darker);
        EXPECT_EQ(back->color, style1.lighter);
    } else {
        // Both indices must be checked before anything is written. Wallpaper 2 of two comes with a
        // valid style and style -1 with a valid wallpaper, and neither may leave a half-changed
        // background.
        EXPECT_EQ(front->sprite, before);
        EXPECT_EQ(front->color, grey);
        EXPECT_EQ(back->color, grey);
        EXPECT_TRUE(log.Contains("Error::ColorTest::UpdateWallpaper::"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ColorTestWallpaper,
                         ::testing::Values(WallpaperCase{"InRange", true, 1, 1, true},
                                           WallpaperCase{"NoCatalogue", false, 0, 0, false},
                                           WallpaperCase{"WallpaperOutside", true, 2, 1, false},
                                           WallpaperCase{"StyleOutside", true, 0, -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
