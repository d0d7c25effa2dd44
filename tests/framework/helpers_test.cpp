/*
 * Exercises the small helpers that scenes are built from: counting, safe calls, random picks, text
 * and object handling, rectangle placement, tap recognition and arrival at a target. Pure helpers
 * are called directly, while those that need objects, input or time run on an engine fixture whose
 * frames are stepped by hand. Random results are made exact by scripting the engine's generator,
 * or checked by properties that hold for any draw. Expected positions and frame counts are worked
 * out by hand in the case tables, so changing a rectangle, a scale or a wait means working out its
 * row again.
 */
#include "framework/helpers/helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/text.h"
#include "engine/input/input.h"
#include "engine/render/render.h"
#include "engine/time/random.h"
#include "engine/ui/ui.h"
#include "framework/helpers/component_extensions.h"
#include "framework/helpers/counter.h"
#include "framework/helpers/gesture_receiver.h"
#include "framework/helpers/target.h"
#include "tests/support/engine_fixture.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {

// [SECTION] Counter -----------------------------------------------------------------------------------

TEST(CounterTest, CheckCounterAnswersTrueOnEveryMaximumPlusOnethCall) {
    struct Case {
        int max;
        std::vector<bool> calls;
    };
    // With a maximum of 2 the first two calls answer false, the third answers true and starts the
    // count over, so the sixth is true again. A maximum of 0 is reached on every call.
    for (const Case& c : {Case{0, {true, true, true}}, Case{1, {false, true, false, true}},
                          Case{2, {false, false, true, false, false, true}}}) {
        Counter counter(c.max);
        std::vector<bool> got;
        for (size_t i = 0; i < c.calls.size(); ++i) got.push_back(counter.CheckCounter());
        EXPECT_EQ(got, c.calls) << "maximum " << c.max;
    }
}

TEST(CounterTest, IncrementPastTheMaximumStaysReachedUntilReset) {
    Counter counter(2);
    // Unlike CheckCounter, a plain increment never starts over: four steps against a maximum of 2
    // leave the index at 4, and it stays reached until the explicit reset.
    for (int i = 0; i < 4; ++i) counter.IncrementCounter();
    EXPECT_EQ(counter.GetCurrentIndex(), 4) << "no upper bound";
    EXPECT_TRUE(counter.IsCounterReached());
    EXPECT_TRUE(counter.IsCounterReached()) << "asking changes nothing";
    counter.ResetCounter();
    EXPECT_FALSE(counter.IsCounterReached());
    EXPECT_EQ(counter.GetCurrentIndex(), 0);
}

// [SECTION] Safe invoke and collections ----------------------------------------------------------------

TEST(SafeInvokeTest, RunsASetActionWithItsArgumentsAndSkipsAnEmptyOne) {
    std::string seen;
    std::function<void()> none;
    // Calling an empty std::function throws std::bad_function_call, so the helper has to test the
    // action before running it. An exception here would fail the test.
    DelegatesExtensions::SafeInvoke(none);
    std::function<void(int)> one;
    DelegatesExtensions::SafeInvoke(one, 3);
    EXPECT_EQ(seen, "");

    std::function<void()> zero = [&] { seen += "0;"; };
    one = [&](int v) { seen += std::to_string(v) + ";"; };
    std::function<void(Vector2)> vec = [&](Vector2 v) { seen += std::to_string(int(v.x + v.y)) + ";"; };
    std::function<void(int, std::string, float)> three = [&](int a, std::string b, float c) {
        seen += std::to_string(a) + b + std::to_string(int(c)) + ";";
    };
    // The four calls append in order: "0;" from the plain action, "7;" from its argument, "3;"
    // from 1 + 2, and "1b2;" from the three mixed arguments.
    DelegatesExtensions::SafeInvoke(zero);
    DelegatesExtensions::SafeInvoke(one, 7);
    DelegatesExtensions::SafeInvoke(vec, Vector2{1, 2});
    DelegatesExtensions::SafeInvoke(three, 1, std::string("b"), 2.0f);
    EXPECT_EQ(seen, "0;7;3;1b2;");
}

