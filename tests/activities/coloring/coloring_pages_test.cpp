// The colouring book's pages on the real scene: opening a book, filling, turning pages, restoring, and
// every way a changed page is kept (the shelf, a page turn, pause, quit) and found again.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "activities/coloring/color_prefab.h"
#include "engine/storage/storage.h"
#include "engine/time/time.h"
#include "tests/activities/coloring/coloring_fixture.h"

namespace {

using coloring_test::PagePixels;
using coloring_test::Paper;

class ColoringPages : public coloring_test::ColoringScene {};

TEST_F(ColoringPages, StartsOnTheShelfWithOneButtonPerBook) {
    EXPECT_TRUE(OnShelf());
    for (const char* book : {"Book_Town", "Book_Sea", "Book_Farm"})
        EXPECT_NE(engine::GameObject::Find(book), nullptr) << book;
    EXPECT_EQ(activity()->books().size(), 3u);
    EXPECT_FALSE(changer().navButton->activeSelf());
    EXPECT_TRUE(log.Contains("calling SetBannerActive(true) --- ActivityColoring -301"));
}

TEST_F(ColoringPages, OneBookOpensPerShelfVisitHoweverOftenItIsTapped) {
    const auto opened = [this] {
        return log.Count("calling SetBannerActive(false) --- ActivityColoring -315");
    };
    const int clicks = Played("button");
    TapObject("Book_Town");
    StepFrames(6);  // a second tap while the book shrinks, and one on another book
    TapObject("Book_Town");
    TapObject("Book_Farm");
    StepSeconds(1.6);
    EXPECT_FALSE(OnShelf());
    EXPECT_EQ(log.Count("Coloring Click"), 1);
    EXPECT_EQ(Played("button"), clicks + 1);
    EXPECT_EQ(opened(), 1);
    StepSeconds(2);
    EXPECT_EQ(opened(), 1) << "no second opening";
    EXPECT_EQ(ShownPage(), 0);

    // Back on the shelf, a new visit takes a tap again.
    BackToShelf();
    ASSERT_TRUE(OnShelf());
    OpenBook("Farm");
    EXPECT_FALSE(OnShelf());
    EXPECT_EQ(log.Count("Coloring Click"), 2);
    EXPECT_EQ(opened(), 2);
}

TEST_F(ColoringPages, ATapFillsOnlyTheAreaUnderItWithTheCrayonsColourOpaque) {
    OpenBook("Town");
    ASSERT_FALSE(OnShelf());
    EXPECT_EQ(canvas()->bookName(), "Town");
    EXPECT_EQ(canvas()->pageName(), "p0");
    // Opening picks the default crayon.
    EXPECT_EQ(*ColorPrefab::CurrentColor, coloring_test::kRed);

    PickCrayon("Blue");
    const engine::Color32 blue = *ColorPrefab::CurrentColor;
    EXPECT_NE(blue, coloring_test::kRed);
    TapPixel(5, 5);  // area A, the bottom left
    EXPECT_TRUE(canvas()->isDirty());
    const std::vector<engine::Color32> before = PagePixels(0);
    for (int y = 0; y < coloring_test::kHeight; ++y)
        for (int x = 0; x < coloring_test::kWidth; ++x) {
            const bool inA = x < 20 && y < 15;
            const engine::Color32 expected = inA ? engine::Color32{blue.r, blue.g, blue.b, 255}
                                                 : before[static_cast<size_t>(y * coloring_test::kWidth + x)];
            ASSERT_EQ(Pixel(x, y), expected) << x << "," << y;
        }
    // Both views show the canvas's own copy; the picture in the resources is untouched.
    EXPECT_EQ(canvas()->buffer1->texture, canvas()->texture());
    EXPECT_EQ(canvas()->buffer2->texture, canvas()->texture());
    auto original = engine::Resources::Load<engine::Texture2D>("coloring/Town/p0");
    ASSERT_TRUE(original);
    EXPECT_EQ(original->GetPixel32(5, 5), Paper(0));
    EXPECT_EQ(Played("correct"), 1);
}

TEST_F(ColoringPages, TheTrayHighlightFollowsThePickedCrayon) {
    OpenBook("Town");
    PickCrayon("Purple");
    auto* crayon =
        dynamic_cast<engine::RectTransform*>(engine::GameObject::Find("Crayon_Purple")->transform());
    const float target = crayon->anchoredPosition().x;
    StepFrames(2);
    const float early = activity()->crayonBG->anchoredPosition().x;
    EXPECT_GT(std::abs(early - target), 0.1f) << "it glides, it does not jump";
    StepSeconds(1.5);
    EXPECT_FLOAT_EQ(activity()->crayonBG->anchoredPosition().x, target);
}

TEST_F(ColoringPages, AnOutlineTapChangesNothingButStillCountsAsAChange) {
    OpenBook("Town");
    TapPixel(20, 5);
    EXPECT_TRUE(log.Contains("Black Region"));
    EXPECT_EQ(canvas()->texture()->GetPixels32(), PagePixels(0));
    EXPECT_TRUE(canvas()->isDirty());
    BackToShelf();
    EXPECT_EQ(SavedPixels("Town", "p0"), PagePixels(0));
}

TEST_F(ColoringPages, TheColouringIsKeptAcrossAVisitAndEveryOpeningStartsOnPageOne) {
    OpenBook("Town");
    TapPixel(5, 5);
    Turn("Previous");  // from the first page back to the last
    EXPECT_EQ(ShownPage(), 2);
    EXPECT_EQ(canvas()->pageName(), "p2");
    // Leaving page 1 by the turn saved it, under its own name and with no extension.
    ASSERT_FALSE(SavedPixels("Town", "p0").empty());
    EXPECT_TRUE(engine::File::Exists(SavedPage("Town", "p0")));
    EXPECT_FALSE(engine::File::Exists(SavedPage("Town", "p0") + ".png"));

    TapPixel(30, 10);  // area C of page 3
    BackToShelf();
    EXPECT_TRUE(OnShelf());
    ASSERT_FALSE(SavedPixels("Town", "p2").empty());

    OpenBook("Town");
    EXPECT_EQ(canvas()->pageName(), "p0");
    EXPECT_EQ(Pixel(5, 5), coloring_test::kRed) << "page 1 comes back coloured";
    Turn("Previous");
    EXPECT_EQ(canvas()->pageName(), "p2");
    EXPECT_EQ(Pixel(30, 10), coloring_test::kRed) << "page 3 keeps its colouring";
    EXPECT_FALSE(canvas()->isDirty());
}

TEST_F(ColoringPages, ArrowsWrapRoundAndQuickPressesAddUp) {
    OpenBook("Town");
    Turn("Next");
    EXPECT_EQ(canvas()->pageName(), "p1");
    Turn("Next");
    EXPECT_EQ(canvas()->pageName(), "p2");
    Turn("Next");
    EXPECT_EQ(canvas()->pageName(), "p0") << "Next on the last page shows the first";

    // A second press while the cover is coming turns one page more.
    TapObject("Next");
    StepFrames(10);
    EXPECT_EQ(canvas()->pageName(), "p0");
    EXPECT_EQ(activity()->changeBy(), 1);
    TapObject("Next");
    EXPECT_EQ(activity()->changeBy(), 2);
    StepSeconds(1.0);
    EXPECT_EQ(canvas()->pageName(), "p2");
    EXPECT_EQ(activity()->changeBy(), 0);
    EXPECT_EQ(ShownPage(), 2);
    EXPECT_FALSE(activity()->loading->GetBool("show"));
}

TEST_F(ColoringPages, RestoreShowsTheUnpaintedPageAndKeepsTheSavedOneUntilTheChildColoursAgain) {
    OpenBook("Town");
    TapPixel(5, 5);
    BackToShelf();
    const std::string saved = tessel::test::ReadFileText(SavedPage("Town", "p0"));
    ASSERT_FALSE(saved.empty());

    OpenBook("Town");
    TapObject("Restore");
    EXPECT_EQ(canvas()->texture()->GetPixels32(), PagePixels(0));
    EXPECT_FALSE(canvas()->isDirty());
    BackToShelf();
    EXPECT_EQ(tessel::test::ReadFileText(SavedPage("Town", "p0")), saved)
        << "a restored page left alone is not saved";

    OpenBook("Town");
    EXPECT_EQ(Pixel(5, 5), coloring_test::kRed);
    TapObject("Restore");
    TapPixel(30, 20);
    BackToShelf();
    EXPECT_EQ(SavedPixel("Town", "p0", 5, 5), Paper(0)) << "the restored page replaced the old colouring";
    EXPECT_EQ(SavedPixel("Town", "p0", 30, 20), coloring_test::kRed);
}

TEST_F(ColoringPages, PauseAndResumeSaveAChangedPageEvenFromTheShelf) {
    OpenBook("Town");
    TapPixel(5, 5);
    engine().SetPaused(true);
    EXPECT_FALSE(SavedPixels("Town", "p0").empty());
    engine().SetPaused(false);

    BackToShelf();
    ASSERT_TRUE(engine::File::Delete(SavedPage("Town", "p0")));
    engine().SetPaused(true);
    EXPECT_EQ(SavedPixel("Town", "p0", 5, 5), coloring_test::kRed)
        << "the change flag outlives the visit, so a pause on the shelf writes the page again";
}

TEST_F(ColoringPages, AnUnchangedPageIsNeverWritten) {
    OpenBook("Town");
    Turn("Next");
    BackToShelf();
    engine().SetPaused(true);
    EXPECT_FALSE(engine::Directory::Exists(dataPath() + "/coloring"));
}

TEST_F(ColoringPages, ThePageIsKeptAcrossARestartAndAQuitSavesIt) {
    OpenBook("Town");
    TapPixel(5, 5);
    BackToShelf();
    OpenBook("Town");
    Turn("Next");
    TapPixel(5, 25);  // page 2, area B, left unsaved until the app quits
    RestartApp();

    EXPECT_TRUE(OnShelf());
    OpenBook("Town");
    EXPECT_EQ(Pixel(5, 5), coloring_test::kRed);
    Turn("Next");
    EXPECT_EQ(canvas()->pageName(), "p1");
    EXPECT_EQ(Pixel(5, 25), coloring_test::kRed);
    EXPECT_EQ(Pixel(5, 5), Paper(1));
}

// A slow card: every new file takes a while to open.
class SlowFileSystem : public engine::FaultyFileSystem {
  public:
    int OpenNew(const std::string& path, int& handle) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return FaultyFileSystem::OpenNew(path, handle);
    }
};

