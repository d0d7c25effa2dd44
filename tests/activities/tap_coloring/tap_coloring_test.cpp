// The tap-to-fill colouring scene "ActivityTapColoring" on made-up pages of 1024 x 768: the page order
// from the numbers in the names, the page index kept across categories, what a step, restore, back and
// home write, a full disk, and a category with no readable page.
//
// Page n of a category has the colouring book fixture's outline grown to the page: column 512 from
// bottom to top and row 384 left of it, so areas A (x < 512, y < 384), B (x < 512, y > 384) and C
// (x > 512). Its paper is (255 - 10 n, 255, 255), so a paper pixel tells the page, and a square of C
// (x 700..799, y 100..199) is transparent, which the scene whitens.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "activities/coloring/color_prefab.h"
#include "activities/tap_coloring/coloring_activity_manager.h"
#include "activities/tap_coloring/coloring_assets.h"
#include "activities/tap_coloring/coloring_scene_manager.h"
#include "content/kit/coloring_page.h"
#include "framework/effects/sparkle_effect.h"
#include "tests/activities/coloring/coloring_fixture.h"

namespace {

using ActivityColoring::Sketch;
using Coloring::ColoringActivityManager;
using Coloring::ColoringAssets;
using engine::Color32;

// The size comes from the scene's own constants, but the coordinates used below, such as 512, 384
// and the square's, are written for 1024 x 768 and have to change with it.
constexpr int kW = ColoringAssets::WIDTH;
constexpr int kH = ColoringAssets::HEIGHT;
const Color32 kBlack{0, 0, 0, 255};
const Color32 kWhite{255, 255, 255, 255};

// Looks the colour up by name, so the tests follow the crayon list instead of repeating its
// values.
Color32 CrayonColour(const std::string& name) {
    for (const content::kit::Crayon& c : content::kit::Crayons())
        if (name == c.name) return Color32(c.color);
    ADD_FAILURE() << "no crayon " << name;
    return {};
}
const Color32 kRedCrayon = CrayonColour("Red");  // the first crayon
const Color32 kBlueCrayon = CrayonColour("Blue");

// Page 1 has red 245 and page 10 has 155. The colours stay distinct up to page 25; from page 26
// the red value would drop below zero and wrap round.
Color32 Paper(int page) {
    return {static_cast<uint8_t>(255 - 10 * page), 255, 255, 255};
}

// Pixel (x, y) is at y * kW + x. The column spans the full height, so a fill cannot pass from C to
// A or B, while the row stops at the column and leaves C in one piece.
std::vector<Color32> PagePixels(int page) {
    std::vector<Color32> px(static_cast<size_t>(kW * kH), Paper(page));
    for (int y = 0; y < kH; ++y) px[static_cast<size_t>(y * kW + 512)] = kBlack;
    for (int x = 0; x < 512; ++x) px[static_cast<size_t>(384 * kW + x)] = kBlack;
    for (int y = 100; y < 200; ++y)
        for (int x = 700; x < 800; ++x) px[static_cast<size_t>(y * kW + x)] = Color32{0, 0, 0, 0};
    return px;
}

/// The scene's three categories on made-up pages: Toys has eight pages and Food three (named
/// "<category>_<n>"); Animals has a page of another size, so it cannot be read. Besides them Ten (the
/// loader's name order, _1, _10, _2, ..., is not the page order) and Gone (no folder), which no button
/// opens.
class TapColoring : public coloring_test::ColoringScene {
  protected:
    // The qualified call runs EngineTest's set-up directly, so a SetUp in ColoringScene would not
    // run. Templates, scene and page files are all in place before the launch.
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterDialogTemplates();
        content::RegisterTapColoringScene();
        for (const auto& [category, pages] :
             std::vector<std::pair<std::string, int>>{{"Toys", 8}, {"Food", 3}})
            for (int n = 1; n <= pages; ++n) WritePage(category, n);
        coloring_test::WritePng(content_.path() + "/resources/coloring/Animals/Animals_1.png",
                                std::vector<Color32>(40 * 30, kWhite), 40, 30);
        LaunchTap();
    }