TEST(EnumeratorExtensionsTest, EachRunsFromTheLastIndexDownAndForEachInOrder) {
    std::vector<std::string> list{"x", "y"};
    std::vector<std::string> calls;
    // The callback receives the element's own index, so walking backwards over two elements gives
    // y with 1 and then x with 0.
    EnumeratorExtensions::Each(list,
                               [&](const std::string& e, int i) { calls.push_back(e + std::to_string(i)); });
    EXPECT_EQ(calls, (std::vector<std::string>{"y1", "x0"}));

    calls.clear();
    auto& back = EnumeratorExtensions::ForEach(list, [&](std::string& e) { calls.push_back(e); });
    // ForEach hands back the list it was given and not a copy, so calls can be chained on the same
    // object.
    EXPECT_EQ(&back, &list);
    EXPECT_EQ(calls, (std::vector<std::string>{"x", "y"}));
}

TEST(EnumeratorExtensionsTest, SafeRetriveGivesTheDefaultForAMissingKey) {
    std::map<std::string, int> m{{"a", 4}};
    EXPECT_EQ(EnumeratorExtensions::SafeRetrive(m, std::string("a")), 4);
    // The default is the value type's own, 0 for an int, so a caller cannot tell a missing key
    // from a stored 0.
    EXPECT_EQ(EnumeratorExtensions::SafeRetrive(m, std::string("b")), 0);
}

enum class Fruit { Apple, Pear, Plum };
// Pear has no third text, which is the case where the description falls back to the name.
const engine::EnumTable<Fruit> kFruits{{Fruit::Apple, "Apple", "A red apple"}, {Fruit::Pear, "Pear"}};

TEST(EnumeratorExtensionsTest, GetDescriptionFallsBackToTheName) {
    EXPECT_EQ(EnumeratorExtensions::GetDescription(kFruits, Fruit::Apple), "A red apple");
    EXPECT_EQ(EnumeratorExtensions::GetDescription(kFruits, Fruit::Pear), "Pear");
}

class RandomPicks : public tessel::test::EngineTest {};

TEST_F(RandomPicks, ShuffleAndPickRandomKeepEveryElementOnceAndVaryTheOrder) {
    std::vector<int> source{0, 1, 2, 3, 4, 5, 6, 7};
    bool varied = false;
    // One shuffle may rightly give back the original order, so a single equal result is no
    // failure. It is enough that one of the twenty rounds differs.
    for (int round = 0; round < 20; ++round) {
        std::vector<int> s = EnumeratorExtensions::Shuffle(source);
        varied = varied || s != source;
        // The source is ascending, so sorting the shuffled copy must restore it exactly; a lost or
        // doubled element would show.
        std::sort(s.begin(), s.end());
        EXPECT_EQ(s, source);
    }
    EXPECT_TRUE(varied);

    struct Case {
        int count;
        size_t size;
    };
    // The count is held to what the source can give: 20 asked of eight elements yields 8, and a
    // negative count yields none.
    for (const Case& c : {Case{3, 3}, Case{0, 0}, Case{20, 8}, Case{-1, 0}}) {
        std::vector<int> picked = EnumeratorExtensions::PickRandom(source, c.count);
        EXPECT_EQ(picked.size(), c.size) << c.count;
        std::sort(picked.begin(), picked.end());
        // Equal elements are neighbours once sorted, so finding no equal pair means that nothing
        // was picked twice.
        EXPECT_EQ(std::adjacent_find(picked.begin(), picked.end()), picked.end()) << "no repeats";
    }
}