TEST_F(ColoringPages, QuittingWaitsUntilThePageIsWritten) {
    OpenBook("Town");
    TapPixel(5, 5);
    engine::FileSystem::SetCurrent(std::make_shared<SlowFileSystem>());
    engine().Quit();
    EXPECT_EQ(ColoringActivity::PageSaver::Pending(), 0u);
    engine::FileSystem::SetCurrent(nullptr);
    std::vector<uint8_t> bytes;
    int w = 0, h = 0;
    std::vector<engine::Color32> px;
    ASSERT_TRUE(engine::File::ReadAllBytes(dataPath() + "/coloring/Town/p0", bytes));
    ASSERT_TRUE(engine::DecodePng(bytes, w, h, px));
    EXPECT_EQ(px[static_cast<size_t>(5 * w + 5)], coloring_test::kRed);
}

TEST_F(ColoringPages, TheBackKeyGoesToTheShelfInABookAndHomeFromTheShelf) {
    OpenBook("Town");
    TapPixel(5, 5);
    Back();
    EXPECT_TRUE(OnShelf());
    EXPECT_FALSE(SavedPixels("Town", "p0").empty());
    Back();
    StepSeconds(1.5);
    EXPECT_EQ(Active(), "MainScene");
}

TEST_F(ColoringPages, TheInBookBackButtonGoesToTheShelfAndTheShelfButtonHome) {
    OpenBook("Farm");
    TapObject("GameBack");
    EXPECT_TRUE(OnShelf());
    TapObject("ShelfBack");
    StepSeconds(1.5);
    EXPECT_EQ(Active(), "MainScene");
}

