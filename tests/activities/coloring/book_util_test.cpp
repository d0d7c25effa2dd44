// The colouring book's files: the books list and its refused names, page turning, and the saved pages
// (their place, their round trip, a corrupt one, and writes that must not happen).
#include "activities/coloring/book_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activities/coloring/book.h"
#include "activities/coloring/texture2d_utilities.h"
#include "engine/storage/storage.h"
#include "engine/time/time.h"
#include "tests/activities/coloring/coloring_fixture.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/files.h"

namespace {

using ColoringActivity::Book;
using ColoringActivity::BookUtil;

// Checks the books list, page turning and saved pages against real files in temporary folders. One
// content folder serves as both the streaming assets and the resources, so a test writes its books
// list beside the single picture, page p0 of Town. Saved pages go under the data folder in
// "coloring/<book>/<page>", without an extension, and the tests look there directly. The last test
// leaves this fixture and runs its own engine on the shipped content.
class BookFiles : public tessel::test::EngineTest {
  protected:
    tessel::test::TempDir content_;

    void SetUp() override {
        EngineTest::SetUp();
        engine::Paths::SetStreamingAssetsPath(content_.path());
        engine::Paths::SetResourcesPath(content_.path());
        coloring_test::WritePng(content_.path() + "/coloring/Town/p0.png", coloring_test::PagePixels(0));
    }
    // Each call overwrites the same file, so one test can load several lists in turn.
    std::vector<Book> Load(const std::string& json) {
        tessel::test::WriteFileText(content_.path() + "/books.json", json);
        return BookUtil::LoadBooks("/books.json");
    }
    static std::vector<std::string> Names(const std::vector<Book>& books) {
        std::vector<std::string> out;
        for (const Book& b : books) out.push_back(b.bookName);
        return out;
    }
};

TEST_F(BookFiles, ReadsBooksAndPagesInOrder) {
    // Only Town's p0 has a picture here, yet all the names are kept: loading the list does not ask
    // for the pictures.
    const std::vector<Book> books = Load(
        R"({"data": [{"bookName": "Town", "pages": ["p0", "p1"]}, {"bookName": "Sea", "pages": ["fish"]}]})");
    ASSERT_EQ(Names(books), (std::vector<std::string>{"Town", "Sea"}));
    EXPECT_EQ(books[0].pages, (std::vector<std::string>{"p0", "p1"}));
    EXPECT_EQ(books[0].currentPage(), "p0");
}

TEST_F(BookFiles, AnUnreadableListGivesNoBooks) {
    // Four different failures with one outcome: no text, broken JSON, JSON without "data", and
    // "data" that is not a list.
    for (const char* text : {"", "{not json", R"({"books": []})", R"({"data": 3})"}) {
        SCOPED_TRACE(text);
        // Without this, the message from the previous case would satisfy the check for this one.
        log.Clear();
        EXPECT_TRUE(Load(text).empty());
        EXPECT_TRUE(log.Contains("Failed to read json file"));
    }
    log.Clear();
    EXPECT_TRUE(BookUtil::LoadBooks("/absent.json").empty());
    EXPECT_TRUE(log.Contains("absent.json"));
}

// Names from the file become folder and file names; none may leave the "coloring" folder.
TEST_F(BookFiles, NamesThatCouldLeaveTheFolderAreRefused) {
    // The rule is stricter than path handling needs: "x..y" and a name with a tab are refused too,
    // though neither holds a separator.
    const char* const bad[] = {"..", "../prefs.json", "a/b", "a\\b", "", ".", "x..y", "tab\there"};
    for (const char* name : bad) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(BookUtil::IsSafeName(name));
        EXPECT_EQ(BookUtil::SavedPagePath(name, "p0"), "");
        EXPECT_EQ(BookUtil::SavedPagePath("Town", name), "");
    }
    // Spaces, a single dot inside a name and letters beyond ASCII must stay allowed.
    for (const char* name : {"Town", "page 1", "fish.png", "Ünïcode"})
        EXPECT_TRUE(BookUtil::IsSafeName(name)) << name;