TEST_F(RandomPicks, RandomAmongReachesBothEnds) {
    std::vector<std::string> e{"first", "mid", "last"};
    // An index is the scripted number times the size, rounded down: 0.0 gives 0, and 0.999 * 3 =
    // 2.997 gives 2. The 0.5 below gives 1.5 and so index 1.
    engine::Random::SetScript({0.0, 0.999});
    EXPECT_EQ(EnumeratorExtensions::RandomAmong(e), "first");
    EXPECT_EQ(EnumeratorExtensions::RandomAmong(e), "last");
    engine::Random::SetScript({0.5});
    EXPECT_EQ(Norv::Utilities::List<std::string>::GetRandomElement(e), "mid");
}

TEST_F(RandomPicks, PicksFromAnEmptySourceGiveNoneWithALogLine) {
    const std::vector<int> empty;
    Norv::Utilities::List<int> list(0);
    // An empty source is reported as no value, which keeps it distinct from a picked 0.
    EXPECT_EQ(EnumeratorExtensions::PickRandom(empty), std::nullopt);
    EXPECT_EQ(EnumeratorExtensions::RandomAmong(empty), std::nullopt);
    EXPECT_EQ(Norv::Utilities::List<int>::GetRandomElement(empty), std::nullopt);
    EXPECT_EQ(list.GetRandom(), std::nullopt);
    EXPECT_TRUE(log.Contains("Error::EnumeratorExtensions::PickRandom::"));
    EXPECT_TRUE(log.Contains("Error::EnumeratorExtensions::RandomAmong::"));
    EXPECT_TRUE(log.Contains("Error::List::GetRandom::"));
    EXPECT_EQ(EnumeratorExtensions::PickRandom(std::vector<int>{9}), 9);
}

TEST_F(RandomPicks, GetRandomSkipsRecentPicksAndStartsOverAtItsRandomStart) {
    // Scripted starts: index floor(u * 3).
    struct Case {
        std::string name;
        // The largest number of recent picks remembered; 0 sets no limit, so the memory grows
        // until all elements have been used.
        int cacheLimit;
        std::vector<std::string> items;
        std::vector<double> starts;
        std::vector<std::string> picks;
        std::vector<std::string> cacheAfter;
    };
    // In the first row 0.4 starts at index 1 and picks b. The next draw starts there too, skips b
    // and takes c, and the third wraps round to a. With all three remembered, the memory is
    // emptied, and 0.7 starts at index 2, so c comes again and is the one entry left. In the third
    // row the limit of 1 forgets a as soon as b is picked, which makes a available for the third
    // draw. In the last row the second x counts as already picked, because the memory compares
    // values and not positions.
    const std::vector<Case> cases{
        {"all once, then over", 0, {"a", "b", "c"}, {0.4, 0.4, 0.4, 0.7}, {"b", "c", "a", "c"}, {"c"}},
        {"search wraps to the front", 0, {"a", "b", "c"}, {0.9, 0.9}, {"c", "a"}, {"c", "a"}},
        {"limit drops the oldest", 1, {"a", "b", "c"}, {0.0, 0.0, 0.0}, {"a", "b", "a"}, {"a"}},
        {"equal elements are one pick", 0, {"x", "x", "y"}, {0.0, 0.4, 0.4}, {"x", "y", "x"}, {"x"}},
    };
    for (const Case& c : cases) {
        Norv::Utilities::List<std::string> list(c.cacheLimit, c.items);
        engine::Random::SetScript(c.starts);
        std::vector<std::string> got;
        // A draw without a result becomes "?", so it shows up as a mismatch in the list instead of
        // throwing.
        for (size_t i = 0; i < c.picks.size(); ++i) got.push_back(list.GetRandom().value_or("?"));
        EXPECT_EQ(got, c.picks) << c.name;
        EXPECT_EQ(list.cache, c.cacheAfter) << c.name;
    }
}