// A page with no picture leaves the previous page on the canvas; its colouring must still be saved as
// that page, never under the missing page's name, and a book switch must not carry it into the other book.
TEST_F(ColoringPages, AMissingPageKeepsTheCanvasPageAndItsName) {
    OpenBook("Farm");
    Turn("Next");  // "gone" has no picture
    EXPECT_TRUE(log.Contains("has no picture"));
    EXPECT_EQ(activity()->activeBook()->currentPage(), "gone");
    EXPECT_EQ(canvas()->pageName(), "f0");
    TapPixel(5, 5);
    Turn("Next");
    EXPECT_EQ(canvas()->pageName(), "f2");
    EXPECT_EQ(SavedPixel("Farm", "f0", 5, 5), coloring_test::kRed);
    EXPECT_FALSE(engine::File::Exists(SavedPage("Farm", "gone")));
    EXPECT_FALSE(engine::File::Exists(SavedPage("Farm", "f2")));
}

TEST_F(ColoringPages, ABookWhoseFirstPageIsMissingNeverTakesAnotherBooksColouring) {
    OpenBook("Town");
    TapPixel(5, 5);
    BackToShelf();
    OpenBook("Sea");
    EXPECT_EQ(activity()->activeBook()->book(), "Sea");
    EXPECT_EQ(canvas()->bookName(), "Town") << "the canvas keeps Town's page";
    TapPixel(30, 10);
    engine().SetPaused(true);
    BackToShelf();
    EXPECT_FALSE(engine::Directory::Exists(dataPath() + "/coloring/Sea"));
    EXPECT_EQ(SavedPixel("Town", "p0", 30, 10), coloring_test::kRed);

    // Its second page is there and opens under Sea's name.
    OpenBook("Sea");
    Turn("Next");
    EXPECT_EQ(canvas()->bookName(), "Sea");
    EXPECT_EQ(canvas()->pageName(), "q1");
    EXPECT_EQ(ShownPage(), 1);
}