    // The number is written without leading zeros, which is why a loader sorting by name puts _10
    // before _2.
    void WritePage(const std::string& category, int n) {
        coloring_test::WritePng(content_.path() + "/resources/coloring/" + category + "/" + category + "_" +
                                    std::to_string(n) + ".png",
                                PagePixels(n), kW, kH);
    }

    // Also used after Restart, so it sets both paths again. The scene is entered from
    // "ColoringStart" through the scene changer. A failed ASSERT leaves only this function, so a
    // test body that calls it would carry on.
    void LaunchTap() {
        engine::Paths::SetStreamingAssetsPath(content_.path() + "/streaming");
        engine::Paths::SetResourcesPath(content_.path() + "/resources");
        ASSERT_TRUE(engine().LoadFirstScene("ColoringStart"));
        StepFrames(2);
        changer().ChangeScene("ActivityTapColoring", true);
        StepSeconds(1.5);
        ASSERT_EQ(Active(), "ActivityTapColoring");
    }

    // Looked up on each call, because a scene change or Restart replaces the object. The result is
    // dereferenced unchecked, so call it only while the scene is open.
    static ColoringActivityManager& M() { return *engine::FindObjectOfType<ColoringActivityManager>(true); }
    static Coloring::ColoringSceneManager& Scene() {
        return *engine::FindObjectOfType<Coloring::ColoringSceneManager>(true);
    }
    static bool OnCategories() {
        return Scene().categoryScreen->activeSelf() && !Scene().activityScreen->activeSelf();
    }

    // "Gone" has no button to tap, so its click handler is called directly; the others go through
    // a real tap.
    void Open(const std::string& category) {
        if (category == "Gone")
            Scene().OnClickingCategory(category);
        else
            TapObject("Category_" + category);
        StepSeconds(0.8);  // the fade-in lets input through half-way
    }
    /// The page shown (its number, from its paper), 0 when none matches or no page shows.
    static int ShownPage() {
        // The sample point (900, 600) is in area C, outside the transparent square. Once C has
        // been filled with a crayon no paper colour matches and the result is 0, so check the page
        // number before such a fill.
        if (!M().Duplicate) return 0;
        for (int n = 1; n <= 10; ++n)
            if (M().Duplicate->GetPixel32(900, 600) == Paper(n)) return n;
        return 0;
    }
    static Color32 Pixel(int x, int y) { return M().Duplicate->GetPixel32(x, y); }
    /// Taps the middle of page pixel (x, y) on screen.
    void TapPixel(int x, int y) {
        // The rectangle of Buffer2 serves whichever view is in front, so this relies on both views
        // covering the same area of the screen.
        engine::RawImage* view = M().Buffer2.Get();
        engine::Vector3 c[4];
        view->rectTransform()->GetWorldCorners(c);
        // An overlay canvas has its corners in screen coordinates already, so it is converted
        // without a camera.
        const engine::Camera* camera =
            view->canvas()->isScreenSpaceOverlay() ? nullptr : engine::Camera::main();
        const engine::Vector2 lo = engine::WorldToScreenPoint(camera, c[0]);
        const engine::Vector2 hi = engine::WorldToScreenPoint(camera, c[2]);
        // The half aims at the pixel's middle: x = 512 becomes 512.5 / 1024 of the width. This
        // matters for the outline, which is one pixel wide and would be missed by a small rounding
        // error at its edge.
        Tap({lo.x + (hi.x - lo.x) * (static_cast<float>(x) + 0.5f) / kW,
             lo.y + (hi.y - lo.y) * (static_cast<float>(y) + 0.5f) / kH});
        StepFrames(1);
    }
    void Press(const std::string& control) {
        TapObject(control);
        StepFrames(2);
    }
    // Saved pages mirror the resources layout under the data path, for example
    // coloring/Toys/Toys_1.png.
    std::string Saved(const std::string& category, int n) const {
        return dataPath() + "/coloring/" + category + "/" + category + "_" + std::to_string(n) + ".png";
    }
    /// The saved page's pixel; transparent black when there is no readable file.
    Color32 SavedPixel(const std::string& category, int n, int x, int y) const {
        // A file of another size is refused before indexing, since y * kW + x holds for full pages
        // only. The fallback is transparent, so it cannot equal any of the opaque colours the
        // tests expect.
        std::vector<uint8_t> bytes;
        int w = 0, h = 0;
        std::vector<Color32> px;
        if (!engine::File::ReadAllBytes(Saved(category, n), bytes) || !engine::DecodePng(bytes, w, h, px) ||
            w != kW || h != kH)
            return {0, 0, 0, 0};
        return px[static_cast<size_t>(y * kW + x)];
    }
};

