// The stroke table's reader, and the layout of every character of the committed table checked against
// the tracing game's own fill formulas: a finger on a stroke's own path shows little progress at its
// start and completes the stroke by its end.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "activities/tracing/fills.h"
#include "tests/support/files.h"
#include "tools/tracegen/tracegen_lib.h"

namespace {

using namespace Tessel::Tracing::EnglishTracingBook;

TEST(StrokeTable, ReadsEachKindAndRefusesBadLines) {
    tracegen::Table table;
    std::string error;
    ASSERT_TRUE(tracegen::ParseTable(
        "# comment\n\na line 0 1 0 0\na arc 0.5 0.5 0.5 top 270 ccw\ni dot 0 0.7\n", table, error))
        << error;
    // A character enters `order` once, at its first line, however many strokes follow: the two
    // lines for a give one entry.
    ASSERT_EQ(table.order, (std::vector<char>{'a', 'i'}));
    ASSERT_EQ(table.strokes['a'].size(), 2u);
    EXPECT_EQ(table.strokes['a'][1].kind, tracegen::Kind::Arc);
    EXPECT_EQ(table.strokes['a'][1].from, tracegen::From::Top);
    EXPECT_FALSE(table.strokes['a'][1].clockwise);
    EXPECT_EQ(table.strokes['i'][0].kind, tracegen::Kind::Dot);

    // Each line breaks one rule: an unknown character or stroke, too few numbers, a line that ends
    // where it starts, an arc with a bad start, sweep, radius or direction, and a number left over
    // after a dot.
    const struct {
        const char* line;
        const char* reason;
    } bad[] = {
        {"% line 0 0 1 1", "not a letter or digit"},
        {"a curve 0 0", "unknown stroke"},
        {"a line 0 0 1", "a line needs"},
        {"a line 1 1 1 1", "no length"},
        {"a arc 0 0 0.5 middle 90 cw", "bottom, right, top or left"},
        {"a arc 0 0 0.5 top 400 cw", "1 to 360"},
        {"a arc 0 0 0 top 90 cw", "radius"},
        {"a arc 0 0 0.5 top 90 up", "cw or ccw"},
        {"a dot 0 0 7", "unexpected"},
    };
    for (const auto& c : bad) {
        EXPECT_FALSE(tracegen::ParseTable(std::string("a dot 0 0\n") + c.line, table, error)) << c.line;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// The prefix keeps q and Q apart even on a file system that ignores case. A character that is
// neither letter nor digit gets an empty name.
TEST(StrokeTable, FoldersByKindOfCharacter) {
    EXPECT_EQ(tracegen::FolderFor('q'), "lower_q");
    EXPECT_EQ(tracegen::FolderFor('Q'), "upper_Q");
    EXPECT_EQ(tracegen::FolderFor('7'), "number_7");
    EXPECT_EQ(tracegen::FolderFor('-'), "");
}

/// Progress of a stroke's fill with the finger at `p` (glyph frame), as the game measures it.
struct Tracer {
    // A reference, so the layout must outlive the tracer.
    const tracegen::StrokeLayout& s;
    // Kept from step to step and passed to each radial call. A new stroke needs a new Tracer, so
    // that it starts again at 90.
    float targetQuarter = 90;
    float Step(tracegen::Vec p) {
        const engine::Vector2 at{static_cast<float>(p.x), static_cast<float>(p.y)};
        const engine::Vector2 pos{static_cast<float>(s.position.x), static_cast<float>(s.position.y)};
        // Method 2 is full at the first touch, 1 measures along a straight stroke, and the rest
        // are radial. The radial formula takes the finger relative to the stroke's position, while
        // the linear one is given both points.
        switch (s.fillMethod) {
            case 2:
                return 1;
            case 1:
                return LinearFill(pos, static_cast<float>(s.rotation),
                                  {static_cast<float>(s.size.x), static_cast<float>(s.size.y)},
                                  static_cast<ShapeType>(s.type), static_cast<float>(s.offset), s.flip, at)
                    .fill;
            default: {
                const RadialStep r = RadialFill(at - pos, s.clockwise, s.fillOrigin,
                                                static_cast<float>(s.radialAngleOffset), true, targetQuarter);
                // A step the game refuses counts as no progress, so a path that strays shows up as
                // 0 and not as the last good value.
                return r.accepted ? r.fill : 0;
            }
        }
    }
};

TEST(StrokeTable, EveryStrokeOfEveryCharacterFillsAlongItsOwnPath) {
    tracegen::Table table;
    std::string error;
    ASSERT_TRUE(tracegen::ParseTable(
        tessel::test::ReadFileText(std::string(TESSEL_SOURCE_DIR) + "/content/tracing/strokes.txt"), table,
        error))
        << error;
    std::string all;
    for (char c : table.order) all += c;
    // 62 characters, once each and in this order. A missing, repeated or misplaced one fails here,
    // before the layouts are tried.
    EXPECT_EQ(all, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");

    for (char c : table.order) {
        const tracegen::Glyph g = tracegen::LayOut(c, table.strokes.at(c));
        for (const tracegen::StrokeLayout& s : g.strokes) {
            SCOPED_TRACE(std::string(1, c) + " " + s.name);
            Tracer tracer{s};
            const float first = tracer.Step(s.points.front());
            // Strokes of method 2 are exempt, since Step returns 1 for them at once.
            if (s.fillMethod != 2) {
                EXPECT_LT(first, 0.1f);
            }
            // Small steps along the path, as a finger moves.
            float last = first;
            bool completed = first >= s.completeOffset;
            // Each piece of the path is cut into eight steps. k runs from 1 to 8, so a piece ends
            // exactly on its last point and does not repeat its first. The order matters because
            // the tracer carries state between steps.
            for (size_t i = 1; i < s.points.size(); ++i)
                for (int k = 1; k <= 8; ++k) {
                    const tracegen::Vec a = s.points[i - 1], b = s.points[i];
                    last = tracer.Step({a.x + (b.x - a.x) * k / 8, a.y + (b.y - a.y) * k / 8});
                    // Once reached, completion stays, even if a later step measures less.
                    completed = completed || last >= s.completeOffset;
                }
            EXPECT_TRUE(completed) << "progress at the end " << last << " of " << s.completeOffset;
            // The start marker is where the path begins, in the stroke's own frame.
            const double rad = s.rotation * 3.14159265358979 / 180;
            // Turns the marker by the stroke's rotation and then moves it to the stroke's
            // position. At 90 degrees a start of 1,0 lands at position + 0,1.
            const tracegen::Vec world{s.position.x + s.start.x * std::cos(rad) - s.start.y * std::sin(rad),
                                      s.position.y + s.start.x * std::sin(rad) + s.start.y * std::cos(rad)};
            EXPECT_NEAR(world.x, s.points.front().x, 0.05);
            EXPECT_NEAR(world.y, s.points.front().y, 0.05);
        }
    }
}

}  // namespace