// A write that fails (full disk, a file where the folder should be) is logged, keeps the previous
// file and never holds the child on the page.
TEST_F(ColoringPages, AFailedWriteIsLoggedAndStillReachesTheShelf) {
    struct Case {
        const char* name;
        std::function<void()> breakStorage;
        const char* logged;
        std::function<void()> mend;
    };
    const std::string folder = dataPath() + "/coloring";
    const Case cases[] = {
        {"a file where the folder goes", [folder] { tessel::test::WriteFileText(folder, "not a folder"); },
         "cannot create the folder",
         [folder] {
             EXPECT_EQ(tessel::test::ReadFileText(folder), "not a folder") << "nothing is written over it";
             EXPECT_TRUE(engine::File::Delete(folder));
         }},
        {"disk full",
         [] {
             auto faulty = std::make_shared<engine::FaultyFileSystem>();
             faulty->InjectAt(engine::FaultyFileSystem::Op::Write, 1, engine::FaultyFileSystem::Fault::Fail,
                              ENOSPC);
             engine::FileSystem::SetCurrent(faulty);
         },
         "Error::BookUtil::SaveTexture::", [] { engine::FileSystem::SetCurrent(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenBook("Town");
        TapPixel(30, 10);
        c.breakStorage();
        log.Clear();
        BackToShelf();
        EXPECT_TRUE(OnShelf());
        ColoringActivity::PageSaver::WaitAll();  // the write's outcome comes back from the saver
        EXPECT_TRUE(log.Contains(c.logged));
        c.mend();
    }
}

TEST_F(ColoringPages, DiskFullLeavesTheOldFileWhole) {
    OpenBook("Town");
    TapPixel(5, 5);
    BackToShelf();
    const std::string before = tessel::test::ReadFileText(SavedPage("Town", "p0"));
    OpenBook("Town");
    TapPixel(30, 10);
    auto faulty = std::make_shared<engine::FaultyFileSystem>();
    faulty->InjectAt(engine::FaultyFileSystem::Op::Write, 1, engine::FaultyFileSystem::Fault::Tear, ENOSPC);
    engine::FileSystem::SetCurrent(faulty);
    BackToShelf();
    ColoringActivity::PageSaver::WaitAll();  // the faulty file system stays until the write is over
    engine::FileSystem::SetCurrent(nullptr);
    EXPECT_TRUE(OnShelf());
    EXPECT_EQ(tessel::test::ReadFileText(SavedPage("Town", "p0")), before);
    // The change is still pending: the next chance writes it.
    engine().SetPaused(true);
    EXPECT_EQ(SavedPixel("Town", "p0", 30, 10), coloring_test::kRed);
}

}  // namespace
