// Scratch to reveal "ActivityScratch" on the fixed clock: the mask is set to a known erased fraction
// (a brush that erases nothing keeps it there) and the finger presses the card, so each case reads an
// exact measure. Also the brush stamps, the arrows, reset, the keys, the sound and the aspect table.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "activities/scratch/erase_progress.h"
#include "activities/scratch/scratch_card.h"
#include "activities/scratch/scratch_card_manager.h"
#include "activities/scratch/scratching_activity_manager.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/render/render.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "tests/support/activity_fixture.h"

namespace {

using engine::Vector2;
using tessel::test::ScreenPointOf;

constexpr const char* kScene = "ActivityScratch";

// The erased share lives in the mask texture, so the helpers write it directly and let a press
// trigger the measuring. That gives exact fractions that strokes of a soft brush could not.
class ScratchScene : public tessel::test::ActivityTest {
  protected:
    void SetUp() override {
        ActivityTest::SetUp();
        Launch();
    }
    void Open() {
        Visit(kScene);
        // The arrows appear 0.5 s after a picture is loaded.
        StepSeconds(0.6);  // the arrows show
    }

    static ScratchingActivityManager& M() { return *engine::FindObjectOfType<ScratchingActivityManager>(); }
    static ScratchCard& Card() { return *engine::FindObjectOfType<ScratchCard>(); }
    static EraseProgress& Progress() { return *engine::FindObjectOfType<EraseProgress>(); }
    static Vector2 CardPoint() { return ScreenPointOf("ScratchCanvas/CardArea/Card"); }