TEST(ColoringAssetsSortList, PutsPagesInTheOrderOfTheirNumbersOrLeavesTheLoadersOrder) {
    // A plain TEST has no fixture to supply a log, so it captures its own.
    engine::LogCapture log;
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::vector<std::string> after;
        bool sorted;
    };
    // The numbers must be exactly 1 to the number of pages, each once: in a list of two, Cat_3 is
    // out of range. Sorting is all or nothing. The refused lists that start with Cat_2 would
    // change if "1x" were read as 1 or if a partial sort were kept.
    const std::vector<Case> cases{
        {"shuffled",
         {"Cat_3", "Cat_1", "Cat_10", "Cat_2", "Cat_4", "Cat_5", "Cat_6", "Cat_7", "Cat_8", "Cat_9"},
         {"Cat_1", "Cat_2", "Cat_3", "Cat_4", "Cat_5", "Cat_6", "Cat_7", "Cat_8", "Cat_9", "Cat_10"},
         true},
        {"the last piece after a dot", {"a_b.2", "a_b.1"}, {"a_b.1", "a_b.2"}, true},
        {"no number", {"Cat_2", "Cat_one"}, {"Cat_2", "Cat_one"}, false},
        {"a number and more", {"Cat_2", "Cat_1x"}, {"Cat_2", "Cat_1x"}, false},
        {"out of range", {"Cat_1", "Cat_3"}, {"Cat_1", "Cat_3"}, false},
        {"zero", {"Cat_0", "Cat_1"}, {"Cat_0", "Cat_1"}, false},
        {"duplicate", {"Cat_2", "Cat_1", "Cat_1"}, {"Cat_2", "Cat_1", "Cat_1"}, false},
        {"empty", {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        std::vector<Sketch> list;
        // The sketches get no texture, as the order depends on the names alone.
        for (const std::string& n : c.names) list.emplace_back("Cat", n);
        EXPECT_EQ(ColoringAssets::SortList(list), c.sorted);
        std::vector<std::string> after;
        for (const Sketch& s : list) after.push_back(s.name);
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(log.Contains("Coloring::ColoringAssets::SortList"), !c.sorted);
    }
}

TEST_F(TapColoring, TenPagesComeInPageOrderNotTheLoadersNameOrder) {
    // Written after the scene has opened and still found, so the category's pages are read when
    // its list is asked for.
    for (int n = 1; n <= 10; ++n) WritePage("Ten", n);
    ColoringAssets& assets = *engine::FindObjectOfType<ColoringAssets>();
    const std::vector<Sketch>* list = assets.GetTheCurrentCatSpriteList("Ten");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 10u);
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ((*list)[static_cast<size_t>(n - 1)].name, "Ten_" + std::to_string(n));
        // The pixel check makes sure the textures moved together with the names.
        EXPECT_EQ((*list)[static_cast<size_t>(n - 1)].texture->GetPixel32(900, 600), Paper(n));
    }
}

TEST_F(TapColoring, TheCategoryScreenComesFirstAndBackShowsItAgain) {
    EXPECT_TRUE(OnCategories());
    EXPECT_EQ(*ColorPrefab::CurrentColor, kRedCrayon) << "the first crayon is picked on entry";
    EXPECT_TRUE(changer().navButton->activeSelf());
    Open("Toys");
    EXPECT_FALSE(OnCategories());
    EXPECT_EQ(ShownPage(), 1);
    // The first back closes the page and the second leaves the scene, so the same key depends on
    // which screen is showing.
    Back();
    StepFrames(2);
    EXPECT_TRUE(OnCategories());
    Back();
    StepSeconds(1.5);
    EXPECT_EQ(Active(), "MainScene") << "the back key goes home from the categories";
}

