// The page-turning book view: which slots a spread and a turn show, the turn's states (drag, follow,
// release, finish over 0.15 s, fall back, the stop flag), the page-turned event, the page-text holder's
// moves, the child's own drags, and the curl as it is drawn in a headless frame.
#include "engine/book/book.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/render.h"
#include "tests/engine/ui/ui_test_support.h"

using namespace engine;

namespace {

// Slot colours: slot i has red i * 20 so that a pixel tells its slot.
Color32 SlotColor(int i) {
    // Red runs from 20 for slot 0 to 120 for slot 5, so a slot is never mistaken for the black
    // camera colour or the background's 250.
    return Color32{static_cast<uint8_t>(20 + i * 20), 40, 200, 255};
}

class BookView : public tessel::test::UITest {
  protected:
    Book* book = nullptr;
    Text* text = nullptr;
    // The arguments of each page-turned event in the order they arrive: next index, sound,
    // highlight.
    std::vector<std::tuple<int, bool, bool>> flips;

    void SetUp() override {
        UITest::SetUp();
        // The offscreen target comes first, since the pixel tests read back what is drawn into it
        // and the screen positions assume 320 x 240.
        ASSERT_TRUE(RenderSystem::UseOffscreen(320, 240));
        MakeMainCamera(Color::black());
        Canvas* canvas = MakeCanvas();
        // The book fills x 60..260, y 70..170 of the frame: pages of 100 x 100.
        RectTransform* rt = MakeRect(canvas->transform(), {200, 100});
        book = rt->gameObject()->AddComponent<Book>();
        for (int i = 0; i < 6; ++i) book->bookPages.push_back(SolidSprite(4, 4, SlotColor(i)));
        book->background = SolidSprite(4, 4, Color32{250, 250, 250, 255});
        RectTransform* clip = MakeRect(rt, {100, 100}, {}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, "Clip");
        clip->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
        book->clippingImage = clip;
        RectTransform* holder =
            MakeRect(rt, {80, 40}, {50, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, "Holder");
        text = holder->gameObject()->AddComponent<Text>();
        book->pageTextHolder = holder;
        book->pageText = text;
        book->OnFlip.Subscribe(
            [this](int next, bool sound, bool highlight) { flips.emplace_back(next, sound, highlight); });
    }

    Transform* Holder() { return book->pageTextHolder.Get(); }

    std::vector<Color32> pixels;
    int width = 0, height = 0;
    // Draws a new frame on each call, so it shows the book as it stands without stepping time.
    // ReadFrame fills in the size, which gives the row length for the index.
    Color32 Pixel(int x, int y) {
        RenderSystem::RenderFrame();
        EXPECT_TRUE(RenderSystem::ReadFrame(width, height, pixels));
        return pixels[static_cast<size_t>(y * width + x)];
    }
};

// A spread at index i shows slot i - 1 on the left and slot i on the right. Indices below 0 or
// past the last page give the background sprite.
TEST_F(BookView, ASpreadShowsTheSlotBeforeAndAtTheIndexAndTheBackgroundOutside) {
    EXPECT_EQ(book->SlotSprite(-1), book->background);
    EXPECT_EQ(book->SlotSprite(6), book->background);
    EXPECT_EQ(book->SlotSprite(3), book->bookPages[3]);
    StepFrames(1);
    EXPECT_EQ(Pixel(110, 120).r, 250) << "spread 0: the left page is outside the array";
    EXPECT_EQ(Pixel(210, 120).r, SlotColor(0).r);
}

TEST_F(BookView, AReleasedTurnPastTheSpineFinishesIn015sAndRaisesTheEventWithTheIndexPlusFour) {
    // Points are in the book's own units, measured from its centre: the spine is x = 0, the pages
    // reach to x = -100 and 100, and (100, -50) is the lower right corner.
    book->DragRightPageToPoint({100, -50, 0});
    ASSERT_EQ(book->state(), Book::State::DraggingRight);
    EXPECT_EQ(Holder()->parent(), book->clippingImage.Get()) << "the text turns with the page";
    EXPECT_EQ(Holder()->GetSiblingIndex(), 0);
    EXPECT_EQ(book->RightNext, book->bookPages[2]) << "under the lifted page lies the next spread's right";
    const Vector3 textAt = Holder()->position();
    book->UpdateBookRTLToPoint({60, -20, 0});
    StepFrames(1);
    EXPECT_LT(Vector3::Distance(Holder()->position(), textAt), 0.01f) << "the clip narrows, the text stays";
    // The sign of x at the release decides the turn: -40 lies beyond the spine for a right page,
    // so it finishes.
    book->UpdateBookRTLToPoint({-40, -50, 0});
    book->ReleasePage();
    EXPECT_EQ(book->state(), Book::State::Finishing);

    StepFrames(7);  // 0.117 s
    EXPECT_GT(text->color.a, 0.0f);
    EXPECT_TRUE(flips.empty());
    StepFrames(1);  // 0.133 s: past 0.12 s the sentence is hidden
    EXPECT_EQ(text->color.a, 0.0f);
    StepFrames(2);  // 0.167 s
    ASSERT_EQ(flips.size(), 1u);
    // The event carries the old index plus four, while currentPage moves on by two; the two values
    // are not interchangeable.
    EXPECT_EQ(flips[0], std::make_tuple(4, true, true));
    EXPECT_EQ(book->currentPage, 2);
    EXPECT_EQ(book->state(), Book::State::Idle);
    EXPECT_EQ(book->LeftNext, book->bookPages[1]);
    EXPECT_EQ(book->RightNext, book->bookPages[2]);
    EXPECT_EQ(Holder()->parent(), book->clippingImage.Get()) << "the reader puts the text back itself";

    // And back: the left page turns, the event says the old index minus four.
    book->DragLeftPageToPoint({-100, -50, 0});
    EXPECT_EQ(book->LeftNext, book->SlotSprite(-1));
    book->UpdateBookLTRToPoint({40, -50, 0});
    book->ReleasePage();
    book->CompleteTurnNow();
    ASSERT_EQ(flips.size(), 2u);
    EXPECT_EQ(flips[1], std::make_tuple(-2, true, true));
    EXPECT_EQ(book->currentPage, 0);
}

TEST_F(BookView, ATurnReleasedBeforeTheSpineFallsBackWithoutAnEvent) {
    book->DragRightPageToPoint({100, -50, 0});
    // x = 60 is still on the right half, so the release sends the page back.
    book->UpdateBookRTLToPoint({60, -40, 0});
    book->ReleasePage();
    EXPECT_EQ(book->state(), Book::State::FallingBack);
    StepFrames(10);
    EXPECT_EQ(book->state(), Book::State::Idle);
    EXPECT_TRUE(flips.empty());
    EXPECT_EQ(book->currentPage, 0);
    EXPECT_EQ(Holder()->parent(), book->transform()) << "back under the book";
    // The holder returns as the book's last child, not to the place in the clip it had during the
    // turn.
    EXPECT_EQ(Holder()->GetSiblingIndex(), static_cast<int>(book->transform()->childCount()) - 1);
    EXPECT_GT(text->color.a, 0.0f);
}

TEST_F(BookView, WithTheStopFlagAReleaseCompletesTheTurnAtOnceAndClearsTheFlag) {
    book->stopFlag = true;
    book->DragRightPageToPoint({100, -50, 0});
    book->UpdateBookRTLToPoint({90, -50, 0});  // not even past the spine
    book->ReleasePage();
    EXPECT_FALSE(book->stopFlag);
    EXPECT_EQ(book->state(), Book::State::Idle);
    ASSERT_EQ(flips.size(), 1u);
    EXPECT_EQ(book->currentPage, 2);
}

TEST_F(BookView, NoTurnStartsPastEitherEndOrWhileOneRuns) {
    book->DragLeftPageToPoint({-100, -50, 0});
    EXPECT_EQ(book->state(), Book::State::Idle) << "nothing lies left of the cover";
    // With six pages, index 6 is the last spread: slot 5 on the left and the background on the
    // right. Only a left page can turn from here.
    book->currentPage = 6;
    book->DragRightPageToPoint({100, -50, 0});
    EXPECT_EQ(book->state(), Book::State::Idle) << "nothing lies right of the last spread";
    book->DragLeftPageToPoint({-100, -50, 0});
    EXPECT_EQ(book->state(), Book::State::DraggingLeft);
    book->DragRightPageToPoint({100, -50, 0});
    book->UpdateBookRTLToPoint({0, 0, 0});
    EXPECT_EQ(book->state(), Book::State::DraggingLeft) << "a left drag ignores right-page calls";
}

// The corner is held within one page width, 100, of the spine's foot at (0, -50), as paper bound
// there would be. A pull to x = -1200 therefore ends at -100.
TEST_F(BookView, TheCornerStaysWithinThePagesReachOfTheSpine) {
    book->DragRightPageToPoint({100, -50, 0});
    book->UpdateBookRTLToPoint({-1200, -50, 0});
    EXPECT_NEAR(book->followPoint().x, -100, 0.01f);
    EXPECT_NEAR(book->followPoint().y, -50, 0.01f);
    book->UpdateBookRTLToPoint({0, 400, 0});
    EXPECT_LE(Vector2::Distance(book->followPoint(), {0, -50}), 100.01f);
}

TEST_F(BookView, ClearDropsThePagesStopsATurnAndPutsTheTextBack) {
    book->DragRightPageToPoint({100, -50, 0});
    book->UpdateBookRTLToPoint({-60, -50, 0});
    // Starts a finishing turn that would raise its event after 0.15 s. The 12 frames after Clear
    // are 0.2 s, long enough for a turn that was not cancelled to show up.
    book->ReleasePage();
    book->Clear();
    StepFrames(12);
    EXPECT_TRUE(flips.empty());
    EXPECT_EQ(book->state(), Book::State::Idle);
    EXPECT_TRUE(book->bookPages.empty());
    EXPECT_EQ(book->currentPage, 0);
    EXPECT_EQ(Holder()->parent(), book->transform());
}

TEST_F(BookView, TheChildsDragTurnsThePageOnlyWhileInteractable) {
    // Screen: the book spans x 60..260, y 70..170; its right corner is at (260, 70).
    book->interactable = false;
    // The same drag runs twice, from near the right corner across the spine at screen x 160, so
    // the interactable flag is the only difference between the two results.
    Drag({255, 75}, {80, 80}, 8);
    StepFrames(12);
    EXPECT_TRUE(flips.empty());
    book->interactable = true;
    Drag({255, 75}, {80, 80}, 8);
    StepFrames(12);
    ASSERT_EQ(flips.size(), 1u);
    EXPECT_EQ(book->currentPage, 2);
}

TEST_F(BookView, MidCurlTheFoldShowsThePagesBackOverTheRevealedNextPage) {
    book->DragRightPageToPoint({100, -50, 0});
    // The fold lies halfway between the corner's home at 100 and its present 20. Screen x is 160
    // plus the book's x, so the page's back covers 180..220, with the front left of it and slot 2
    // revealed to the right.
    book->UpdateBookRTLToPoint({20, -50, 0});  // the fold is the vertical x = 60 (screen 220)
    StepFrames(1);
    EXPECT_EQ(Pixel(200, 120).r, SlotColor(1).r) << "the lifted page's back lies between the fold and x 20";
    EXPECT_EQ(Pixel(170, 120).r, SlotColor(0).r) << "the page itself, short of the back";
    EXPECT_LT(Pixel(225, 120).r, SlotColor(2).r) << "the shadow darkens the revealed page by the fold";
    EXPECT_EQ(Pixel(258, 120).r, SlotColor(2).r) << "the next page, beyond the shadow";
    EXPECT_EQ(Pixel(110, 120).r, 250) << "the left page does not move";
}

}  // namespace