TEST_F(RandomPicks, GetRandomWithLimitOneNeverRepeatsAtOnce) {
    Norv::Utilities::List<int> list(1, {1, 2, 3});
    // 0 is not in the list, so the first draw cannot be taken for a repeat.
    int last = 0;
    for (int i = 0; i < 200; ++i) {
        int v = list.GetRandom().value();
        ASSERT_NE(v, last) << "draw " << i;
        last = v;
    }
}

// [SECTION] Texts and objects -------------------------------------------------------------------------

TEST(ComponentExtensionsText, RemoveSpaceAndSymbolKeepsLettersDigitsAndUnderscore) {
    struct Case {
        std::string in, out;
    };
    // The last row starts with the two UTF-8 bytes of one letter outside ASCII, which must both
    // survive. Its literals are split after those bytes because a hex escape takes in all hex
    // digits that follow, and the next character, a, is one.
    for (const Case& c : {Case{"a b-c_d!1", "abc_d1"}, Case{"", ""}, Case{"  \t", ""},
                          Case{"\xC3\x87"
                               "a va, 2!",
                               "\xC3\x87"
                               "ava2"}}) {
        EXPECT_EQ(ComponentExtensions::RemoveSpaceAndSymbol(c.in), c.out) << c.in;
    }
}

class SceneHelpers : public tessel::test::EngineTest {
  protected:
    // Makes a rectangle of a given size at a local position. The cast relies on CreateUIObject
    // giving its object a RectTransform.
    RectTransform* Rect(const std::string& name, engine::Transform* parent, Vector2 size,
                        Vector3 local = {}) {
        GameObject* go = engine::CreateUIObject(name, parent);
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->SetSizeDelta(size);
        rt->SetLocalPosition(local);
        return rt;
    }
};

TEST_F(SceneHelpers, SetTextTakesTheValuesTextFormAndIgnoresAMissingElement) {
    auto* text = engine::CreateUIObject("label")->AddComponent<engine::Text>();
    ComponentExtensions::SetText(text, 5);
    EXPECT_EQ(text->text, "5");
    ComponentExtensions::SetText(text, 0.5f);
    // The short form is expected; std::to_string would give "0.500000" here.
    EXPECT_EQ(text->text, "0.5");
    ComponentExtensions::SetText(text, nullptr);
    EXPECT_EQ(text->text, "");
    ComponentExtensions::SetText(text, std::string("hi"));
    EXPECT_EQ(text->text, "hi");
    // A missing element is passed over without an exception, so callers need not check for one
    // first.
    ComponentExtensions::SetText(nullptr, "ignored");
    ComponentExtensions::SetImage(nullptr, nullptr);
}

TEST_F(SceneHelpers, ActivateAndDeactivateReachAComponentsObjectAndLogNone) {
    GameObject* go = GameObject::Create("thing");
    ComponentExtensions::Deactivate(go->transform());
    EXPECT_FALSE(go->activeSelf());
    ComponentExtensions::Activate(go);
    EXPECT_TRUE(go->activeSelf());
    // A bare nullptr would fit both the object and the component overload, so the casts say which
    // one is meant.
    ComponentExtensions::Activate(static_cast<GameObject*>(nullptr));
    ComponentExtensions::Deactivate(static_cast<engine::Component*>(nullptr));
    EXPECT_TRUE(log.Contains("Error::ComponentExtensions::Activate::"));
    EXPECT_TRUE(log.Contains("Error::ComponentExtensions::Deactivate::"));
}