TEST_F(TapColoring, ThePageIndexOutlivesTheCategoryAndWrapsAtBothEnds) {
    struct Case {
        const char* category;
        int leftAt;  // ImageIndex when the category opens
        int opens;   // page number shown
    };
    // Food has three pages, so index 4 does not exist there and page 1 opens, with the index set
    // to 0. Toys has eight, so index 4 opens page 5 and index 7 the last page.
    for (const Case& c : {Case{"Food", 4, 1}, Case{"Toys", 4, 5}, Case{"Toys", 7, 8}}) {
        SCOPED_TRACE(std::string(c.category) + " left at index " + std::to_string(c.leftAt));
        // The index is static, so setting it here stands for the page on which an earlier category
        // was left.
        ColoringActivityManager::ImageIndex = c.leftAt;
        Open(c.category);
        EXPECT_EQ(ShownPage(), c.opens);
        EXPECT_EQ(*ColoringActivityManager::ImageIndex, c.opens - 1);
        Back();
        StepFrames(2);
    }
    ColoringActivityManager::ImageIndex = 0;
    Open("Toys");
    // One step back from index 0 wraps to index 7, which is page 8.
    Press("Previous");
    EXPECT_EQ(ShownPage(), 8) << "previous on the first page shows the last";
    Press("Next");
    EXPECT_EQ(ShownPage(), 1) << "next on the last page shows the first";
    const int front = M().frontBuffer();
    Press("Next");
    EXPECT_EQ(ShownPage(), 2);
    EXPECT_NE(M().frontBuffer(), front) << "each step fades the page in on the other view";
}

TEST_F(TapColoring, AFillIsKeptWithTheWhitenedSquareWhenNextLeavesThePage) {
    Open("Toys");
    EXPECT_EQ(Pixel(750, 150), kWhite) << "the transparent square is whitened when the page opens";
    // The whitened square differs from the paper, (255, 255, 255) against (245, 255, 255), so the
    // fill flows round it and leaves it white.
    TapPixel(900, 600);  // area C
    EXPECT_EQ(Pixel(900, 600), kRedCrayon);
    EXPECT_EQ(Pixel(300, 100), Paper(1)) << "area A is not reached";
    EXPECT_EQ(Pixel(750, 150), kWhite) << "the whitened square is opaque white now, not the paper";
    EXPECT_TRUE(M().changesMade());
    // Next saves the changed page before it moves on, so the file can be read straight away.
    Press("Next");
    EXPECT_EQ(SavedPixel("Toys", 1, 900, 600), kRedCrayon);
    EXPECT_EQ(SavedPixel("Toys", 1, 750, 150), kWhite) << "the whitening is kept in the saved file";
    EXPECT_EQ(SavedPixel("Toys", 1, 512, 600), kBlack);
    Press("Previous");
    EXPECT_EQ(Pixel(900, 600), kRedCrayon) << "the category's sketch keeps the colours";
}