    log.Clear();
    // A bad book name drops the whole book even if its pages are fine, while a bad page name drops
    // only that page. Town keeps p0 out of three. Empty loses both of its pages and is then
    // dropped like None, which had none from the start.
    const std::vector<Book> books = Load(R"({"data": [
        {"bookName": "../Escape", "pages": ["p0"]},
        {"bookName": "Town", "pages": ["../../prefs.json", "p0", "a/b"]},
        {"bookName": "Empty", "pages": ["..", "/etc"]},
        {"bookName": "None", "pages": []}
    ]})");
    ASSERT_EQ(Names(books), (std::vector<std::string>{"Town"}));
    EXPECT_EQ(books[0].pages, (std::vector<std::string>{"p0"}));
    EXPECT_TRUE(log.Contains("refused book name '../Escape'"));
    EXPECT_TRUE(log.Contains("refused page name '../../prefs.json'"));
    EXPECT_TRUE(log.Contains("book 'Empty' has no pages"));
    EXPECT_TRUE(log.Contains("book 'None' has no pages"));

    engine::Texture2D page(2, 2);
    EXPECT_FALSE(BookUtil::SaveTexture("..", "p0", page));
    EXPECT_FALSE(BookUtil::SaveTexture("Town", "../p0", page));
    // The refusal must come before any folder is made, so not even "coloring" may exist.
    EXPECT_FALSE(engine::Directory::Exists(dataPath() + "/coloring"));
}

TEST_F(BookFiles, TurningWrapsRoundBothWays) {
    struct Case {
        int from, step, to;
    };
    // The target is (from + step) modulo 3, brought into 0 to 2. From 0 by -1 gives 2, where the
    // plain C++ remainder would be -1; from 1 by -4 gives -3, so 0; from 2 by -2000000000 gives
    // -1999999998, a multiple of 3, so 0.
    const Case cases[] = {{0, 1, 1}, {2, 1, 0}, {0, -1, 2},         {1, -4, 0},
                          {0, 3, 0}, {1, 2, 0}, {2, -2000000000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " by " + std::to_string(c.step));
        Book book;
        book.bookName = "Town";
        book.pages = {"p0", "p1", "p2"};
        book._activePage = c.from;
        // The returned page is not looked at, since p1 and p2 have no picture here; the index must
        // move all the same.
        book.TurnPages(c.step);
        EXPECT_EQ(book._activePage, c.to);
    }
    // With no pages there is nothing to take a remainder by, so each call must notice this first
    // and return null or an empty name.
    Book empty;
    empty.bookName = "Nothing";
    EXPECT_EQ(empty.TurnPages(1), nullptr);
    EXPECT_EQ(empty.Show(), nullptr);
    EXPECT_EQ(empty.ResetCurrent(), nullptr);
    EXPECT_EQ(empty.currentPage(), "");
}

TEST_F(BookFiles, ASavedPageComesBackExactlyAndIsPreferredToTheUnpaintedOne) {
    EXPECT_EQ(BookUtil::GetSavedTexture("Town", "p0"), nullptr);
    engine::TexturePtr original = BookUtil::GetTexture("Town", "p0");
    ASSERT_TRUE(original);
    EXPECT_EQ(original->GetPixels32(), coloring_test::PagePixels(0));

    // A painted page whose bottom row differs from its top row: rows must not flip on the way.
    std::vector<engine::Color32> painted = coloring_test::PagePixels(0);
    for (int x = 0; x < 20; ++x) painted[static_cast<size_t>(x)] = coloring_test::kRed;
    engine::Texture2D page(coloring_test::kWidth, coloring_test::kHeight);
    page.SetPixels32(painted);
    ASSERT_TRUE(BookUtil::SaveTexture("Town", "p0", page));
    EXPECT_TRUE(engine::File::Exists(dataPath() + "/coloring/Town/p0"));

    engine::TexturePtr back = BookUtil::GetTexture("Town", "p0");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetPixels32(), painted);
    // Saving writes beside the content and not over it, so the unpainted page can still be
    // fetched.
    EXPECT_EQ(BookUtil::GetOriginalTexture("Town", "p0")->GetPixels32(), coloring_test::PagePixels(0));
}

TEST_F(BookFiles, ACorruptSavedPageFallsBackToTheUnpaintedOne) {
    // No save has run in this test, so the folder for the corrupt file has to be made by hand.
    ASSERT_TRUE(engine::Directory::CreateDirectory(dataPath() + "/coloring/Town"));
    tessel::test::WriteFileText(dataPath() + "/coloring/Town/p0", "not a png");
    engine::TexturePtr shown = BookUtil::GetTexture("Town", "p0");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->GetPixels32(), coloring_test::PagePixels(0));
    EXPECT_TRUE(log.Contains("Error::BookUtil::GetSavedTexture::"));
}

