/*
 * Checks two sources of colour: HTML colour text parsed into a Color, and a Gradient evaluated at
 * a time. Parsing reports success through its return value and writes to an out parameter, so
 * refusals are tested for leaving that parameter untouched. Gradients keep colour and alpha keys
 * in separate lists, which are blended independently and then joined in the result.
 */
#include <gtest/gtest.h>

#include "engine/render/render.h"

using namespace engine;

namespace {

TEST(HtmlColor, ParsesHexFormsAndNames) {
    // A short form doubles its digits, so the 8 in "#f80" becomes 0x88 = 136, while the 80 in
    // "#0000FF80" is 128. Alpha is 255 when the text leaves it out, and names match in either
    // case.
    const struct {
        const char* text;
        Color32 expected;
    } cases[] = {
        {"#FF0000", {255, 0, 0, 255}},       {"#00ff00", {0, 255, 0, 255}},
        {"#0000FF80", {0, 0, 255, 128}},     {"#f80", {255, 136, 0, 255}},
        {"#f808", {255, 136, 0, 136}},       {"#123456", {0x12, 0x34, 0x56, 255}},
        {"red", {255, 0, 0, 255}},           {"White", {255, 255, 255, 255}},
        {"orange", {255, 165, 0, 255}},      {"grey", {128, 128, 128, 255}},
        {"gray", {128, 128, 128, 255}},      {"MAGENTA", {255, 0, 255, 255}},
        {"lightblue", {173, 216, 230, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Color out;
        ASSERT_TRUE(TryParseHtmlColor(c.text, out));
        EXPECT_EQ(Color32(out), c.expected);
    }
}

TEST(HtmlColor, RefusesOtherTextAndLeavesTheColourAlone) {
    for (const char* text :
         {"", "#", "#12", "#12345", "#1234567", "#GG0000", "FF0000", "reddish", "#ff00001"}) {
        SCOPED_TRACE(text);
        // Starts from a colour that none of the texts could give, so even a partial write before
        // the refusal would show.
        Color out{0.25f, 0.5f, 0.75f, 1};
        EXPECT_FALSE(TryParseHtmlColor(text, out));
        EXPECT_EQ(out, (Color{0.25f, 0.5f, 0.75f, 1}));
    }
}

TEST(Gradient, EvaluatesColourAndAlphaKeysApart) {
    Gradient g;
    // Given out of order on purpose.
    g.SetKeys({{Color::blue(), 1.0f}, {Color::red(), 0.0f}}, {{1.0f, 0.0f}, {0.0f, 0.5f}});
    // At t = 0.25 the colour is a quarter of the way to blue, while alpha is halfway from 1 at
    // time 0 to 0 at time 0.5. Times beyond the outer keys take the nearest key's value.
    const struct {
        float t;
        Color expected;
    } cases[] = {
        {-1.0f, {1, 0, 0, 1}},      {0.0f, {1, 0, 0, 1}},          {0.25f, {0.75f, 0, 0.25f, 0.5f}},
        {0.5f, {0.5f, 0, 0.5f, 0}}, {0.75f, {0.25f, 0, 0.75f, 0}}, {2.0f, {0, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(g.Evaluate(c.t), c.expected);
    }
}

TEST(Gradient, FixedModeTakesTheNextKeyAndEmptyIsOpaqueWhite) {
    Gradient g;
    EXPECT_EQ(g.Evaluate(0.3f), Color::white());
    g.mode = Gradient::Mode::Fixed;
    // Fixed mode picks the first key at or after t: 0.2 gives the key at 0.5, 0.5 still gives it,
    // and 0.6 moves on to 1.0. With no alpha keys the result is opaque.
    g.SetKeys({{Color::red(), 0.0f}, {Color::green(), 0.5f}, {Color::blue(), 1.0f}}, {});
    EXPECT_EQ(g.Evaluate(0.0f), Color::red());
    EXPECT_EQ(g.Evaluate(0.2f), Color::green());
    EXPECT_EQ(g.Evaluate(0.5f), Color::green());
    EXPECT_EQ(g.Evaluate(0.6f), Color::blue());
}

TEST(Gradient, ComponentsAboveOneSaturateInColor32) {
    Gradient g;
    g.SetKeys({{Color(2.0f, 0.5f, 0.0f), 0.0f}, {Color(4.0f, 0.5f, 0.0f), 1.0f}}, {{3.0f, 0.0f}});
    const Color c = g.Evaluate(0.5f);
    EXPECT_FLOAT_EQ(c.r, 3.0f);
    // The gradient itself doesn't clamp; only the conversion to bytes does. Red 3.0 becomes 255,
    // and 0.5 * 255 = 127.5 rounds up to 128.
    EXPECT_EQ(Color32(c), (Color32{255, 128, 0, 255}));
}

}  // namespace