TEST_F(TapColoring, AFillSparklesOnThePageWhereTheFingerWasAndTwoSparklesOverlap) {
    Open("Toys");
    auto* sparkle = M().GetComponent<SparkleEffect>();
    ASSERT_NE(sparkle, nullptr);
    engine::Canvas* page = M().Buffer2->canvas()->rootCanvas();
    const engine::Camera* camera = page->isScreenSpaceOverlay() ? nullptr : engine::Camera::main();
    engine::Vector3 c[4];
    M().Buffer2->rectTransform()->GetWorldCorners(c);
    const engine::Vector2 lo = engine::WorldToScreenPoint(camera, c[0]);
    const engine::Vector2 hi = engine::WorldToScreenPoint(camera, c[2]);
    struct Case {
        int x, y;
        engine::ParticleSystem* plays;
    };
    // The first fill uses brightEffect and the second brightEffect_2. With a single particle
    // system the second tap would have to restart the first sparkle.
    for (const Case& t :
         {Case{900, 600, sparkle->brightEffect.Get()}, Case{300, 100, sparkle->brightEffect_2.Get()}}) {
        SCOPED_TRACE(std::to_string(t.x) + ", " + std::to_string(t.y));
        TapPixel(t.x, t.y);
        engine::ParticleSystem* ps = t.plays;
        ASSERT_NE(ps, nullptr);
        EXPECT_TRUE(ps->isPlaying());
        // Drawn by the page's canvas after the page, so nothing on the page covers it.
        EXPECT_TRUE(ps->DrawnByCanvas());
        EXPECT_EQ(engine::Canvas::FindRootCanvas(ps->gameObject()), page);
        EXPECT_EQ(ps->transform()->parent(), page->transform());
        // Later siblings are drawn on top, so the sparkle has to come after the activity screen
        // under the same canvas.
        EXPECT_GT(ps->transform()->GetSiblingIndex(), Scene().activityScreen->transform()->GetSiblingIndex());
        const engine::Vector2 at = engine::WorldToScreenPoint(camera, ps->transform()->position());
        // The expected place is worked out as in TapPixel, with one screen pixel allowed for
        // rounding.
        EXPECT_NEAR(at.x, lo.x + (hi.x - lo.x) * (static_cast<float>(t.x) + 0.5f) / kW, 1.0f);
        EXPECT_NEAR(at.y, lo.y + (hi.y - lo.y) * (static_cast<float>(t.y) + 0.5f) / kH, 1.0f);
    }
    EXPECT_TRUE(sparkle->brightEffect->isPlaying()) << "the second sparkle does not cut the first short";
}

TEST_F(TapColoring, AnOutlineTapCountsAsAChangeSoNextWritesThePage) {
    Open("Toys");
    log.Clear();
    // Column 512 is the outline. The tap fills nothing, yet it marks the page as changed, so the
    // file written below holds unpainted paper.
    TapPixel(512, 600);
    EXPECT_TRUE(log.Contains("Black Region"));
    EXPECT_EQ(Pixel(900, 600), Paper(1));
    Press("Next");
    ASSERT_TRUE(engine::File::Exists(Saved("Toys", 1)));
    EXPECT_EQ(SavedPixel("Toys", 1, 900, 600), Paper(1));
    EXPECT_FALSE(engine::File::Exists(Saved("Toys", 2))) << "an untouched page is not written";
    // This step leaves page 2, which was opened but never tapped, so there is still no file for
    // it.
    Press("Next");
    EXPECT_FALSE(engine::File::Exists(Saved("Toys", 2)));
}

TEST_F(TapColoring, TheSavedColouringComesBackAtTheNextVisitAndResetDeletesIt) {
    Open("Toys");
    PickCrayon("Blue");
    StepFrames(2);
    TapPixel(100, 100);  // area A
    Back();
    StepFrames(2);
    ASSERT_EQ(SavedPixel("Toys", 1, 100, 100), kBlueCrayon) << "back saves the page";

    // Restarting drops the sketches held in memory, so the blue seen afterwards can only have come
    // from the file.
    Restart();
    LaunchTap();
    Open("Toys");
    EXPECT_EQ(Pixel(100, 100), kBlueCrayon) << "the saved page replaces the unpainted one";
    Press("Restore");
    EXPECT_EQ(Pixel(100, 100), Paper(1));
    // Restore brings back the unpainted page and whitens its transparent square again, as opening
    // does.
    EXPECT_EQ(Pixel(750, 150), kWhite);
    EXPECT_FALSE(engine::File::Exists(Saved("Toys", 1))) << "restore deletes the saved file";
    EXPECT_EQ(Played("close"), 1);
    // Restore also clears the mark of a change; otherwise this back would write the page again and
    // bring the deleted file back.
    Back();
    StepFrames(2);
    EXPECT_FALSE(engine::File::Exists(Saved("Toys", 1))) << "a restored page left alone is not written";
    Open("Toys");
    EXPECT_EQ(Pixel(100, 100), Paper(1)) << "the next visit shows the unpainted page";
}