    /// The brush from now on: an opaque square of `size` image pixels, or one that erases nothing.
    static void UseBrush(int size, uint8_t alpha) {
        // White with the given alpha; the alpha decides whether a stamp erases, so 0 lets the
        // finger press without changing the mask.
        auto brush = std::make_shared<engine::Texture2D>(size, size, "test brush");
        brush->SetPixels32(
            std::vector<engine::Color32>(static_cast<size_t>(size) * size, {255, 255, 255, alpha}));
        Card().Eraser->SetMainTexture(brush);
    }
    /// Every mask pixel erased by `value` / 255.
    static void FillMask(uint8_t value) {
        // Changes the pixels behind the card's back: the measured progress stays as it was until a
        // frame with the finger down.
        auto& px = Card().renderTexture->MutablePixels();
        std::fill(px.begin(), px.end(), engine::Color32{value, value, value, value});
        Card().renderTexture->Apply();
    }
    static int ErasedPixels() {
        const auto& px = Card().renderTexture->GetPixels32();
        // Any red above 0 counts, so the faint rim of a soft stamp is included as well as its full
        // centre.
        return static_cast<int>(
            std::count_if(px.begin(), px.end(), [](engine::Color32 c) { return c.r > 0; }));
    }
    static bool Revealed() {
        // Reads the saved flag of the current picture; a missing key reads as 0 and so as not
        // revealed.
        return engine::PlayerPrefs::GetInt(ScratchingActivityManager::KeyOf(
                   M().ScratchingImages[static_cast<size_t>(*ScratchingActivityManager::ImageIndex)])) == 1;
    }
    static bool SurfaceShows() { return Card().Surface.Get()->gameObject()->activeSelf(); }
    static bool Interactable(const engine::Ref<engine::Button>& b) { return b.Get()->interactable; }
    /// A mask erased by `value` / 255, measured by a press that erases nothing more.
    void PressAt(uint8_t value) {
        // The brush is disarmed before the press, as its stamp would otherwise add to the fraction
        // just filled in. The finger stays down on return, so the caller has to release it.
        UseBrush(2, 0);
        FillMask(value);
        Press(CardPoint());
    }
};

TEST_F(ScratchScene, OpensOnTheFirstPictureCoveredWithTheMaskAtHalfTheCardsSize) {
    Open();
    ASSERT_EQ(Active(), kScene);
    EXPECT_GE(M().ScratchingImages.size(), 6u);
    EXPECT_EQ(M().Buffer1.Get()->texture, M().ScratchingImages[0]);
    EXPECT_TRUE(SurfaceShows());
    EXPECT_EQ(Card().RenderTextureQuality, ScratchCard::Quality::Medium);
    ASSERT_NE(Card().renderTexture, nullptr);
    // Medium halves each side, and an odd size is rounded down by the cast.
    EXPECT_EQ(Card().renderTexture->width(), static_cast<int>(Card().imageSize.x / 2));
    EXPECT_EQ(Card().renderTexture->height(), static_cast<int>(Card().imageSize.y / 2));
    EXPECT_EQ(ErasedPixels(), 0) << "cleared at the first render";
    // The surface and the progress measure must share the very texture that is stamped. If one
    // kept another texture, the picture would open without being measured, or the reverse.
    EXPECT_EQ(Card().ScratchSurface->GetTexture("_MaskTex"), Card().renderTexture);
    EXPECT_EQ(Card().Progress->GetTexture("_MainTex"), Card().renderTexture);
}

// The two fills lie on either side of the limit: 150 / 255 is 0.588 and 156 / 255 is 0.612.
TEST_F(ScratchScene, ThresholdAndLiftRevealOnlyPastSixtyPercentOneSecondAfterTheFingerLeaves) {
    Open();
    // 59 %: nothing, however long the card rests.
    PressAt(150);
    Release(CardPoint());
    StepSeconds(2);
    EXPECT_FALSE(M().hasReachedThreshold);
    EXPECT_FALSE(Revealed());
    EXPECT_TRUE(SurfaceShows());

    // 61 %: revealed 1 s after the lift, not sooner.
    PressAt(156);
    // The flag rises while the finger is still down; the reveal itself waits for the lift.
    EXPECT_TRUE(M().hasReachedThreshold);
    Release(CardPoint());
    // 0.9 s and then 0.2 s more bracket the 1 s delay without depending on the exact frame.
    StepSeconds(0.9);
    EXPECT_FALSE(Revealed());
    StepSeconds(0.2);
    EXPECT_TRUE(Revealed());
    EXPECT_FALSE(SurfaceShows());
    EXPECT_FALSE(Card().allowInput);
}

TEST_F(ScratchScene, HoldingPastTheThresholdDelaysTheReveal) {
    Open();
    PressAt(156);
    // Three times the delay: if the second ran from crossing the limit instead of from the lift,
    // the picture would be revealed by now.
    StepSeconds(3);  // still held
    EXPECT_FALSE(Revealed());
    Release(CardPoint());
    StepSeconds(0.9);
    EXPECT_FALSE(Revealed());
    StepSeconds(0.2);
    EXPECT_TRUE(Revealed());
}

TEST_F(ScratchScene, TheWholeSurfaceGoneRevealsAtOnceWhileHeld) {
    Open();
    PressAt(255);
    // A full mask completes in the frame of the press, with neither a lift nor the one-second
    // wait.
    EXPECT_TRUE(Progress().isCompleted);
    EXPECT_TRUE(Revealed());
    EXPECT_FALSE(SurfaceShows());
}

TEST_F(ScratchScene, TheMeasureIsEightBitsAndOnlyAboveSixPointZeroCounts) {
    Open();
    struct Case {
        uint8_t value;
        bool threshold, completed;
    };
    // The values sit at the edges: 153 / 255 is exactly 0.6 and doesn't count, 154 / 255 is 0.604
    // and does. 254 / 255 is 0.996 and still not complete; only 255 is.
    for (const Case c :
         {Case{153, false, false}, Case{154, true, false}, Case{254, true, false}, Case{255, true, true}}) {
        SCOPED_TRACE(c.value);
        M().Reset(true);
        StepFrames(1);  // the mask is cleared
        PressAt(c.value);
        EXPECT_FLOAT_EQ(Progress().currentProgress, static_cast<float>(c.value) / 255.0f);
        // Completion skips the threshold flag, so at 255 it is expected to stay false.
        EXPECT_EQ(M().hasReachedThreshold, c.threshold && !c.completed);
        EXPECT_EQ(Progress().isCompleted, c.completed);
        Release(CardPoint());
        // Set back by hand so that the next round starts below the threshold and with input on,
        // which a reveal turns off.
        M().hasReachedThreshold = false;
        Card().allowInput = true;
    }
}

TEST_F(ScratchScene, ProgressIsMeasuredOnlyInFramesWithTheFingerDown) {
    Open();
    UseBrush(2, 0);
    FillMask(200);
    StepSeconds(0.5);
    // The mask is already 78 % erased, yet the measure still reads 0 because no finger was down.
    EXPECT_FLOAT_EQ(Progress().currentProgress, 0) << "no finger, no measure";
    Press(CardPoint());
    EXPECT_FLOAT_EQ(Progress().currentProgress, 200 / 255.0f);
}

TEST_F(ScratchScene, ATapStampsOneHoleWithTheSoftBrush) {
    Open();
    Tap(CardPoint());
    const int erased = ErasedPixels();
    // The brush is 96 image pixels wide: 48 mask pixels at Medium, a soft disc inside that square.
    EXPECT_GT(erased, 200);
    // 48 * 48 is 2304, the whole square of the brush; a larger count would mean more than one
    // stamp or a wrong scale.
    EXPECT_LE(erased, 48 * 48);
    Tap(CardPoint());
    EXPECT_EQ(ErasedPixels(), erased) << "a second tap on the same place erases the same hole";
}

TEST_F(ScratchScene, ASegmentStampsFloorOfItsLengthDividedByTheDivisorAtEvenSteps) {
    Open();
    UseBrush(2, 255);  // one mask pixel per stamp at Medium
    // Keeps the card's own input from overwriting the segment that is set by hand below.
    Card().allowInput = false;
    struct Case {
        float length;
        int stamps;
    };
    // The effective divisor is 2: 1.5 / 2 gives 0 stamps, 7.9 / 2 is 3.95 and gives 3, 41 / 2 is
    // 20.5 and gives 20.
    for (const Case c : {Case{1.5f, 0}, Case{7.9f, 3}, Case{20.0f, 10}, Case{41.0f, 20}}) {
        SCOPED_TRACE(c.length);
        M().Reset(false);
        StepFrames(1);
        ASSERT_EQ(ErasedPixels(), 0) << "cleared after a reset";
        // Odd coordinates fall in the middle of a mask pixel after halving: 101 / 2 is 50.5,
        // column 50, and 81 / 2 is 40.5, the row 40 checked below.
        const Vector2 start{101, 81};
        Card().eraseStartPosition = start;
        Card().eraseEndPosition = start + Vector2{c.length, 0};
        // Raised for a single frame, so the segment is stamped once.
        Card().isScratching = true;
        StepFrames(1);
        Card().isScratching = false;
        std::set<int> expected;
        // The steps start at the segment's start and stop before its end. For 7.9 with 3 stamps
        // they are 101, 103.6 and 106.3, which halve to columns 50, 51 and 53. With 0 stamps the
        // loop never runs, so nothing is divided by 0.
        for (int k = 0; k < c.stamps; ++k)
            expected.insert(static_cast<int>((start.x + c.length * static_cast<float>(k) / c.stamps) / 2));
        std::set<int> got;
        const auto& px = Card().renderTexture->GetPixels32();
        const int w = Card().renderTexture->width();
        for (size_t i = 0; i < px.size(); ++i)
            if (px[i].r) {
                // Pixels are stored row by row: the index divided by the width is the row, the
                // remainder the column.
                EXPECT_EQ(static_cast<int>(i) / w, 40) << "on the segment's row";
                got.insert(static_cast<int>(i) % w);
            }
        EXPECT_EQ(got, expected);
    }
}

TEST_F(ScratchScene, ConsecutiveSegmentsShareTheirPoints) {
    Open();
    const Vector2 p = CardPoint();
    Press(p);
    // Copied, as the next move overwrites erasePosition.
    const Vector2 first = Card().erasePosition;
    EXPECT_EQ(Card().eraseStartPosition, first);
    EXPECT_EQ(Card().eraseEndPosition, first) << "a press stamps a single point";
    Move(p + Vector2{30, 0});
    const Vector2 second = Card().erasePosition;
    EXPECT_EQ(Card().eraseStartPosition, first);
    EXPECT_EQ(Card().eraseEndPosition, second);
    Move(p + Vector2{60, 0});
    EXPECT_EQ(Card().eraseStartPosition, Card().erasePosition);
    EXPECT_EQ(Card().eraseEndPosition, first) << "the point two frames back";
    EXPECT_GT(second.x, first.x);
    Release(p + Vector2{60, 0});
}

TEST_F(ScratchScene, ARevealedPictureStaysRevealedWithTheSparkleOffUntilReset) {
    Open();
    PressAt(255);
    Release(CardPoint());
    M().LoadNextImage();
    StepSeconds(0.6);
    EXPECT_TRUE(SurfaceShows());
    M().LoadPrevImage();
    StepSeconds(0.6);
    EXPECT_EQ(*ScratchingActivityManager::ImageIndex, 0);
    // The saved flag, not the mask, keeps the picture open when the arrows come back to it.
    EXPECT_FALSE(SurfaceShows());
    Press(CardPoint());
    EXPECT_FALSE(M().particleSprinkleSystem.Get()->activeSelf());
    Release(CardPoint());

    M().Reset(true);
    // The mask is cleared at the next render, not inside Reset.
    StepFrames(1);
    EXPECT_FALSE(Revealed());
    EXPECT_TRUE(SurfaceShows());
    EXPECT_FALSE(Progress().isCompleted);
    EXPECT_EQ(ErasedPixels(), 0);
    Press(CardPoint());
    EXPECT_TRUE(M().particleSprinkleSystem.Get()->activeSelf());
    Release(CardPoint());
}

TEST_F(ScratchScene, KeysAreDeletedAtStartAndDestroyAndThePictureIndexIsKept) {
    Open();
    // Taken while the scene is loaded, since the picture list goes with it. Picture 2 is also the
    // one that is revealed further down.
    const std::string key = ScratchingActivityManager::KeyOf(M().ScratchingImages[2]);
    Visit("MainScene");
    engine::PlayerPrefs::SetInt(key, 1);  // as a run that ended without the destroy step leaves it
    Visit(kScene);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(key));

