/*
 * Tests of automatic UI layout: row, column and grid groups, size fitters and aspect ratio fitters
 * that size and place rects under a canvas. Each test runs on a fresh canvas, builds a small tree
 * of rects, adds the layout components and sets their fields. Layout then has to run, through
 * UpdateLayout or StepFrames, before positions or sizes are read back. Expected rects are worked
 * out by hand in the space of the parent, whose origin is its pivot, with y pointing up. Two tests
 * also count log messages, to check that a bad setting is reported once and not on each layout
 * pass.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/ui.h"
#include "tests/engine/ui/ui_test_support.h"

using namespace engine;

namespace {

// A child's rect in its parent's space.
Rect InParent(const RectTransform* r) {
    Rect local = r->rect();
    Vector3 p = r->localPosition();
    return {local.x + p.x, local.y + p.y, local.width, local.height};
}

::testing::AssertionResult SameRect(const Rect& a, const Rect& b) {
    auto near = [](float x, float y) { return std::fabs(x - y) < 1e-2f; };
    if (near(a.x, b.x) && near(a.y, b.y) && near(a.width, b.width) && near(a.height, b.height))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ", " << a.width << ", " << a.height << ") != (" << b.x << ", "
           << b.y << ", " << b.width << ", " << b.height << ")";
}

class Layouts : public tessel::test::UITest {
  protected:
    Canvas* canvas = nullptr;
    void SetUp() override {
        // The base set-up comes first because MakeCanvas is a helper that relies on the fixture
        // being ready.
        UITest::SetUp();
        canvas = MakeCanvas();
    }
    RectTransform* Group(Vector2 size) { return MakeRect(canvas->transform(), size); }
    // Sibling order follows the order of sizes, and the groups place children in that order, so
    // index i in the result matches index i in a case's expected list.
    std::vector<RectTransform*> Children(RectTransform* parent, std::vector<Vector2> sizes) {
        std::vector<RectTransform*> out;
        for (Vector2 s : sizes) out.push_back(MakeRect(parent, s));
        return out;
    }
};

TEST_F(Layouts, RowsAndColumnsPlaceTheirChildren) {
    struct Element {
        // A negative value stands for "not set": the element with all three at -1 ends up 0 wide
        // when the group controls widths.
        float minWidth = -1, preferredWidth = -1, flexibleWidth = -1;
    };
    struct Case {
        const char* what;
        bool vertical;
        TextAnchor alignment;
        LayoutGroup::Padding padding;
        float spacing;
        bool controlW, controlH, expandW, expandH;
        // May be shorter than the list of children; a child without an entry gets no LayoutElement
        // at all.
        std::vector<Element> elements;  // per child; none where absent
        std::vector<Rect> rects;        // in the group's (-150, -50, 300, 100)
    };
    // With 300 to share, pref50 and pref100flex2 ask for 150 together, and the surplus of 150 goes
    // wholly to the one flexible child: 100 + 150 = 250. Three squeezed children want 600 but need
    // at least 90, so each gets the same fraction of the way from min to preferred: (300 - 90) /
    // (600 - 90) = 0.41, and 30 + 0.41 * 170 = 100.
    const Element none, pref50{-1, 50, -1}, pref100flex2{-1, 100, 2}, squeezed{30, 200, -1};
    // In the defaults case the children take 50 + 60 + 40 = 150 of 300, so each cell gains 50 and
    // they start at -150, -50 and 60. In the aligned case the block is 150 + 2 * 10 = 170 wide in
    // 290 of padded width; half of the remaining 120 is 60, so it starts at -150 + 5 + 60 = -85.
    // The column fills the height exactly, 90 + 2 * 5 = 100, going down from y = 50: the first
    // child's bottom is at 30, the next at 30 - 5 - 30 = -5.
    const Case cases[] = {
        {"defaults: cells share the surplus, children keep their size",
         false,
         TextAnchor::UpperLeft,
         {},
         0,
         false,
         false,
         true,
         true,
         {},
         {{-150, 30, 50, 20}, {-50, 20, 60, 30}, {60, 10, 40, 40}}},
        {"no expand: the block is aligned, padding and spacing",
         false,
         TextAnchor::MiddleCenter,
         {5, 5, 10, 0},
         10,
         false,
         false,
         false,
         false,
         {},
         {{-85, -15, 50, 20}, {-25, -20, 60, 30}, {45, -25, 40, 40}}},
        {"controlled and expanded: equal cells filled",
         false,
         TextAnchor::UpperLeft,
         {},
         0,
         true,
         true,
         true,
         true,
         {},
         {{-150, -50, 100, 100}, {-50, -50, 100, 100}, {50, -50, 100, 100}}},
        {"controlled width: preferred sizes, surplus to the flexible",
         false,
         TextAnchor::UpperLeft,
         {},
         0,
         true,
         false,
         false,
         false,
         {pref50, pref100flex2, none},
         {{-150, 30, 50, 20}, {-100, 20, 250, 30}, {150, 10, 0, 40}}},
        {"controlled width: too little room goes from preferred towards min",
         false,
         TextAnchor::UpperLeft,
         {},
         0,
         true,
         false,
         false,
         false,
         {squeezed, squeezed, squeezed},
         {{-150, 30, 100, 20}, {-50, 20, 100, 30}, {50, 10, 100, 40}}},
        {"column: stacked from the top, centred across",
         true,
         TextAnchor::UpperCenter,
         {},
         5,
         false,
         false,
         false,
         false,
         {},
         {{-25, 30, 50, 20}, {-30, -5, 60, 30}, {-20, -50, 40, 40}}},
    };
    for (const Case& c : cases) {
        RectTransform* g = Group({300, 100});
        HorizontalOrVerticalLayoutGroup* group =
            c.vertical ? static_cast<HorizontalOrVerticalLayoutGroup*>(
                             g->gameObject()->AddComponent<VerticalLayoutGroup>())
                       : g->gameObject()->AddComponent<HorizontalLayoutGroup>();
        group->childAlignment = c.alignment;
        group->padding = c.padding;
        group->spacing = c.spacing;
        group->childControlWidth = c.controlW;
        group->childControlHeight = c.controlH;
        group->childForceExpandWidth = c.expandW;
        group->childForceExpandHeight = c.expandH;
        // The three sizes differ in both directions, so a mix-up of children or axes shows in the
        // result.
        std::vector<RectTransform*> kids = Children(g, {{50, 20}, {60, 30}, {40, 40}});
        for (size_t i = 0; i < c.elements.size(); ++i) {
            auto* le = kids[i]->gameObject()->AddComponent<LayoutElement>();
            le->minWidth = c.elements[i].minWidth;
            le->preferredWidth = c.elements[i].preferredWidth;
            le->flexibleWidth = c.elements[i].flexibleWidth;
        }
        UpdateLayout();
        for (size_t i = 0; i < kids.size(); ++i)
            EXPECT_TRUE(SameRect(InParent(kids[i]), c.rects[i])) << c.what << ", child " << i;
        // Takes the group off the shared canvas before the next case, which would otherwise have
        // the earlier groups laid out along with its own.
        Destroy(g->gameObject());
        StepFrames(1);
    }
}

TEST_F(Layouts, GroupsAskForWhatTheirChildrenNeed) {
    RectTransform* g = Group({300, 100});
    auto* v = g->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->spacing = 5;
    // Padding is in the order left, right, top, bottom, as the sums below show: 3 + 4 goes into
    // the height and 1 + 2 into the width.
    v->padding = {1, 2, 3, 4};
    Children(g, {{50, 20}, {60, 30}, {40, 40}});
    // Along the column the heights add up, 20 + 30 + 40 = 90, plus two gaps of 5. Across it only
    // the widest child, 60, counts.
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(g), 3 + 4 + 90 + 10);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(g), 1 + 2 + 60);
    // The second argument is the axis: 0 for width, 1 for height. No child has a LayoutElement, so
    // the flexible size of 1 per child comes from the group's force-expand defaults.
    EXPECT_FLOAT_EQ(LayoutUtility::GetFlexibleSize(g, 1), 3)
        << "force-expanded children add up along the column";
    EXPECT_FLOAT_EQ(LayoutUtility::GetFlexibleSize(g, 0), 1) << "and take the largest across it";
}

TEST_F(Layouts, ChildrenOutOfTheLayoutAndDisabledGroups) {
    RectTransform* g = Group({300, 100});
    auto* h = g->gameObject()->AddComponent<HorizontalLayoutGroup>();
    // Without expansion the one child left in the row sits right at the group's left edge, -150,
    // which makes the expected x independent of any surplus.
    h->childForceExpandWidth = false;
    std::vector<RectTransform*> kids = Children(g, {{50, 20}, {60, 30}, {40, 40}});
    kids[0]->gameObject()->SetActive(false);
    kids[1]->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
    kids[1]->SetAnchoredPosition({33, 0});
    UpdateLayout();
    EXPECT_NEAR(InParent(kids[2]).x, -150, 1e-3f) << "inactive and ignored children take no place";
    EXPECT_NEAR(kids[1]->anchoredPosition().x, 33, 1e-3f);

    // Moves and resizes the child by hand so that a layout pass would be noticed: 80 wide and
    // centred on 0, its left edge is at -40, while the group would put it at -150.
    kids[2]->SetSizeDelta({80, 40});
    kids[2]->SetLocalPosition({0, 0, 0});
    h->SetEnabled(false);
    StepFrames(1);
    EXPECT_NEAR(InParent(kids[2]).x, -40, 1e-3f) << "a disabled group leaves children where they are";
    h->SetEnabled(true);
    StepFrames(1);
    EXPECT_NEAR(InParent(kids[2]).x, -150, 1e-3f) << "an enabled group lays out every frame";
}

TEST_F(Layouts, GridPlacesCellsByConstraintAxisAndCorner) {
    using G = GridLayoutGroup;
    struct Case {
        const char* what;
        G::Constraint constraint;
        int count;
        G::Axis axis;
        G::Corner corner;
        TextAnchor alignment;
        // Measured from the group's top left corner with y downwards, in child order. An inset can
        // be negative when the block is wider than the group.
        std::vector<std::pair<float, float>> insets;  // left and top of each cell
    };
    // Cells are 100 x 50 with gaps of 10 in a 300 x 200 group. Flexible fits two columns, as three
    // would need 320. Three fixed columns overflow, and centring gives (300 - 320) / 2 = -10
    // across and (200 - 110) / 2 = 45 down. From the lower right, the corner changes only the
    // filling order: the 210 x 170 block still sits at the upper left, so the first cell is at
    // 110, 120 and the fifth at 110, 0.
    const Case cases[] = {
        {"flexible fits two columns",
         G::Constraint::Flexible,
         0,
         G::Axis::Horizontal,
         G::Corner::UpperLeft,
         TextAnchor::UpperLeft,
         {{0, 0}, {110, 0}, {0, 60}, {110, 60}, {0, 120}}},
        {"three columns, centred block",
         G::Constraint::FixedColumnCount,
         3,
         G::Axis::Horizontal,
         G::Corner::UpperLeft,
         TextAnchor::MiddleCenter,
         {{-10, 45}, {100, 45}, {210, 45}, {-10, 105}, {100, 105}}},
        {"two rows filled down first",
         G::Constraint::FixedRowCount,
         2,
         G::Axis::Vertical,
         G::Corner::UpperLeft,
         TextAnchor::UpperLeft,
         {{0, 0}, {0, 60}, {110, 0}, {110, 60}, {220, 0}}},
        {"from the lower right",
         G::Constraint::Flexible,
         0,
         G::Axis::Horizontal,
         G::Corner::LowerRight,
         TextAnchor::UpperLeft,
         {{110, 120}, {0, 120}, {110, 60}, {0, 60}, {110, 0}}},
    };
    for (const Case& c : cases) {
        RectTransform* g = MakeRect(canvas->transform(), {300, 200});
        auto* grid = g->gameObject()->AddComponent<GridLayoutGroup>();
        grid->cellSize = {100, 50};
        grid->spacing = {10, 10};
        grid->constraint = c.constraint;
        grid->constraintCount = c.count;
        grid->startAxis = c.axis;
        grid->startCorner = c.corner;
        grid->childAlignment = c.alignment;
        // The children start at 7 x 7, so a match also proves that the grid sets their size and
        // not just their place.
        std::vector<RectTransform*> kids = Children(g, std::vector<Vector2>(5, Vector2{7, 7}));
        UpdateLayout();
        for (size_t i = 0; i < kids.size(); ++i) {
            // Turns a top-left inset into a y-up rect: the group's top is at 100, and the cell's
            // lower edge is its height of 50 below the inset. An inset of 110, 120 becomes (-40,
            // -70, 100, 50).
            Rect want{-150 + c.insets[i].first, 100 - c.insets[i].second - 50, 100, 50};
            EXPECT_TRUE(SameRect(InParent(kids[i]), want)) << c.what << ", cell " << i;
        }
        Destroy(g->gameObject());
        StepFrames(1);
    }
}

TEST_F(Layouts, GridPreferredSizeAndBadCount) {
    RectTransform* g = MakeRect(canvas->transform(), {300, 200});
    auto* grid = g->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 50};
    grid->spacing = {10, 10};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    Children(g, std::vector<Vector2>(5, Vector2{7, 7}));
    // Five cells in three columns make two rows: 3 * 100 + 2 * 10 = 320 wide and 2 * 50 + 10 = 110
    // high.
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(g), 320);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(g), 110);
    grid->constraintCount = 0;
    UpdateLayout();
    // The second pass is there for the log count below: the bad value is still set, yet the
    // message must appear once.
    UpdateLayout();
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(g), 100) << "counted as one column";
    EXPECT_EQ(log.Count("constraintCount must be at least 1"), 1);
}

TEST_F(Layouts, ContentSizeFitterSizesFromTheGroupBottomUpInOnePass) {
    RectTransform* outer = Group({200, 10});
    auto* ov = outer->gameObject()->AddComponent<VerticalLayoutGroup>();
    ov->spacing = 10;
    ov->childForceExpandHeight = false;
    auto* of = outer->gameObject()->AddComponent<ContentSizeFitter>();
    of->verticalFit = ContentSizeFitter::FitMode::PreferredSize;

    // Starts 5 high, well off its final 40. If the outer group were measured before the inner
    // fitter had run, it would come to 5 + 10 + 30 = 45 instead of 80.
    RectTransform* inner = MakeRect(outer, {100, 5});
    auto* iv = inner->gameObject()->AddComponent<VerticalLayoutGroup>();
    iv->childForceExpandHeight = false;
    inner->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    Children(inner, {{50, 20}, {50, 20}});
    MakeRect(outer, {100, 30});

    // A single call on purpose; a second pass could hide a wrong order between inner and outer.
    UpdateLayout();
    EXPECT_FLOAT_EQ(inner->rect().height, 40);
    EXPECT_FLOAT_EQ(outer->rect().height, 40 + 10 + 30);
    EXPECT_FLOAT_EQ(outer->rect().width, 200) << "an unconstrained axis is left alone";
}

TEST_F(Layouts, ContentSizeFitterTakesTextsPreferredSize) {
    if (!Font::Default()) GTEST_SKIP() << "no default font";
    RectTransform* rt = MakeRect(canvas->transform(), {10, 10});
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->text = "Fit me";
    t->fontSize = 20;
    // Keeps the text from wrapping at the initial width of 10, so its preferred width is that of
    // the whole line.
    t->horizontalOverflow = Text::HorizontalWrapMode::Overflow;
    auto* f = rt->gameObject()->AddComponent<ContentSizeFitter>();
    f->horizontalFit = f->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    UpdateLayout();
    EXPECT_NEAR(rt->rect().width, t->preferredSize().x, 1e-3f);
    EXPECT_NEAR(rt->rect().height, t->preferredSize().y, 1e-3f);
    // The checks above would also hold if both sides were zero; this one makes sure that real text
    // was measured.
    EXPECT_GT(rt->rect().width, 40);
}

TEST_F(Layouts, AspectRatioFitterModes) {
    using A = AspectRatioFitter::AspectMode;
    struct Case {
        A mode;
        float ratio;
        Vector2 size;  // inside a 400 x 200 parent, from 100 x 80
    };
    // The ratio is width / height. Width 100 at ratio 2 gives height 50, and height 80 at 0.5
    // gives width 40. Fitting ratio 1 into 400 x 200 is limited by the height, 200 x 200, while
    // enveloping must cover the width, 400 x 400. Ratio 4 is limited by the width instead: 400 x
    // 100.
    for (Case c : {Case{A::WidthControlsHeight, 2, {100, 50}}, Case{A::HeightControlsWidth, 0.5f, {40, 80}},
                   Case{A::FitInParent, 1, {200, 200}}, Case{A::EnvelopeParent, 1, {400, 400}},
                   Case{A::FitInParent, 4, {400, 100}}, Case{A::None, 3, {100, 80}}}) {
        RectTransform* parent = MakeRect(canvas->transform(), {400, 200});
        // The offset of 7, 7 matters to the two parent-driven modes, which must bring the rect
        // back to the centre.
        RectTransform* r = MakeRect(parent, {100, 80}, {7, 7});
        auto* f = r->gameObject()->AddComponent<AspectRatioFitter>();
        f->aspectMode = c.mode;
        f->aspectRatio = c.ratio;
        UpdateLayout();
        EXPECT_TRUE(SameRect({0, 0, r->rect().width, r->rect().height}, {0, 0, c.size.x, c.size.y}))
            << static_cast<int>(c.mode) << " ratio " << c.ratio;
        if (c.mode == A::FitInParent || c.mode == A::EnvelopeParent) {
            EXPECT_EQ(r->rect().center() + Vector2(r->localPosition()), (Vector2{0, 0}))
                << "centred in the parent";
        }
    }
    RectTransform* r = MakeRect(canvas->transform(), {100, 80});
    auto* bad = r->gameObject()->AddComponent<AspectRatioFitter>();
    bad->aspectMode = A::WidthControlsHeight;
    bad->aspectRatio = 0;
    StepFrames(2);
    // A ratio of 0 acts as 1, so the height equals the width of 100; an untouched rect would still
    // be 80 high.
    EXPECT_FLOAT_EQ(r->rect().height, 100);
    EXPECT_EQ(log.Count("aspectRatio must be positive"), 1);
}

}  // namespace