TEST_F(SceneHelpers, AddChildResetsPlacementTakesTheParentsLayerAndIsActive) {
    // Parent and template get values that differ from the expected result: the parent is away from
    // the origin and on layer 5, and the template is moved, scaled, turned and inactive. A child
    // that merely kept the template's state would fail the checks.
    GameObject* parent = GameObject::Create("parent");
    parent->SetLayer(5);
    parent->transform()->SetPosition({10, 0, 0});
    GameObject* templ = GameObject::Create("templ");
    templ->transform()->SetLocalPosition({3, 4, 5});
    templ->transform()->SetLocalScale({2, 2, 2});
    templ->transform()->SetLocalEulerAngles({0, 0, 30});
    templ->SetActive(false);

    GameObject* child = ComponentExtensions::AddChild(parent->transform(), templ, true);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->transform()->parent(), parent->transform());
    EXPECT_EQ(child->transform()->localPosition(), (Vector3{0, 0, 0}));
    EXPECT_EQ(child->transform()->localScale(), (Vector3{1, 1, 1}));
    EXPECT_NEAR(child->transform()->localEulerAngles().z, 0, 1e-4);
    EXPECT_EQ(child->layer(), 5);
    EXPECT_TRUE(child->activeSelf());

    // Without a parent the copy is still made and stays at the top level. Without a template there
    // is nothing to copy, so the answer is null and a line is logged.
    GameObject* loose = ComponentExtensions::AddChild(nullptr, templ);
    ASSERT_NE(loose, nullptr) << "the copy is returned without a parent";
    EXPECT_EQ(loose->transform()->parent(), nullptr);
    EXPECT_EQ(ComponentExtensions::AddChild(parent->transform(), nullptr), nullptr);
    EXPECT_TRUE(log.Contains("Error::ComponentExtensions::AddChild::"));
}

TEST_F(SceneHelpers, ChildrenListsAreDepthFirstAndDestroyChildrenEmptiesTheParent) {
    GameObject* root = GameObject::Create("root");
    auto add = [](const char* name, GameObject* parent) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent->transform());
        return go;
    };
    GameObject* a = add("a", root);
    add("a1", a);
    // At this point child 0 of a is a1, so a1x sits a level below it. That extra depth tells a
    // depth-first walk, where a1x comes before a2, from one going level by level.
    add("a1x", a->transform()->GetChild(0)->gameObject());
    add("a2", a);
    add("b", root);
    auto names = [](const std::vector<GameObject*>& list) {
        std::vector<std::string> out;
        for (GameObject* g : list) out.push_back(g->name());
        return out;
    };
    EXPECT_EQ(names(ComponentExtensions::GetFirstLevelChildren(root)), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(names(ComponentExtensions::GetAllChildren(root)),
              (std::vector<std::string>{"a", "a1", "a1x", "a2", "b"}));
    ComponentExtensions::DestroyChildren(root->transform());
    // The count is read a frame later, so the check holds whether the children go at once or at
    // the end of the frame.
    StepFrames(1);
    EXPECT_EQ(root->transform()->childCount(), 0);
}

TEST_F(SceneHelpers, LocalChangeYKeepsXAndZ) {
    GameObject* go = GameObject::Create("thing");
    go->transform()->SetLocalPosition({1, 2, 3});
    ComponentExtensions::LocalChangeY(go->transform(), 9);
    EXPECT_EQ(go->transform()->localPosition(), (Vector3{1, 9, 3}));
}

