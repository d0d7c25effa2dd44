/*
 * Drives the event system with simulated presses, moves and releases and checks which objects are
 * notified and in what order. Small handler components write "name:event" lines to one shared
 * journal, which has to be cleared before a case that compares it whole. The fixture supplies an
 * overlay canvas on which one rect unit is one pixel, and images added later lie above earlier
 * siblings. Press, Move, Release and Tap step the frames that deliver the input, so the journal
 * can be read right after them. A direct raycast needs a layout pass first, which TopName does
 * itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "engine/input/input.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using Strings = std::vector<std::string>;

namespace {

// A function-local static outlives a single test, so the fixture clears it on the way in and on
// the way out. Handlers can write to it without a pointer to the test.
Strings& Journal() {
    static Strings j;
    return j;
}

void Note(const Component* c, const char* what) {
    // Only splits a line at its first colon, so object names in these tests must not contain one.
    Journal().push_back(c->name() + ":" + what);
}

/// Journal entries of the given notices ("down", "drop"), in order.
Strings Only(std::initializer_list<std::string_view> events) {
    Strings out;
    for (const std::string& line : Journal()) {
        const std::string_view event = std::string_view(line).substr(line.find(':') + 1);
        if (std::ranges::find(events, event) != events.end()) out.push_back(line);
    }
    return out;
}

// Matches a whole line, name included, wherever and however often it occurs. Tests that care about
// order compare the journal itself.
bool Logged(const std::string& line) {
    return std::ranges::count(Journal(), line) > 0;
}

class Clicks : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
  public:
    // Holds the count of the latest click and is not reset in between, so read it right after the
    // tap in question.
    int lastClickCount = 0;
    void OnPointerDown(PointerEventData&) override { Note(this, "down"); }
    void OnPointerUp(PointerEventData&) override { Note(this, "up"); }
    void OnPointerClick(PointerEventData& e) override {
        lastClickCount = e.clickCount;
        Note(this, "click");
    }
};

class Hover : public Component, public IPointerEnterHandler, public IPointerExitHandler {
  public:
    void OnPointerEnter(PointerEventData&) override { Note(this, "enter"); }
    void OnPointerExit(PointerEventData&) override { Note(this, "exit"); }
};

class Drags : public Component,
              public IInitializePotentialDragHandler,
              public IBeginDragHandler,
              public IDragHandler,
              public IEndDragHandler {
  public:
    // One entry for each drag notice, so the size counts the notices and the sum is the distance
    // reported.
    std::vector<Vector2> deltas;
    // Taken from the event at begin, to show that pointerDrag is already set by then.
    Ref<GameObject> draggedAtBegin;
    void OnInitializePotentialDrag(PointerEventData&) override { Note(this, "init"); }
    void OnBeginDrag(PointerEventData& e) override {
        draggedAtBegin = e.pointerDrag;
        Note(this, "begin");
    }
    void OnDrag(PointerEventData& e) override {
        deltas.push_back(e.delta);
        Note(this, "drag");
    }
    void OnEndDrag(PointerEventData&) override { Note(this, "end"); }
};

class Drops : public Component, public IDropHandler {
  public:
    // Shows that the dragged object is still in the event when the drop arrives.
    Ref<GameObject> dropped;
    void OnDrop(PointerEventData& e) override {
        dropped = e.pointerDrag;
        Note(this, "drop");
    }
};

/// Runs a call inside a notice: the way a handler destroys, deactivates or throws.
class Actor : public Component, public IPointerDownHandler, public IPointerEnterHandler {
  public:
    // An empty function does nothing, so a test fills in just the notice it wants to act in.
    std::function<void()> onDown, onEnter;
    // Copies first: the call may destroy this component, and its members with it.
    void OnPointerDown(PointerEventData&) override { Run(onDown); }
    void OnPointerEnter(PointerEventData&) override { Run(onEnter); }

  private:
    static void Run(std::function<void()> call) {
        if (call) call();
    }
};

/// What a collider raycaster would add: an object without a graphic.
RaycastResult Hit(GameObject* go) {
    RaycastResult r;
    r.gameObject = go;
    return r;
}

// The event-system hook the engine will install for every run; delete once it does.
class EventSystemTest : public tessel::test::EngineTest {
  protected:
    Canvas* canvas = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        Journal().clear();
        canvas = NewCanvas("Canvas", 0);
    }
    void TearDown() override {
        Journal().clear();
        EngineTest::TearDown();
    }

    static Canvas* NewCanvas(std::string name, int sortingOrder) {
        auto* c = CreateUIObject(std::move(name))->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        return c;
    }
    /// An image over `r`, in pixels from the parent rect's bottom left (the canvas's is the screen's).
    static Image* AddImage(std::string name, Component* parent, Rect r) {
        GameObject* go = CreateUIObject(std::move(name), parent->transform());
        auto* rt = static_cast<RectTransform*>(go->transform());
        // Anchors and pivot at the bottom left make the anchored position a distance from the
        // parent's bottom left corner, so {100, 100, 200, 200} covers 100 to 300 on both axes. The
        // pivot is also the point that stays put when the image is scaled.
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta(r.size());
        rt->SetAnchoredPosition({r.x, r.y});
        return go->AddComponent<Image>();
    }
    static std::string TopName(Vector2 at) {
        // Tests call this right after changing the scene, with no frame in between, so the layout
        // is brought up to date here.
        UpdateLayout();
        auto hits = EventSystem::RaycastAll(at);
        // An empty name means no hit, or a first hit without an object.
        return hits.empty() || !hits[0].gameObject ? "" : hits[0].gameObject->name();
    }
};

TEST_F(EventSystemTest, TheTopmostTargetUnderThePointerReceives) {
    AddImage("below", canvas, {100, 100, 200, 200})->gameObject()->AddComponent<Clicks>();
    AddImage("above", canvas, {200, 200, 200, 200})->gameObject()->AddComponent<Clicks>();
    struct Case {
        Vector2 at;
        std::string who;
    };
    // The images overlap from 200 to 300. (250, 250) lies in both and goes to the later one, (150,
    // 150) and (350, 350) lie in one each, and (50, 50) lies in neither and must leave the journal
    // empty.
    for (const Case& c : {Case{{250, 250}, "above"}, Case{{150, 150}, "below"}, Case{{350, 350}, "above"},
                          Case{{50, 50}, ""}}) {
        Journal().clear();
        Tap(c.at);
        const Strings expected =
            c.who.empty() ? Strings{} : Strings{c.who + ":down", c.who + ":up", c.who + ":click"};
        EXPECT_EQ(Journal(), expected) << c.at.x;
    }
}

TEST_F(EventSystemTest, AFullScreenCatcherBlocksWhatIsBelowUnlessItIgnoresRaycasts) {
    AddImage("button", canvas, {100, 100, 200, 200})->gameObject()->AddComponent<Clicks>();
    // The catcher has no handler and still stops the tap: the topmost target is chosen first, and
    // the button below it does not get a second chance.
    Image* catcher = AddImage("catcher", canvas, {0, 0, 1280, 720});
    Tap({150, 150});
    EXPECT_THAT(Journal(), IsEmpty());
    catcher->raycastTarget = false;
    Tap({150, 150});
    EXPECT_THAT(Journal(), ElementsAre("button:down", "button:up", "button:click"));
}

TEST_F(EventSystemTest, RaycastsHonourTargetsActivationGroupsAndMasks) {
    // below: a full image; holder: a rect over the left half holding `above`, which overlaps below.
    struct Parts {
        GameObject* holder;
        Image* above;
    };
    struct Case {
        const char* what;
        std::function<void(Parts&)> change;
        Vector2 at;
        std::string top;
    };
    // The holder covers x 0 to 200 and `above` x 100 to 300, so (150, 150) is inside both and
    // (250, 150) inside `above` alone. The second point tells a mask, which cuts the child off at
    // the holder's edge, from a plain parent, which does not.
    const Case cases[] = {
        {"nothing changed", [](Parts&) {}, {150, 150}, "above"},
        {"raycastTarget off", [](Parts& p) { p.above->raycastTarget = false; }, {150, 150}, "below"},
        {"object inactive", [](Parts& p) { p.above->gameObject()->SetActive(false); }, {150, 150}, "below"},
        {"graphic disabled", [](Parts& p) { p.above->SetEnabled(false); }, {150, 150}, "below"},
        {"group not blocking on the parent",
         [](Parts& p) { p.holder->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
         {150, 150},
         "below"},
        {"disabled non-blocking group",
         [](Parts& p) {
             auto* g = p.holder->AddComponent<CanvasGroup>();
             g->blocksRaycasts = false;
             // A disabled group has no say, so its blocksRaycasts does not count.
             g->SetEnabled(false);
         },
         {150, 150},
         "above"},
        {"own group ignores the non-blocking parent group",
         [](Parts& p) {
             p.holder->AddComponent<CanvasGroup>()->blocksRaycasts = false;
             // The search for groups goes upwards and stops at this one, so the holder's setting
             // does not reach the image.
             p.above->gameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
         },
         {150, 150},
         "above"},
        {"own non-blocking group under an ignoring one",
         [](Parts& p) {
             // This cuts off groups above the holder. The image's own group lies below it and
             // still applies.
             p.holder->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
             p.above->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
         },
         {150, 150},
         "below"},
        {"inside the parent's mask", [](Parts& p) { p.holder->AddComponent<Mask>(); }, {150, 150}, "above"},
        {"outside the parent's mask", [](Parts& p) { p.holder->AddComponent<Mask>(); }, {250, 150}, "below"},
        {"outside the parent's rect without a mask", [](Parts&) {}, {250, 150}, "above"},
    };
    for (const Case& c : cases) {
        Image* below = AddImage("below", canvas, {0, 0, 400, 400});
        Image* holderImage = AddImage("holder", canvas, {0, 0, 200, 400});
        // The holder must not be a target itself, or it would be hit in the cases where the ray
        // passes through `above` and should reach `below`.
        holderImage->raycastTarget = false;
        Parts parts{holderImage->gameObject(), AddImage("above", holderImage, {100, 100, 200, 200})};
        c.change(parts);
        EXPECT_EQ(TopName(c.at), c.top) << c.what;
        // Removed at once, because the next case raycasts without stepping a frame. Destroying the
        // holder takes `above` with it.
        DestroyImmediate(below->gameObject());
        DestroyImmediate(parts.holder);
    }
}

TEST_F(EventSystemTest, AnElementScaledToNothingIsHitByNothing) {
    // The element covers 500..800 x 300..500 when whole. A singular transform once fell back to the
    // identity, which put the screen's bottom left inside the element.
    struct Case {
        const char* what;
        Vector3 scale;        // of the element
        Vector3 holderScale;  // of its parent, a mask
        Vector2 at;
        std::string top;
    };
    // At half size the element shrinks towards its bottom left (500, 300) and covers 500 to 650 by
    // 300 to 400, so (560, 360) is on it and (700, 450) is not. A depth of 0 leaves width and
    // height alone, so the face can still be hit.
    const Case cases[] = {
        {"whole, on it", {1, 1, 1}, {1, 1, 1}, {650, 350}, "element"},
        {"whole, away from it", {1, 1, 1}, {1, 1, 1}, {150, 150}, "below"},
        {"scaled to nothing, away from it", {0, 0, 1}, {1, 1, 1}, {150, 150}, "below"},
        {"scaled to nothing, where it was", {0, 0, 1}, {1, 1, 1}, {650, 350}, "below"},
        {"no width", {0, 1, 1}, {1, 1, 1}, {150, 150}, "below"},
        {"no height", {1, 0, 1}, {1, 1, 1}, {150, 150}, "below"},
        {"no depth: the face is whole", {1, 1, 0}, {1, 1, 1}, {650, 350}, "element"},
        {"no depth, away from it", {1, 1, 0}, {1, 1, 1}, {150, 150}, "below"},
        {"its mask scaled to nothing", {1, 1, 1}, {0, 0, 1}, {150, 150}, "below"},
        {"half size, beyond its corner", {0.5f, 0.5f, 1}, {1, 1, 1}, {700, 450}, "below"},
        {"half size, on it", {0.5f, 0.5f, 1}, {1, 1, 1}, {560, 360}, "element"},
    };
    for (const Case& c : cases) {
        // Covers the whole screen, so a miss gives a definite "below" rather than no hit.
        Image* below = AddImage("below", canvas, {0, 0, 1280, 720});
        Image* holder = AddImage("holder", canvas, {500, 300, 300, 200});
        holder->raycastTarget = false;
        // The mask makes the holder's scale matter as well: scaled to nothing, it leaves no area
        // in which the element could be hit.
        holder->gameObject()->AddComponent<Mask>();
        holder->transform()->SetLocalScale(c.holderScale);
        Image* element = AddImage("element", holder, {0, 0, 300, 200});  // scaled about its bottom left
        element->transform()->SetLocalScale(c.scale);
        EXPECT_EQ(TopName(c.at), c.top) << c.what;
        DestroyImmediate(below->gameObject());
        DestroyImmediate(holder->gameObject());
    }
}

TEST_F(EventSystemTest, RaycastAllListsEveryHitTopmostFirstThenExtraRaycasters) {
    GameObject* world = GameObject::Create("world");
    // This raycaster ignores the position and is registered before the images exist. Its hit is
    // still listed after those of the graphics.
    EventSystem::AddRaycaster(
        [world](Vector2, std::vector<RaycastResult>& out) { out.push_back(Hit(world)); });
    AddImage("a", canvas, {0, 0, 300, 300});
    Image* b = AddImage("b", canvas, {100, 100, 300, 300});
    AddImage("c", b, {0, 0, 50, 50});
    UpdateLayout();
    Strings names;
    // At (120, 120) a covers 0 to 300, b 100 to 400, and c, placed inside b, 100 to 150. A child
    // is above its parent and a later sibling above an earlier one, which gives c, b, a.
    for (const RaycastResult& r : EventSystem::RaycastAll({120, 120})) names.push_back(r.gameObject->name());
    EXPECT_THAT(names, ElementsAre("c", "b", "a", "world"));
}

TEST_F(EventSystemTest, TwoCanvasesStackBySortingOrder) {
    struct Case {
        int firstOrder, secondOrder;
        std::string top;
    };
    // The second row gives the higher order to the canvas made first, so creation order cannot
    // explain the result; the third shows -3 above -7. The fixture's own canvas holds no image
    // here and cannot be hit.
    for (const Case& c : {Case{0, 5, "second"}, Case{5, 0, "first"}, Case{-3, -7, "first"}}) {
        Canvas* first = NewCanvas("first canvas", c.firstOrder);
        Canvas* second = NewCanvas("second canvas", c.secondOrder);
        AddImage("first", first, {100, 100, 200, 200});
        AddImage("second", second, {100, 100, 200, 200});
        EXPECT_EQ(TopName({150, 150}), c.top) << c.firstOrder << " vs " << c.secondOrder;
        DestroyImmediate(first->gameObject());
        DestroyImmediate(second->gameObject());
    }
}

TEST_F(EventSystemTest, AnOverlayCanvasIsAboveACameraCanvasWhateverTheOrder) {
    GameObject* camGo = GameObject::Create("camera");
    camGo->transform()->SetPosition({0, 0, -10});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 3.6f;
    Canvas* cameraCanvas = NewCanvas("camera canvas", 100);
    cameraCanvas->renderMode = RenderMode::ScreenSpaceCamera;
    cameraCanvas->worldCamera = cam;
    cameraCanvas->planeDistance = 5;
    AddImage("through camera", cameraCanvas, {100, 100, 200, 200});
    // Checked before the overlay image exists, to show that this one can be hit through its
    // camera. Without that, the overlay's win would prove nothing about the order.
    EXPECT_EQ(TopName({150, 150}), "through camera");
    AddImage("overlay", canvas, {100, 100, 200, 200});
    EXPECT_EQ(TopName({150, 150}), "overlay");
    EXPECT_EQ(TopName({250, 250}), "overlay");
}

TEST_F(EventSystemTest, AnAlphaThresholdLetsTransparentPixelsThrough) {
    auto texture = std::make_shared<Texture2D>(4, 1);
    texture->SetPixels32(
        {{255, 255, 255, 0}, {255, 255, 255, 0}, {255, 255, 255, 255}, {255, 255, 255, 255}});
    AddImage("below", canvas, {0, 0, 600, 400});
    // Four texels are stretched over 400 pixels, 100 each. x = 120 falls on the first, whose alpha
    // 0 is under the 0.5 threshold, so the hit passes to the image below. x = 480 falls on the
    // last, which is opaque. A threshold of 0 lets even the transparent texel be hit.
    Image* picture = AddImage("picture", canvas, {100, 100, 400, 100});
    picture->sprite = Sprite::Create(texture);
    struct Case {
        float threshold;
        float x;
        std::string top;
    };
    for (const Case& c : {Case{0.5f, 120, "below"}, Case{0.5f, 480, "picture"}, Case{0.0f, 120, "picture"}}) {
        picture->alphaHitTestMinimumThreshold = c.threshold;
        EXPECT_EQ(TopName({c.x, 150}), c.top) << c.threshold << " at " << c.x;
    }
}

TEST_F(EventSystemTest, UpGoesToThePressedObjectEvenAwayButNeverWhenItIsOff) {
    struct Case {
        const char* what;
        std::function<void(Image*)> change;
        Strings expected;
    };
    const Case cases[] = {
        {"moved away", [](Image*) {}, {"a:down", "a:up"}},
        {"no longer a raycast target", [](Image* a) { a->raycastTarget = false; }, {"a:down", "a:up"}},
        {"made inactive", [](Image* a) { a->gameObject()->SetActive(false); }, {"a:down"}},
        {"handler disabled", [](Image* a) { a->GetComponent<Clicks>()->SetEnabled(false); }, {"a:down"}},
    };
    for (const Case& c : cases) {
        Journal().clear();
        Image* a = AddImage("a", canvas, {100, 100, 100, 100});
        a->gameObject()->AddComponent<Clicks>();
        Press({150, 150});
        Move({600, 600});
        // The change comes between press and release, with the pointer already off the image. Up
        // goes to the object remembered from the press, not to what lies under the pointer, but an
        // inactive object or a disabled handler is not told. No click follows, as the release is
        // elsewhere.
        c.change(a);
        Release({600, 600});
        EXPECT_EQ(Journal(), c.expected) << c.what;
        DestroyImmediate(a->gameObject());
    }
}

TEST_F(EventSystemTest, AClickNeedsPressAndReleaseOnOneElementWithoutADrag) {
    struct Case {
        const char* what;
        bool insideDragHandler;
        std::vector<Vector2> moves;
        Vector2 release;
        bool click;
    };
    const Vector2 onA{150, 150}, onB{450, 150}, off{800, 600};
    // Against a threshold of 10 pixels, 6 is a wobble and 30 a drag. In the last row the pointer
    // passes (180, 150), still on a, and comes back, so it is the drag alone that costs the click.
    // Without a drag handler nothing takes over, and sliding to (800, 600) and back still clicks.
    const Case cases[] = {
        {"press and release", false, {}, onA, true},
        {"slide off and back without a drag handler", false, {off, onA}, onA, true},
        {"release on another element", false, {onB}, onB, false},
        {"release off every element", false, {off}, off, false},
        {"wobble under the drag threshold", true, {onA + Vector2{6, 0}}, onA + Vector2{6, 0}, true},
        {"dragged past the threshold", true, {onA + Vector2{30, 0}, onA}, onA, false},
    };
    for (const Case& c : cases) {
        Journal().clear();
        Image* area = AddImage("area", canvas, {0, 0, 700, 400});
        // The area is there as an ancestor that may handle drags; it is not a target itself.
        area->raycastTarget = false;
        if (c.insideDragHandler) area->gameObject()->AddComponent<Drags>();
        AddImage("a", area, {100, 100, 100, 100})->gameObject()->AddComponent<Clicks>();
        AddImage("b", area, {400, 100, 100, 100})->gameObject()->AddComponent<Clicks>();
        Press(onA);
        for (Vector2 m : c.moves) Move(m);
        Release(c.release);
        EXPECT_EQ(Logged("a:click"), c.click) << c.what;
        EXPECT_FALSE(Logged("b:click")) << c.what;
        DestroyImmediate(area->gameObject());
    }
}

TEST_F(EventSystemTest, APressAndReleaseInOneFrameBothRun) {
    AddImage("a", canvas, {100, 100, 100, 100})->gameObject()->AddComponent<Clicks>();
    // Both events are queued before the frame runs. Code that looked just at the state left at the
    // end of the frame would see a released pointer and miss the press.
    Input::QueuePointerDown({150, 150});
    Input::QueuePointerUp({150, 150});
    StepFrames(1);
    EXPECT_THAT(Journal(), ElementsAre("a:down", "a:up", "a:click"));
}

TEST_F(EventSystemTest, QuickClicksOnOneObjectCountUp) {
    auto* a = AddImage("a", canvas, {100, 100, 100, 100})->gameObject()->AddComponent<Clicks>();
    AddImage("b", canvas, {300, 100, 100, 100})->gameObject()->AddComponent<Clicks>();
    struct Step {
        Vector2 at;
        int framesBefore;
        int count;
    };
    // A tap takes two frames; 0.3 s is 18 frames.
    for (const Step& s : {Step{{150, 150}, 0, 1}, Step{{150, 150}, 0, 2}, Step{{150, 150}, 10, 3},
                          Step{{150, 150}, 20, 1}, Step{{350, 150}, 0, -1}, Step{{150, 150}, 0, 1}}) {
        // The count goes on while the pause is short enough: 10 extra frames still give 3, while
        // 20 are more than 18 and start again at 1. The tap on b, marked -1 and not checked,
        // breaks the run, so the quick tap on a after it counts 1.
        StepFrames(s.framesBefore);
        Tap(s.at);
        if (s.count > 0) {
            EXPECT_EQ(a->lastClickCount, s.count) << "after " << s.framesBefore << " frames";
        }
    }
}

TEST_F(EventSystemTest, EnterAndExitComeOnlyWhilePressed) {
    AddImage("a", canvas, {100, 100, 100, 100})->gameObject()->AddComponent<Hover>();
    AddImage("b", canvas, {300, 100, 100, 100})->gameObject()->AddComponent<Hover>();
    struct Step {
        std::function<void()> act;
        Strings expected;
    };
    // The steps build on each other: each one starts from the pointer state that the previous one
    // left. Moving without a press enters nothing, sliding off and back enters again, and the
    // release exits a although the pointer still lies on it.
    const Step steps[] = {
        {[&] {
             Move({150, 150});
         },
         {}},
        {[&] {
             Press({150, 150});
         },
         {"a:enter"}},
        {[&] {
             Move({160, 150});
         },
         {}},
        {[&] {
             Move({350, 150});
         },
         {"a:exit", "b:enter"}},
        {[&] {
             Move({800, 600});
         },
         {"b:exit"}},
        {[&] {
             Move({150, 150});
         },
         {"a:enter"}},
        {[&] {
             Release({150, 150});
         },
         {"a:exit"}},
        {[&] {
             Move({350, 150});
         },
         {}},
    };
    int i = 0;
    for (const Step& s : steps) {
        Journal().clear();
        s.act();
        EXPECT_EQ(Journal(), s.expected) << "step " << i++;
    }
}

TEST_F(EventSystemTest, EnteringAChildDoesNotExitItsParent) {
    Image* parent = AddImage("parent", canvas, {100, 100, 300, 300});
    parent->gameObject()->AddComponent<Hover>();
    AddImage("child", parent, {0, 0, 100, 100})->gameObject()->AddComponent<Hover>();
    Press({150, 150});
    // Enter goes to the object that was hit and then up to its ancestor.
    EXPECT_THAT(Journal(), ElementsAre("child:enter", "parent:enter"));
    Journal().clear();
    // The child ends at 200, so (300, 300) is off it but still on the parent. Just the child
    // exits, and on the way back the parent gets no second enter.
    Move({300, 300});
    EXPECT_THAT(Journal(), ElementsAre("child:exit"));
    Journal().clear();
    Move({150, 150});
    EXPECT_THAT(Journal(), ElementsAre("child:enter"));
    Journal().clear();
    Release({150, 150});
    // The test leaves open in which order the two exits come.
    EXPECT_THAT(Journal(), UnorderedElementsAre("child:exit", "parent:exit"));
}

TEST_F(EventSystemTest, DragNoticesComeInOrderWithTheDropBeforeTheEnd) {
    Image* source = AddImage("source", canvas, {100, 100, 100, 100});
    auto* drags = source->gameObject()->AddComponent<Drags>();
    auto* drops = AddImage("target", canvas, {500, 100, 100, 100})->gameObject()->AddComponent<Drops>();
    // Eight moves of 50 pixels. The first is already past the threshold, and the frame that begins
    // the drag also sends a drag notice, which makes eight deltas that add up to 400.
    Drag({150, 150}, {550, 150}, 8);
    EXPECT_THAT(Only({"init", "begin", "end", "drop"}),
                ElementsAre("source:init", "source:begin", "target:drop", "source:end"));
    EXPECT_EQ(drags->deltas.size(), 8u);
    Vector2 sum;
    for (Vector2 d : drags->deltas) sum += d;
    EXPECT_EQ(sum, (Vector2{400, 0}));
    EXPECT_EQ(drags->draggedAtBegin, source->gameObject());
    EXPECT_EQ(drops->dropped, source->gameObject());
}

TEST_F(EventSystemTest, ADragBeginsPastTheThresholdAndDeltasAreFrameMoves) {
    auto* drags = AddImage("source", canvas, {100, 100, 300, 100})->gameObject()->AddComponent<Drags>();
    Press({150, 150});
    Move({156, 150});
    EXPECT_FALSE(Logged("source:begin")) << "6 px is under the 10 px threshold";
    // Now 18 pixels from the press, so the drag begins. Its first delta is 168 - 156 = 12, the
    // move made in this frame, not the 18 since the press. The repeated position after it moves
    // nothing and sends no notice.
    Move({168, 150});
    Move({168, 150});
    Move({170, 150});
    Release({170, 150});
    EXPECT_THAT(Only({"begin", "drag", "end"}),
                ElementsAre("source:begin", "source:drag", "source:drag", "source:end"));
    ASSERT_EQ(drags->deltas.size(), 2u);
    EXPECT_EQ(drags->deltas[0], (Vector2{12, 0}));
    EXPECT_EQ(drags->deltas[1], (Vector2{2, 0}));
}

TEST_F(EventSystemTest, ADragGoesToTheNearestDragHandlingAncestor) {
    Image* list = AddImage("list", canvas, {100, 100, 400, 400});
    auto* drags = list->gameObject()->AddComponent<Drags>();
    Image* row = AddImage("row", list, {0, 0, 400, 100});
    AddImage("button", row, {0, 0, 100, 100})->gameObject()->AddComponent<Clicks>();
    // Neither the button nor its row handles drags, so the list two levels up is found, already at
    // the press, as its init right after the button's down shows. Four moves of 50 pixels give
    // four deltas.
    Drag({150, 150}, {150, 350}, 4);
    // The button lets go when the list takes the drag over, and gets no click.
    EXPECT_THAT(Only({"down", "up", "click", "init", "begin", "end"}),
                ElementsAre("button:down", "list:init", "list:begin", "button:up", "list:end"));
    EXPECT_EQ(drags->deltas.size(), 4u);
}

TEST_F(EventSystemTest, AScrollRectScrollsWhenItsButtonIsDragged) {
    Image* view = AddImage("view", canvas, {100, 100, 400, 400});
    view->gameObject()->AddComponent<Mask>();
    GameObject* contentGo = CreateUIObject("content", view->transform());
    auto* content = static_cast<RectTransform*>(contentGo->transform());
    // Anchored along the view's top edge with the pivot at the top left: the width follows the
    // view, the height is 1200, and a growing y moves the content up. The button is its top 200
    // pixels and at first covers y 300 to 500 on the screen.
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0, 1});
    content->SetSizeDelta({0, 1200});
    content->SetAnchoredPosition({0, 0});
    Image* buttonImage = AddImage("button", content, {0, 1000, 400, 200});
    auto* button = buttonImage->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;
    // Clamped stops at the ends, but 1200 - 400 leaves 800 pixels to scroll, so this drag stays
    // clear of them. Without inertia the content stops with the finger, and its position can be
    // checked at once.
    scroll->movementType = ScrollRect::MovementType::Clamped;
    scroll->inertia = false;
    StepFrames(1);

    Drag({300, 450}, {300, 550}, 5);
    // The view follows the finger from where the drag began: the first 20 px step only starts it.
    EXPECT_NEAR(content->anchoredPosition().y, 100.0f - 20.0f, 0.5f);
    EXPECT_NEAR(content->anchoredPosition().x, 0.0f, 0.01f);
    EXPECT_EQ(clicks, 0);
    // Scrolled by 80, the button covers y 380 to 580, so this point is still on it and inside the
    // mask. The tap shows that the drag cost just its own click.
    Tap({300, 450});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, HandlersMayDestroyDeactivateOrThrowMidNotice) {
    struct Case {
        const char* what;
        bool onEnter;  // else on down
        std::function<void(GameObject* self, GameObject* parent)> act;
        Strings present, absent;
        const char* logged = "";  // a line the log must hold; empty: no exception logged
    };
    // Destroy acts later, so Clicks on the same object still hears down; DestroyImmediate and
    // SetActive act within the notice, and it does not. An exception is logged and the other
    // handlers still run. In the enter row the child is told first and destroys the parent before
    // the parent's turn comes.
    const Case cases[] = {
        {"destroys itself",
         false,
         [](GameObject* self, GameObject*) { Destroy(self); },
         {"x:down"},
         {"x:up"}},
        {"destroys itself now",
         false,
         [](GameObject* self, GameObject*) { DestroyImmediate(self); },
         {},
         {"x:down", "x:up"}},
        {"deactivates itself",
         false,
         [](GameObject* self, GameObject*) { self->SetActive(false); },
         {},
         {"x:down", "x:up"}},
        {"destroys its parent now on enter",
         true,
         [](GameObject*, GameObject* p) { DestroyImmediate(p); },
         {},
         {"parent:enter", "x:down"}},
        {"throws",
         false,
         [](GameObject*, GameObject*) { throw std::runtime_error("boom"); },
         {"x:down", "x:up", "x:click"},
         {},
         "Exception in x (OnPointerDown): boom"},
    };
    for (const Case& c : cases) {
        Journal().clear();
        log.Clear();
        Image* parent = AddImage("parent", canvas, {100, 100, 200, 200});
        parent->gameObject()->AddComponent<Hover>();
        Image* x = AddImage("x", parent, {0, 0, 100, 100});
        // Added before Clicks so that it acts first. Whether x:down is then in the journal shows
        // if the notice went on to the next handler.
        auto* actor = x->gameObject()->AddComponent<Actor>();
        x->gameObject()->AddComponent<Clicks>();
        // A Ref turns empty once its object is destroyed, which lets the clean-up at the end of
        // the loop see whether the parent is still there.
        Ref<GameObject> self = x->gameObject(), parentRef = parent->gameObject();
        auto run = [&] { c.act(self.Get(), parentRef.Get()); };
        (c.onEnter ? actor->onEnter : actor->onDown) = run;
        Tap({150, 150});
        // Gives a deferred Destroy a further frame before the journal is judged.
        StepFrames(1);
        for (const std::string& p : c.present) EXPECT_TRUE(Logged(p)) << c.what << ": " << p;
        for (const std::string& a : c.absent) EXPECT_FALSE(Logged(a)) << c.what << ": " << a;
        // The log must mention an exception in the throwing row and in no other, so an error
        // caught while handling a destroyed object fails its row.
        EXPECT_EQ(log.Contains("Exception"), *c.logged != '\0') << c.what;
        if (*c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << c.what;
        }
        if (parentRef) DestroyImmediate(parentRef.Get());
    }
}

TEST_F(EventSystemTest, CurrentCreatesOnePersistentSystemOnFirstNeed) {
    AddImage("a", canvas, {100, 100, 100, 100})->gameObject()->AddComponent<Clicks>();
    Tap({150, 150});
    EXPECT_TRUE(FindObjectsOfType<EventSystem>().empty()) << "processing alone creates none";
    EventSystem* system = EventSystem::current();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(EventSystem::current(), system);
    EXPECT_EQ(system->name(), "EventSystem");
    EXPECT_EQ(system->gameObject()->sceneName(), "DontDestroyOnLoad");
    EXPECT_EQ(FindObjectsOfType<EventSystem>().size(), 1u);

    // In the new run the persistent system made above is no longer the current one. A system
    // placed in the scene is used instead of creating another.
    Restart();
    GameObject* own = GameObject::Create("scene events");
    auto* placed = own->AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::current(), placed) << "a new run finds the scene's own system";
}

TEST_F(EventSystemTest, TheSystemsSwitchAndThresholdApply) {
    // Asked for first, because no system object exists to be switched off until something calls
    // current().
    EventSystem* system = EventSystem::current();
    Image* a = AddImage("a", canvas, {100, 100, 400, 100});
    a->gameObject()->AddComponent<Clicks>();
    a->gameObject()->AddComponent<Drags>();

    system->SetEnabled(false);
    Tap({150, 150});
    EXPECT_THAT(Journal(), IsEmpty()) << "a switched-off system sends nothing";

    system->SetEnabled(true);
    system->dragThreshold = 50;
    // The release at (190, 150) is still on the image. As no drag has begun, it counts as a click
    // although the image handles drags too.
    Drag({150, 150}, {190, 150}, 2);
    EXPECT_FALSE(Logged("a:begin")) << "40 px is under a 50 px threshold";
    EXPECT_TRUE(Logged("a:click"));
}

TEST_F(EventSystemTest, SwitchingTheSystemOffMidPressExitsWithoutUp) {
    EventSystem* system = EventSystem::current();
    Image* a = AddImage("a", canvas, {100, 100, 100, 100});
    a->gameObject()->AddComponent<Clicks>();
    a->gameObject()->AddComponent<Hover>();
    Press({150, 150});
    // Switched off while the image is held. The release lies on the image, yet neither up nor
    // click is sent; exit still is, so the image is not left in its entered state.
    system->gameObject()->SetActive(false);
    Move({155, 150});
    Release({155, 150});
    EXPECT_THAT(Journal(), ElementsAre("a:enter", "a:down", "a:exit"));
}

TEST_F(EventSystemTest, ExtraRaycastersReachTheWorldBelowTheUI) {
    GameObject* world = GameObject::Create("world");
    world->AddComponent<Clicks>();
    Ref<GameObject> worldRef = world;
    EventSystem::AddRaycaster([worldRef](Vector2 at, std::vector<RaycastResult>& out) {
        // Answers for x above 600 and so overlaps the image at 700 to 800, where the graphic wins.
        // At 900 the world object alone is hit, and at 300 nothing is.
        if (at.x > 600) out.push_back(Hit(worldRef.Get()));
    });
    AddImage("ui", canvas, {700, 100, 100, 100})->gameObject()->AddComponent<Clicks>();
    Tap({900, 150});
    Tap({750, 150});
    Tap({300, 150});
    EXPECT_THAT(Only({"click"}), ElementsAre("world:click", "ui:click"));

    struct Case {
        Vector2 at;
        bool overUI;
    };
    // The query is true over a graphic alone: at x = 900 the raycaster finds the world object and
    // the answer is still false.
    for (const Case& c : {Case{{750, 150}, true}, Case{{900, 150}, false}, Case{{300, 150}, false}}) {
        Input::QueuePointerMove(c.at);
        StepFrames(1);
        EXPECT_EQ(EventSystem::IsPointerOverGameObject(), c.overUI) << c.at.x;
    }
    Restart();
    EXPECT_TRUE(EventSystem::RaycastAll({900, 150}).empty()) << "raycasters end with the run";
}

TEST_F(EventSystemTest, ASecondHookInOneFrameDoesNotPressTwice) {
    AddImage("a", canvas, {100, 100, 100, 100})->gameObject()->AddComponent<Clicks>();
    Tap({150, 150});
    // ElementsAre compares the whole journal, so a notice sent twice would fail here.
    EXPECT_THAT(Journal(), ElementsAre("a:down", "a:up", "a:click"));
}

}  // namespace