TEST_F(TapColoring, LeavingByHomeSavesNothing) {
    Open("Food");
    TapPixel(900, 600);
    // The fill is still unsaved here. Unlike Back and Next, going home does not write it.
    changer().Home();
    StepSeconds(1.5);
    EXPECT_EQ(Active(), "MainScene");
    EXPECT_FALSE(engine::File::Exists(Saved("Food", 1)));
}

TEST_F(TapColoring, AFullDiskOpensTheDialogOtherFailuresAreOnlyLoggedTheOldFileStays) {
    Open("Toys");
    TapPixel(900, 600);
    Back();
    StepFrames(2);
    // A good save comes first, so there is an old file that the failing saves below could damage.
    const std::string before = tessel::test::ReadFileText(Saved("Toys", 1));
    ASSERT_FALSE(before.empty());
    struct Case {
        const char* what;
        int error;
        bool dialog;
    };
    for (const Case& c : {Case{"disk full", ENOSPC, true}, Case{"quota", EDQUOT, true},
                          Case{"refused", EACCES, false}, Case{"device error", EIO, false}}) {
        SCOPED_TRACE(c.what);
        Open("Toys");
        TapPixel(100, 100);
        // The first write is torn and fails with the case's error. The faulty file system goes in
        // after the tap, so the write it hits is the save made by Next.
        auto faulty = std::make_shared<engine::FaultyFileSystem>();
        faulty->InjectAt(engine::FaultyFileSystem::Op::Write, 1, engine::FaultyFileSystem::Fault::Tear,
                         c.error);
        engine::FileSystem::SetCurrent(faulty);
        log.Clear();
        Press("Next");
        // Taken out before the checks, so the reads below and the save made by Back do not run
        // into the fault.
        engine::FileSystem::SetCurrent(nullptr);
        EXPECT_TRUE(log.Contains("Error::ColoringAssets::Save::"));
        const std::vector<DialogBox*> open = OpenDialogs();
        ASSERT_EQ(open.size(), c.dialog ? 1u : 0u);
        if (c.dialog) {
            EXPECT_EQ(open.front()->messageBody->text, ColoringActivityManager::SAVE_FAILED_TEXT);
            open.front()->Close();
            StepSeconds(0.6);
        }
        // The old file survives a torn write byte for byte, so a save must not write straight over
        // it.
        EXPECT_EQ(tessel::test::ReadFileText(Saved("Toys", 1)), before);
        EXPECT_EQ(ShownPage(), 2) << "the step goes on";
        Back();
        StepFrames(2);
        // The step moved the index to 1; the next case has to open page 1 again, because that is
        // the page whose file is compared.
        ColoringActivityManager::ImageIndex = 0;
    }
}

TEST_F(TapColoring, ACategoryWithoutAReadablePageShowsNothingAndDoesNothing) {
    for (const char* category : {"Gone", "Animals"}) {
        SCOPED_TRACE(category);
        // Food, which has pages, turned this index into 0. A category with no page to show must
        // leave it alone.
        ColoringActivityManager::ImageIndex = 4;
        log.Clear();
        Open(category);
        EXPECT_EQ(M().activeSketch(), nullptr);
        EXPECT_EQ(M().Buffer1->texture, nullptr);
        EXPECT_EQ(M().Buffer2->texture, nullptr);
        if (std::string(category) == "Animals") {
            EXPECT_TRUE(log.Contains("Error::ColoringAssets::GetTheCurrentCatSpriteList::"));
        }
        // The tap and the three buttons must do nothing without a page: Duplicate stays null and
        // the index does not move.
        TapPixel(900, 600);
        for (const char* control : {"Next", "Previous", "Restore"}) Press(control);
        EXPECT_EQ(*ColoringActivityManager::ImageIndex, 4) << "the index is kept for a category with pages";
        EXPECT_EQ(M().Duplicate, nullptr);
        Back();
        StepFrames(2);
        EXPECT_TRUE(OnCategories());
        EXPECT_FALSE(engine::Directory::Exists(dataPath() + "/coloring")) << "nothing is saved";
    }
    Open("Toys");
    EXPECT_EQ(ShownPage(), 5) << "the kept index opens page 5 of a category that has it";
}

}  // namespace