TEST_F(SceneHelpers, SetAnchorSetsThePositionThenThePresetsAnchors) {
    RectTransform* parent = Rect("parent", nullptr, {400, 200});
    struct Case {
        AnchorPresets preset;
        Vector2 min, max;
    };
    // No preset in the table uses these anchors, so finding them afterwards proves that the call
    // left the anchors alone.
    const Vector2 keep{0.25f, 0.75f};  // the anchors before the call
    // Presets along an edge or at a point have equal minimum and maximum, while stretching ones
    // span 0 to 1 on an axis. BottomStretch and the undeclared value 42 change no anchors, though
    // the position is still set for them.
    const std::vector<Case> cases{
        {AnchorPresets::TopLeft, {0, 1}, {0, 1}},
        {AnchorPresets::TopCenter, {0.5f, 1}, {0.5f, 1}},
        {AnchorPresets::TopRight, {1, 1}, {1, 1}},
        {AnchorPresets::MiddleLeft, {0, 0.5f}, {0, 0.5f}},
        {AnchorPresets::MiddleCenter, {0.5f, 0.5f}, {0.5f, 0.5f}},
        {AnchorPresets::MiddleRight, {1, 0.5f}, {1, 0.5f}},
        {AnchorPresets::BottomLeft, {0, 0}, {0, 0}},
        {AnchorPresets::BottonCenter, {0.5f, 0}, {0.5f, 0}},
        {AnchorPresets::BottomRight, {1, 0}, {1, 0}},
        {AnchorPresets::BottomStretch, keep, keep},
        {AnchorPresets::VertStretchLeft, {0, 0}, {0, 1}},
        {AnchorPresets::VertStretchRight, {1, 0}, {1, 1}},
        {AnchorPresets::VertStretchCenter, {0.5f, 0}, {0.5f, 1}},
        {AnchorPresets::HorStretchTop, {0, 1}, {1, 1}},
        {AnchorPresets::HorStretchMiddle, {0, 0.5f}, {1, 0.5f}},
        {AnchorPresets::HorStretchBottom, {0, 0}, {1, 0}},
        {AnchorPresets::StretchAll, {0, 0}, {1, 1}},
        {static_cast<AnchorPresets>(42), keep, keep},
    };
    for (const Case& c : cases) {
        // A new child is made for each row, so no anchors or position carry over from the preset
        // before.
        RectTransform* rt = Rect("child", parent, {20, 20});
        rt->SetAnchorMin(keep);
        rt->SetAnchorMax(keep);
        ComponentExtensions::SetAnchor(rt, c.preset, 7, -3);
        const int n = static_cast<int>(c.preset);
        EXPECT_EQ(rt->anchorMin(), c.min) << n;
        EXPECT_EQ(rt->anchorMax(), c.max) << n;
        // This is read after the anchors have changed, so the requested 7 and -3 have to survive
        // that change.
        EXPECT_NEAR(rt->anchoredPosition().x, 7, 1e-3) << n;
        EXPECT_NEAR(rt->anchoredPosition().y, -3, 1e-3) << n;
    }
}

TEST_F(SceneHelpers, GetSpriteCoversTheWholeTextureWithACentredPivotAndItsName) {
    // The sides differ, so swapping width and height would show.
    auto texture = std::make_shared<engine::Texture2D>(32, 16, "page");
    engine::SpritePtr sprite = ComponentExtensions::GetSprite(texture);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->texture, texture);
    EXPECT_EQ(sprite->name, "page");
    EXPECT_EQ(sprite->rect.width, 32);
    EXPECT_EQ(sprite->rect.height, 16);
    EXPECT_EQ(sprite->pivot, (Vector2{0.5f, 0.5f}));
    // No texture gives no sprite, so the null passes through to the caller.
    EXPECT_EQ(ComponentExtensions::GetSprite(nullptr), nullptr);
}