TEST_F(BookFiles, WithoutADataFolderNothingIsWritten) {
    engine::Paths::SetPersistentDataPath("");
    engine::Texture2D page(2, 2);
    EXPECT_FALSE(BookUtil::SaveTexture("Town", "p0", page));
    EXPECT_EQ(BookUtil::GetSavedTexture("Town", "p0"), nullptr);
    // Joining an unset data folder with "/coloring" would give a folder at the root of the disk,
    // hence the check there.
    EXPECT_FALSE(engine::Directory::Exists("/coloring"));
}

}  // namespace

// The books that ship: every listed page has its picture, a black-on-white drawing of closed areas that
// the fill can colour one by one; the pages come at 1024 x 768 and larger.
TEST(ShippedBooks, EveryPageIsAnOutlineDrawingOfClosedAreas) {
    // Declared before the engine so that it is destroyed after it, and the data folder lasts as
    // long as the engine runs.
    tessel::test::TempDir data;
    engine::EngineConfig config;
    config.dataPath = data.path();
    config.streamingAssetsPath = std::string(TESSEL_CONTENT_DIR) + "/streaming";
    config.resourcesPath = std::string(TESSEL_CONTENT_DIR) + "/resources";
    engine::Engine run(config);

    const std::vector<Book> books = BookUtil::LoadBooks(BookUtil::COLORING_BOOKS);
    ASSERT_GE(books.size(), 2u);
    bool standard = false, larger = false;
    for (const Book& book : books) {
        EXPECT_GE(book.pages.size(), 2u) << book.bookName;
        for (const std::string& name : book.pages) {
            SCOPED_TRACE(book.bookName + "/" + name);
            engine::TexturePtr page = BookUtil::GetOriginalTexture(book.bookName, name);
            ASSERT_TRUE(page);
            const int w = page->width(), h = page->height();
            standard = standard || (w == 1024 && h == 768);
            // Compares pixel counts, not sides: a page of 2048 x 300 is wider but has fewer pixels
            // than 1024 x 768 and would not count.
            larger = larger || w * h > 1024 * 768;
            const std::vector<engine::Color32>& px = page->GetPixels32();
            std::vector<uint8_t> outline;
            Texture2dUtilities::BuildOutlineMask(px, outline);
            size_t black = 0;
            for (size_t i = 0; i < px.size(); ++i) {
                // Paper must be pure white. A light grey edge pixel that the mask leaves out is
                // neither paper nor outline and fails the page.
                const bool white = px[i] == engine::Color32{255, 255, 255, 255};
                ASSERT_TRUE(white || outline[i]) << "pixel " << i << " is neither paper nor outline";
                black += outline[i];
            }
            // More than one pixel in a hundred must be outline; at 1024 x 768 that means over
            // 7864.
            EXPECT_GT(black, px.size() / 100) << "it has outlines";
            // Closed areas: count the 4-connected paper areas of a useful size.
            std::vector<uint8_t> seen(outline);
            // The search starts from a copy of the mask, so outline pixels already count as seen
            // and stop the spread like walls.
            int areas = 0;
            // An explicit stack, because an area can hold hundreds of thousands of pixels, too
            // deep for recursion.
            std::vector<size_t> stack;
            for (size_t start = 0; start < px.size(); ++start) {
                if (seen[start]) continue;
                size_t size = 0;
                stack.assign(1, start);
                seen[start] = 1;
                while (!stack.empty()) {
                    const size_t i = stack.back();
                    stack.pop_back();
                    ++size;
                    const int x = static_cast<int>(i % static_cast<size_t>(w));
                    const int y = static_cast<int>(i / static_cast<size_t>(w));
                    // The bounds are tested before the index is formed: x = -1 would otherwise
                    // land on the last pixel of the row before and join areas across the page's
                    // edge. A pixel is marked when pushed, so it enters the stack once and the
                    // size is exact.
                    const auto visit = [&](int nx, int ny) {
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) return;
                        const size_t n =
                            static_cast<size_t>(ny) * static_cast<size_t>(w) + static_cast<size_t>(nx);
                        if (!seen[n]) seen[n] = 1, stack.push_back(n);
                    };
                    // Diagonal neighbours are left out, so an outline whose pixels touch only at
                    // their corners still separates two areas.
                    visit(x - 1, y), visit(x + 1, y), visit(x, y - 1), visit(x, y + 1);
                }
                // Specks of paper caught between lines stay below 200 pixels and are not counted
                // as areas to colour.
                if (size >= 200) ++areas;
            }
            // Paper around the drawing counts as an area too if it is large enough.
            EXPECT_GE(areas, 6) << "closed areas to colour";
        }
    }
    EXPECT_TRUE(standard) << "a page of 1024 x 768";
    EXPECT_TRUE(larger) << "a page larger than 1024 x 768";
}
