/*
 * Checks that a font turns text into textures whose size agrees with its own measurements, and
 * that it handles line breaks, empty text and unreadable files. SetUp takes the default font into
 * a shared pointer that the tests use. Rendered strings are cached by text and size, while the
 * default font itself is kept for one run and must be released when the engine restarts.
 */
#include <gtest/gtest.h>

#include "engine/render/render.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

class FontTest : public tessel::test::EngineTest {
  protected:
    FontPtr font;
    void SetUp() override {
        EngineTest::SetUp();
        font = Font::Default();
    }

    // Counts pixels, not rows: those with alpha above 128 in rows 0 up to but not including `row`.
    // Row 0 is the bottom of the texture, so the count covers the lowest part of the glyphs.
    static int InkRowsBelow(const Texture2D& t, int row) {
        int ink = 0;
        for (int y = 0; y < row; ++y)
            for (int x = 0; x < t.width(); ++x) ink += t.GetPixel32(x, y).a > 128;
        return ink;
    }
};

TEST_F(FontTest, RendersWhiteGlyphsUprightWithRowZeroAtTheBottom) {
    ASSERT_NE(font, nullptr);
    TexturePtr t = font->Render("Hello", 32);
    ASSERT_NE(t, nullptr);
    int ink = 0;
    for (const Color32& c : t->GetPixels32())
        if (c.a > 128) {
            ++ink;
            EXPECT_EQ(c.r, 255);
        }
    EXPECT_GT(ink, 100);
    const Vector2 size = font->Measure("Hello", 32);
    EXPECT_EQ(t->width(), static_cast<int>(size.x));
    EXPECT_EQ(t->height(), static_cast<int>(size.y));

    // An underscore sits at the bottom of its line, a macron-like dash ("‾") at the top.
    TexturePtr low = font->Render("_", 32), high = font->Render("\u203E", 32);
    EXPECT_GT(InkRowsBelow(*low, low->height() / 3), 0);
    EXPECT_EQ(InkRowsBelow(*high, high->height() / 2), 0);
}

TEST_F(FontTest, MeasureGrowsWithTextAndLines) {
    ASSERT_NE(font, nullptr);
    // The strings extend one another by a single letter, so the width has to grow strictly while
    // the height stays at one line.
    const char* texts[] = {"i", "ii", "iiW", "iiWW"};
    float last = 0;
    for (const char* s : texts) {
        SCOPED_TRACE(s);
        const Vector2 m = font->Measure(s, 20);
        EXPECT_GT(m.x, last);
        EXPECT_FLOAT_EQ(m.y, font->LineHeight(20));
        last = m.x;
    }
    EXPECT_GT(font->Measure("ii", 40).x, font->Measure("ii", 20).x);
    // The width of a block is that of its widest line, here the first, so a result taken from the
    // last line or from the sum would fail.
    const Vector2 two = font->Measure("wide line\nx", 20);
    EXPECT_FLOAT_EQ(two.y, 2 * font->LineHeight(20));
    EXPECT_FLOAT_EQ(two.x, font->Measure("wide line", 20).x);
    EXPECT_FLOAT_EQ(font->Measure("", 20).x, 0);
}

TEST_F(FontTest, RenderedStringsAreCachedAndEmptyTextIsATransparentPixel) {
    ASSERT_NE(font, nullptr);
    // These compare pointers, so equality means the very same texture object and not just equal
    // pixels.
    EXPECT_EQ(font->Render("same", 18), font->Render("same", 18));
    EXPECT_NE(font->Render("same", 18), font->Render("same", 19));
    TexturePtr empty = font->Render("", 18);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->width(), 1);
    EXPECT_EQ(empty->GetPixel32(0, 0).a, 0);
}

TEST_F(FontTest, MissingFontFilesAreLoggedAndNull) {
    EXPECT_EQ(Font::Load(dataPath() + "/nope.ttf"), nullptr);
    EXPECT_TRUE(log.Contains("nope.ttf"));
    // This file exists, so loading gets past opening it and must fail on its contents instead.
    const std::string notAFont = TESSEL_SOURCE_DIR "/CMakeLists.txt";
    EXPECT_EQ(Font::Load(notAFont), nullptr);
    EXPECT_TRUE(log.Contains("CMakeLists.txt"));
}

TEST_F(FontTest, TheDefaultFontIsKeptForTheRunOnly) {
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(Font::Default(), font);
    // A weak pointer watches the font without owning it. The fixture's own reference has to go
    // before the restart, or it would keep the font alive and expired() would stay false.
    std::weak_ptr<Font> before = font;
    font.reset();
    Restart();
    EXPECT_TRUE(before.expired()) << "a new run drops the last run's font";
    EXPECT_NE(Font::Default(), nullptr);
}

}  // namespace