TEST_F(SceneHelpers, PutChildInsideParentMovesTheLeastDistanceInTheParentsSpace) {
    // The parent sits away from its own parent's origin: its box is its own rect, not its position.
    RectTransform* holder = Rect("holder", nullptr, {1000, 1000});
    // In its own space this box runs from -100 to 100 in x and from -50 to 50 in y. Its position
    // at 300, 200 must not enter the result.
    RectTransform* parent = Rect("parent", holder, {200, 100}, {300, 200, 0});
    struct Case {
        std::string name;
        Vector3 at;
        Vector2 size;
        float scale;
        Vector3 expected;
    };
    // A 40 wide child at -120 spans -140 to -100, so it moves right by 40 to -80. One 300 wide
    // cannot fit: at 0 it sticks out on both sides and its left edge goes to -100, a move of 50.
    // At 60 it spans -90 to 210, out on the right only, so it moves left by 110 to -50. At scale 2
    // the 40 becomes 80, so the child at -70 starts at -110 and moves by 10.
    const std::vector<Case> cases{
        {"inside", {10, 5, 0}, {40, 40}, 1, {10, 5, 0}},
        {"out left", {-120, 0, 0}, {40, 40}, 1, {-80, 0, 0}},
        {"out right", {110, 0, 0}, {40, 40}, 1, {80, 0, 0}},
        {"out bottom", {0, -60, 0}, {40, 40}, 1, {0, -30, 0}},
        {"out top and right", {95, 45, 0}, {40, 40}, 1, {80, 30, 0}},
        {"right edge past zero", {-10, 0, 0}, {40, 40}, 1, {-10, 0, 0}},
        {"wider, out on both sides: left edges meet", {0, 0, 0}, {300, 40}, 1, {50, 0, 0}},
        {"wider, out on the right only", {60, 0, 0}, {300, 40}, 1, {-50, 0, 0}},
        {"scaled child", {-70, 0, 0}, {40, 40}, 2, {-60, 0, 0}},
    };
    for (const Case& c : cases) {
        RectTransform* child = Rect("child", parent, c.size, c.at);
        // The scale has to be set before the call, since the edges are measured at the scaled
        // size.
        child->SetLocalScale({c.scale, c.scale, 1});
        ComponentExtensions::PutChildInsideParent(child, parent);
        const Vector3 p = child->localPosition();
        EXPECT_NEAR(p.x, c.expected.x, 1e-3) << c.name;
        EXPECT_NEAR(p.y, c.expected.y, 1e-3) << c.name;
    }
}

TEST_F(SceneHelpers, PutChildInsideParentWorksForAChildDeeperDown) {
    RectTransform* parent = Rect("parent", nullptr, {200, 100}, {300, 200, 0});
    RectTransform* middle = Rect("middle", parent, {10, 10}, {50, 0, 0});
    // The child's centre is at 50 + 200 * 0.5 = 150 in the parent's space, and its half width
    // there is 10. Its right edge at 160 has to move by -60, which puts the centre at 90. In the
    // middle object's half-size units that is -120, so the local 200 becomes 80.
    middle->SetLocalScale({0.5f, 0.5f, 1});
    RectTransform* child = Rect("child", middle, {40, 40}, {200, 0, 0});  // parent x 140..160
    ComponentExtensions::PutChildInsideParent(child, parent);
    EXPECT_NEAR(child->position().x - parent->position().x, 90, 1e-3) << "right edge on the parent's";
    EXPECT_NEAR(child->localPosition().x, 80, 1e-3) << "moved in its own parent's units";
}

// [SECTION] Double tap and target ----------------------------------------------------------------------

class TapCounter : public Gesture::GestureReceiver,
                   public Gesture::ITapListener,
                   public Gesture::IDoubleTapListener {
  public:
    int taps = 0, doubleTaps = 0;
    void OnTap() override { ++taps; }
    void OnDoubleTap() override { ++doubleTaps; }
};

class GestureTest : public tessel::test::EngineTest {
  protected:
    TapCounter* receiver = nullptr;
    // This screen point has to lie on the area built in SetUp, or the presses would not reach the
    // receiver.
    const Vector2 at{640, 360};

    void SetUp() override {
        EngineTest::SetUp();
        GameObject* canvas = engine::CreateUIObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        GameObject* area = engine::CreateUIObject("area", canvas->transform());
        static_cast<RectTransform*>(area->transform())->SetSizeDelta({400, 400});
        area->AddComponent<engine::Image>();
        receiver = area->AddComponent<TapCounter>();
        StepFrames(3);  // the clock must be past 0 for a press to count
    }
    /// Presses for `held` frames, then waits `gap` frames released.
    void Press(int held, int gap) {
        engine::Input::QueuePointerDown(at);
        StepFrames(held);
        engine::Input::QueuePointerUp(at);
        // The first frame handles the release itself, so the gap counts frames after it.
        StepFrames(1 + gap);
    }
};