    // Two steps from index 0 lead to picture 2, whose key was just seen deleted.
    M().LoadNextImage();
    M().LoadNextImage();
    StepSeconds(0.6);
    PressAt(255);
    Release(CardPoint());
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(key));
    Visit("MainScene");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(key));
    Visit(kScene);
    // The index is static and survives the scene, while the reveal flags are wiped with it.
    EXPECT_EQ(*ScratchingActivityManager::ImageIndex, 2);
    EXPECT_EQ(M().Buffer1.Get()->texture, M().ScratchingImages[2]);
    EXPECT_TRUE(SurfaceShows()) << "covered again on the next visit";
}

TEST_F(ScratchScene, ArrowsAndResetFollowThePicturesPlace) {
    Open();
    *ScratchingActivityManager::ImageIndex = 7;
    // Index 7 is the last one because the scene has eight pictures.
    M().LoadNextImage();
    EXPECT_EQ(*ScratchingActivityManager::ImageIndex, 0) << "after the last, the first";
    M().LoadPrevImage();
    EXPECT_EQ(*ScratchingActivityManager::ImageIndex, 7) << "before the first, the last";
    struct Case {
        size_t pictures;
        int index;
        bool prev, next;
    };
    // The arrow that would wrap is disabled at each end of the eight. A single picture is treated
    // as the first, so its next arrow stays on.
    for (const Case c : {Case{8, 0, false, true}, Case{8, 3, true, true}, Case{8, 7, true, false},
                         Case{1, 0, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.pictures << " pictures, index " << c.index);
        M().ScratchingImages.resize(c.pictures);
        *ScratchingActivityManager::ImageIndex = c.index + 1;
        // The index was set one too high, so this step back lands on the wanted one and runs the
        // loading that updates the arrows.
        M().LoadPrevImage();
        EXPECT_EQ(*ScratchingActivityManager::ImageIndex, c.index);
        EXPECT_EQ(Interactable(M().ArrowPrev), c.prev);
        EXPECT_EQ(Interactable(M().ArrowNext), c.next);
        EXPECT_TRUE(Interactable(M().ResetButton));
        EXPECT_FALSE(M().Arrows[0].Get()->activeSelf()) << "the arrows show 0.5 s later";
        StepSeconds(0.6);
        EXPECT_TRUE(M().Arrows[0].Get()->activeSelf());
        EXPECT_TRUE(M().Arrows[1].Get()->activeSelf());
    }
    // A single picture steps onto itself.
    M().LoadNextImage();
    EXPECT_EQ(*ScratchingActivityManager::ImageIndex, 0);
    M().LoadPrevImage();
    EXPECT_EQ(*ScratchingActivityManager::ImageIndex, 0);
}

TEST_F(ScratchScene, PastTheThresholdArrowsAndResetAreLocked) {
    Open();
    // On the first picture the previous arrow is disabled anyway; from the second on, finding it
    // off proves the lock.
    M().LoadNextImage();
    StepSeconds(0.6);
    PressAt(156);
    EXPECT_FALSE(Interactable(M().ArrowPrev));
    EXPECT_FALSE(Interactable(M().ArrowNext));
    EXPECT_FALSE(Interactable(M().ResetButton));
    Release(CardPoint());
}

TEST_F(ScratchScene, TheSoundResumesOnARiseAndPausesOnReleaseAndLoad) {
    Open();
    engine::AudioSource& sound = *Card()._audioSource.Get();
    EXPECT_FALSE(sound.isPlaying()) << "paused when the card starts";
    PressAt(0);
    StepFrames(3);
    EXPECT_FALSE(sound.isPlaying()) << "held without a rise";
    // Needs the finger still down from PressAt, as a rise is only noticed in frames that measure.
    FillMask(1);  // a rise of 1/255, above 0.001
    StepFrames(1);
    EXPECT_TRUE(sound.isPlaying());
    StepFrames(3);
    EXPECT_TRUE(sound.isPlaying()) << "only a release or a new picture pauses it";
    Release(CardPoint());
    EXPECT_FALSE(sound.isPlaying());

    Press(CardPoint());
    // Above the 1 / 255 measured before, so it is a rise again; filling in 1 once more would not
    // be.
    FillMask(2);
    StepFrames(1);
    EXPECT_TRUE(sound.isPlaying()) << "resumed";
    M().LoadNextImage();
    EXPECT_FALSE(sound.isPlaying());
    Release(CardPoint());

    // After a reset the first rise counts again, however far the last picture was erased.
    M().Reset(true);
    StepFrames(1);
    // 1 / 255 is less than the 2 / 255 reached before, so it counts as a rise only because the
    // reset also clears the remembered progress.
    PressAt(1);
    EXPECT_TRUE(sound.isPlaying());
    Release(CardPoint());
}

TEST_F(ScratchScene, EveryRenderTypesSurfaceIsScratchedAwayAndRevealsThePicture) {
    using Type = ScratchCardManager::ScratchCardRenderType;
    struct Case {
        Type type;
        const char* surface;
    };
    for (const Case c : {Case{Type::MeshRenderer, "MeshCard"}, Case{Type::SpriteRenderer, "SpriteCard"},
                         Case{Type::CanvasRenderer, "Surface"}}) {
        SCOPED_TRACE(c.surface);
        // The type is captured by value because the callback runs later, when Open loads the
        // scene.
        AdjustScene(kScene,
                    [type = c.type] { engine::FindObjectOfType<ScratchCardManager>()->RenderType = type; });
        Open();
        const ScratchCardManager& manager = *engine::FindObjectOfType<ScratchCardManager>();
        ASSERT_NE(Card().Surface.Get(), nullptr);
        EXPECT_EQ(Card().Surface.Get()->gameObject()->name(), c.surface);
        // Of the three cards, just the one that serves as the surface may be active.
        for (const auto& go : {manager.MeshCard, manager.SpriteCard, manager.ImageCard})
            EXPECT_EQ(go.Get()->activeSelf(), go.Get() == Card().Surface.Get()->gameObject())
                << go.Get()->name();
        // Mesh and sprite cards have a renderer, the canvas card has none; the two sides must
        // differ in all three cases.
        ASSERT_NE(Card().scratchRenderer.Get() != nullptr, c.type == Type::CanvasRenderer);

        // Strokes across the card's place on screen, row by row, from its lower left.
        engine::Vector3 corners[4];
        static_cast<engine::RectTransform*>(M().ScratchCardAspect.Get()->transform())
            ->GetWorldCorners(corners);
        // Corner 0 is the lower left and corner 2 the upper right; they are used directly as
        // screen points for the finger.
        const Vector2 lo{corners[0].x, corners[0].y}, hi{corners[2].x, corners[2].y};
        // Rows 40 pixels apart until the surface is complete or the top is reached, so the brush
        // need not clear the card fully for the test to pass.
        for (float y = lo.y + 10; y < hi.y && !Progress().isCompleted; y += 40) {
            Press({lo.x + 5, y});
            for (float x = lo.x + 35; x < hi.x; x += 30) Move({x, y});
            Release({hi.x - 5, y});
            if (y == lo.y + 10) {
                EXPECT_GT(Progress().currentProgress, 0.02f) << "the first stroke erased its band";
                EXPECT_LT(Progress().currentProgress, 0.3f) << "and no more";
            }
        }
        EXPECT_GT(Progress().currentProgress, 0.6f);
        // Covers the one-second delay for a card that passed the threshold without being complete.
        StepSeconds(1.1);
        EXPECT_TRUE(Revealed());
        EXPECT_FALSE(SurfaceShows());
        // Leaving deletes the reveal flags, so the next type starts covered.
        Visit("MainScene");
    }
}

TEST_F(ScratchScene, TheCardIsNarrowerOnScreensOfThreeAspects) {
    struct Case {
        int w, h;
        float aspect;
    };
    // 4:3, 3:2 and 2:3 screens get 1.2; the others, from square to very wide, keep 4:3.
    for (const Case c : {Case{1024, 768, 1.2f}, Case{960, 640, 1.2f}, Case{480, 720, 1.2f},
                         Case{1280, 720, 4.0f / 3}, Case{1680, 720, 4.0f / 3}, Case{1000, 1000, 4.0f / 3}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        // Set before the visit, because the aspect is chosen while the scene loads.
        engine::Input::SetScreenSize(c.w, c.h);
        Visit(kScene);
        EXPECT_FLOAT_EQ(M().ScratchCardAspect.Get()->aspectRatio, c.aspect);
        EXPECT_FLOAT_EQ(M().Buffer1.Get()->GetComponent<engine::AspectRatioFitter>()->aspectRatio, c.aspect);
        Visit("MainScene");
    }
}

TEST_F(ScratchScene, TheAspectReadsWithADotWhateverTheLocale) {
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    // Copied into a string, as the text returned by setlocale may be overwritten by the next call.
    const std::string saved = before ? before : "C";
    // Either locale will do, since both write decimals with a comma. setlocale returns null for
    // one that isn't installed, and the test is skipped when both are missing.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma";
    engine::Input::SetScreenSize(1024, 768);
    Visit(kScene);
    // Restored before the check, right after the load that had to run under the comma. A parse
    // that follows the locale would stop at the dot and read 1.2 as 1.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_FLOAT_EQ(M().ScratchCardAspect.Get()->aspectRatio, 1.2f);
}

}  // namespace