TEST_F(GestureTest, QuickPressesMakeTapsOrADoubleTapAndLongPressesNothing) {
    struct Case {
        std::string name;
        std::vector<std::pair<int, int>> presses;  // frames held, frames released after
        int taps, doubleTaps;
    };
    // Frames last 1/60 s. A gap of 5 frames lets the second press join the first, while 20 is too
    // long and gives two single taps. A hold of 24 frames, 0.4 s, is no tap. When it follows a
    // quick tap it does not pair with it, so the first tap is still reported. Each row ends with
    // 30 idle frames, enough for a waiting tap to fire before the counts are read.
    const std::vector<Case> cases{
        {"one quick tap", {{1, 30}}, 1, 0},
        {"two quick taps", {{2, 5}, {2, 30}}, 0, 1},
        {"second tap too late", {{2, 20}, {2, 30}}, 2, 0},
        {"long press", {{24, 30}}, 0, 0},
        {"a long second press lets the first tap fire", {{2, 5}, {24, 30}}, 1, 0},
    };
    for (const Case& c : cases) {
        receiver->taps = receiver->doubleTaps = 0;
        // Clears the timing left by the previous row, so an old press cannot pair with the first
        // press of this one.
        receiver->ResetTime();
        for (auto [held, gap] : c.presses) Press(held, gap);
        EXPECT_EQ(receiver->taps, c.taps) << c.name;
        EXPECT_EQ(receiver->doubleTaps, c.doubleTaps) << c.name;
    }
}

TEST_F(GestureTest, ASingleTapIsReportedOnlyAfterTheDoubleTapWindow) {
    // With no gap, Press returns just after the release frame. The tap is held back because a
    // second press could still turn it into a double tap. It is absent 10 frames later and has
    // arrived by frame 14.
    Press(2, 0);
    StepFrames(10);  // 1/6 s after the release
    EXPECT_EQ(receiver->taps, 0);
    StepFrames(4);
    EXPECT_EQ(receiver->taps, 1);
    EXPECT_TRUE(log.Contains("False==InvokeTap"));
}

class Arrivals : public engine::Component, public Tessel::ITargetListener {
  public:
    std::vector<std::string> seen;
    // Records target first and traveller second, so a swap of the two arguments would show in the
    // text.
    void TargetReached(GameObject* target, GameObject* traveller) override {
        seen.push_back(target->name() + "<-" + traveller->name());
    }
};

TEST_F(SceneHelpers, ATargetFiresOnceUntilEnabledAgainAndIgnoresDepth) {
    GameObject* listener = GameObject::Create("listener");
    auto* arrivals = listener->AddComponent<Arrivals>();
    GameObject* piece = GameObject::Create("piece");
    // The target stays at the origin, so the piece begins 5 units away in x and nothing may fire
    // yet.
    piece->transform()->SetPosition({5, 0, 50});
    auto* target = GameObject::Create("slot")->AddComponent<Tessel::Target>();
    target->correct = piece->transform();
    target->listenerGO = listener;
    StepFrames(2);
    EXPECT_TRUE(arrivals->seen.empty());

    // The distance in x and y is about 0.85, under 1. The 50 in z would put the piece far outside
    // if depth counted.
    piece->transform()->SetPosition({0.6f, 0.6f, 50});  // within 1 in x and y, far in z
    // The piece rests on the target for three frames but yields one entry, because the target
    // switches itself off when it fires.
    StepFrames(3);
    EXPECT_EQ(arrivals->seen, (std::vector<std::string>{"slot<-piece"}));
    EXPECT_FALSE(target->_targetEnabled);
    // The piece has not moved, so enabling the target again reports the same arrival in the next
    // frame. Callers should move the piece away first if they do not want that.
    target->EnableTarget();
    StepFrames(1);
    EXPECT_EQ(arrivals->seen.size(), 2u);
}

}  // namespace
