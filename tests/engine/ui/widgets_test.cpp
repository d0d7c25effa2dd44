/*
 * Exercises buttons, toggles, sliders, scrollbars, input fields, dropdowns and two-state images on
 * a 1280 x 720 overlay canvas. Most tests build a widget in the middle of the screen and call its
 * pointer handlers directly, so no hit test picks the target; typed keys, and one press beside an
 * input field, go through the input system instead. Changes made through handlers and setters are
 * mostly checked at once. Fields written directly need a frame, or an explicit refresh, before the
 * widget corrects or shows them.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "tests/engine/ui/ui_test_support.h"

using namespace engine;

namespace {

// The result is null for an object with a plain Transform, so these helpers are meant for objects
// built as UI.
RectTransform* RectOf(Component* c) {
    return dynamic_cast<RectTransform*>(c->transform());
}
RectTransform* RectOf(GameObject* g) {
    return dynamic_cast<RectTransform*>(g->transform());
}

// Widgets on an overlay canvas of scale 1: canvas (0, 0) is the screen's centre (640, 360).
class Widgets : public tessel::test::UITest {
  protected:
    Canvas* canvas = nullptr;
    void SetUp() override {
        UITest::SetUp();
        canvas = MakeCanvas();
    }
    // The Image goes on before the widget so that a graphic is already there; the tint test relies
    // on a button taking it as its target. Without a parent the widget lands at the canvas's
    // centre.
    template <class W>
    W* Widget(Vector2 size, Transform* parent = nullptr) {
        RectTransform* rt = MakeRect(parent ? parent : canvas->transform(), size);
        rt->gameObject()->AddComponent<Image>();
        return rt->gameObject()->AddComponent<W>();
    }
    // Anchors at opposite corners with a zero size delta make the rect fill its parent, whatever
    // the parent's size.
    RectTransform* Stretched(Transform* parent, const char* name) {
        return MakeRect(parent, {0, 0}, {}, {0, 0}, {1, 1}, {0.5f, 0.5f}, name);
    }
};

TEST_F(Widgets, ButtonClicksOnlyWhenInteractable) {
    struct Case {
        const char* what;
        bool interactable, groupBlocks, innerIgnoresParents, active;
        int clicks;
    };
    // The group on the holder blocks the button beneath it, unless a group on the button itself
    // ignores its parents. The inactive row differs: the click is dropped although the button
    // still reports itself interactable.
    for (Case c :
         {Case{"plain", true, false, false, true, 1}, Case{"not interactable", false, false, false, true, 0},
          Case{"a group above says no", true, true, false, true, 0},
          Case{"a group that ignores its parents", true, true, true, true, 1},
          Case{"inactive", true, false, false, false, 0}}) {
        RectTransform* holder = MakeRect(canvas->transform(), {300, 300});
        if (c.groupBlocks) holder->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
        auto* b = Widget<Button>({100, 50}, holder);
        if (c.innerIgnoresParents) b->gameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
        b->interactable = c.interactable;
        int clicks = 0;
        b->onClick.AddListener([&] { ++clicks; });
        if (!c.active) b->gameObject()->SetActive(false);
        PointerEventData e = At({640, 360});
        b->OnPointerClick(e);
        EXPECT_EQ(clicks, c.clicks) << c.what;
        EXPECT_EQ(b->IsInteractable(), c.interactable && (!c.groupBlocks || c.innerIgnoresParents)) << c.what;
    }
}

TEST_F(Widgets, PersistentCallsSurviveACopyAndListenersDoNot) {
    // Counts the messages named "Pressed" and returns false for other names to show that they were
    // not handled.
    struct Receiver : Component {
        int got = 0;
        bool HandleMessage(std::string_view name, const MessageArg&) override {
            if (name != "Pressed") return false;
            ++got;
            return true;
        }
    };
    auto* r = GameObject::Create("receiver")->AddComponent<Receiver>();
    auto* b = Widget<Button>({100, 50});
    int listener = 0;
    // A persistent call is stored as a target object and a message name, so a copy can carry it
    // along; the lambda added next cannot be carried over that way.
    b->onClick.AddPersistentCall(r->gameObject(), "Pressed");
    b->onClick.AddListener([&] { ++listener; });
    auto* copy = Instantiate(b, canvas->transform());
    EXPECT_EQ(copy->onClick.persistentCount(), 1u);
    EXPECT_EQ(copy->onClick.listenerCount(), 0u) << "a listener's captures belong to the original";
    PointerEventData e = At({640, 360});
    copy->OnPointerClick(e);
    b->OnPointerClick(e);
    // The copy and the original each send one message to the same receiver, while the listener
    // hears only the original.
    EXPECT_EQ(r->got, 2);
    EXPECT_EQ(listener, 1);
}

TEST_F(Widgets, ColourTintFollowsPressAndPointer) {
    using Step = void (Selectable::*)(PointerEventData&);
    // The colours a button is expected to start with; the test sets none of them itself.
    const Color normal = Color::white(), pressed{0.78f, 0.78f, 0.78f, 1}, disabled{0.78f, 0.78f, 0.78f, 0.5f};
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool interactable;
        Color tint;
    };
    // A press alone counts as the pointer being over the button. Sliding off shows the normal
    // colour but does not end the press, so coming back shows the pressed colour again without a
    // new press.
    const Case cases[] = {
        {"idle", {}, true, normal},
        {"held", {&Selectable::OnPointerDown}, true, pressed},
        {"held, slid off", {&Selectable::OnPointerDown, &Selectable::OnPointerExit}, true, normal},
        {"held, slid off and back",
         {&Selectable::OnPointerDown, &Selectable::OnPointerExit, &Selectable::OnPointerEnter},
         true,
         pressed},
        {"released", {&Selectable::OnPointerDown, &Selectable::OnPointerUp}, true, normal},
        {"not interactable", {&Selectable::OnPointerDown}, false, disabled},
    };
    for (const Case& c : cases) {
        auto* b = Widget<Button>({100, 50});
        b->interactable = c.interactable;
        Graphic* g = b->targetGraphic.Get();
        ASSERT_NE(g, nullptr) << "the object's image is the target";
        PointerEventData e = At({640, 360});
        for (Step s : c.steps) (b->*s)(e);
        // Called by hand so that the tint follows the new state without running a whole frame.
        b->Update();
        // The tint is kept apart from the graphic's own colour, so state changes never overwrite a
        // colour set by the user of the widget.
        EXPECT_EQ(g->canvasColor(), c.tint) << c.what;
        EXPECT_EQ(g->color, Color::white()) << c.what << ": the graphic's own colour stays";
    }
}

TEST_F(Widgets, ToggleFlipsShowsItsGraphicAndNotifiesOnChange) {
    auto* t = Widget<Toggle>({40, 40});
    RectTransform* check = MakeRect(t->transform(), {30, 30});
    t->graphic = check->gameObject()->AddComponent<Image>();
    std::vector<bool> seen;
    t->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    PointerEventData e = At({640, 360});
    t->OnPointerClick(e);
    // A toggle starts switched on, so the first click turns it off and hides the check mark by its
    // alpha.
    EXPECT_FALSE(t->isOn);
    EXPECT_EQ(t->graphic->canvasAlpha(), 0.0f);
    t->OnPointerClick(e);
    EXPECT_TRUE(t->isOn);
    EXPECT_EQ(t->graphic->canvasAlpha(), 1.0f);
    // The first call changes nothing and the second asks for silence, so neither adds to the list.
    // The silent one still hides the check mark.
    t->SetIsOn(true);
    t->SetIsOn(false, false);
    EXPECT_EQ(seen, (std::vector<bool>{false, true})) << "no notice without a change or when told not to";
    EXPECT_EQ(t->graphic->canvasAlpha(), 0.0f);
    t->isOn = true;
    StepFrames(1);
    EXPECT_EQ(t->graphic->canvasAlpha(), 1.0f) << "a field written directly shows next frame";
}

class Sliders : public Widgets {
  protected:
    // A 200 x 20 slider at the centre (x 540..740 on screen), or 20 x 200 for a vertical one.
    Slider* MakeSlider(Slider::Direction d) {
        bool vertical = d == Slider::Direction::BottomToTop || d == Slider::Direction::TopToBottom;
        auto* s = Widget<Slider>(vertical ? Vector2{20, 200} : Vector2{200, 20});
        s->direction = d;
        // The fill is nested in an area of its own because the slider moves the fill's anchors,
        // and those are fractions of its parent.
        s->fillRect = Stretched(Stretched(s->transform(), "Fill Area"), "Fill");
        RectTransform* handle =
            MakeRect(Stretched(s->transform(), "Handle Slide Area"), {20, 20}, {}, {0, 0}, {0, 1});
        // The handle is 20 long in the sliding direction. The zero leaves its other side to the
        // span of its anchors.
        handle->SetSizeDelta(vertical ? Vector2{0, 20} : Vector2{20, 0});
        s->handleRect = handle;
        return s;
    }
};

TEST_F(Sliders, ValueFromThePointerAlongTheFillArea) {
    using D = Slider::Direction;
    struct Case {
        D direction;
        float min, max;
        bool whole;
        Vector2 pointer;
        float value, normalized;
    };
    // The track covers 200 pixels from 540, or from 260 when vertical, so x 590 is 50 / 200 =
    // 0.25. With whole numbers, x 597 gives 0.285 * 10 = 2.85, which rounds to 3 and a normalized
    // 0.3. Presses beyond either end are held at the limits, and reversed directions count from
    // the far end.
    for (Case c : {Case{D::LeftToRight, 0, 1, false, {590, 360}, 0.25f, 0.25f},
                   Case{D::LeftToRight, 0, 10, true, {597, 360}, 3, 0.3f},
                   Case{D::RightToLeft, 0, 1, false, {590, 360}, 0.75f, 0.75f},
                   Case{D::LeftToRight, -1, 1, false, {800, 360}, 1, 1},
                   Case{D::LeftToRight, 0, 1, false, {400, 360}, 0, 0},
                   Case{D::BottomToTop, 0, 1, false, {640, 310}, 0.25f, 0.25f},
                   Case{D::TopToBottom, 0, 100, false, {640, 310}, 75, 0.75f}}) {
        Slider* s = MakeSlider(c.direction);
        s->minValue = c.min;
        s->maxValue = c.max;
        s->wholeNumbers = c.whole;
        // Starts at the minimum without a notice, so the press at x 400, which also ends at the
        // minimum, is no change and expects none.
        s->SetValue(c.min, false);
        std::vector<float> seen;
        s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
        PointerEventData e = At(c.pointer);
        s->OnPointerDown(e);
        EXPECT_NEAR(s->value, c.value, 1e-4f) << static_cast<int>(c.direction) << " at " << c.pointer.x;
        EXPECT_NEAR(s->normalizedValue(), c.normalized, 1e-4f);
        EXPECT_EQ(seen.size(), c.value != c.min ? 1u : 0u);
        // The fill covers start..value, the handle sits at the value.
        bool vertical = c.direction == D::BottomToTop || c.direction == D::TopToBottom;
        // A reversed slider fills from the far end: right to left at 0.75, the fill spans 0.25 to
        // 1 and the handle sits at 0.25.
        bool reversed = c.direction == D::RightToLeft || c.direction == D::TopToBottom;
        float n = c.normalized;
        Vector2 fillMin = s->fillRect->anchorMin(), fillMax = s->fillRect->anchorMax();
        float lo = vertical ? fillMin.y : fillMin.x, hi = vertical ? fillMax.y : fillMax.x;
        EXPECT_NEAR(lo, reversed ? 1 - n : 0, 1e-4f);
        EXPECT_NEAR(hi, reversed ? 1 : n, 1e-4f);
        Vector2 handle = s->handleRect->anchorMin();
        EXPECT_NEAR(vertical ? handle.y : handle.x, reversed ? 1 - n : n, 1e-4f);
    }
}

TEST_F(Sliders, GrabbingTheHandleKeepsTheValueThenDragsIt) {
    Slider* s = MakeSlider(Slider::Direction::LeftToRight);
    s->SetValue(0.5f);
    // Lets the handle be laid out at the middle before the press, which must find it there.
    StepFrames(1);
    PointerEventData e = At({645, 360});  // on the handle (630..650), 5 right of its centre
    s->OnPointerDown(e);
    EXPECT_FLOAT_EQ(s->value, 0.5f);
    e.position = {695, 360};
    // The 5 pixel grab offset is kept, so the handle's centre goes to 690 and the value to 150 /
    // 200 = 0.75. Without the offset it would be 0.775.
    s->OnDrag(e);
    EXPECT_NEAR(s->value, 0.75f, 1e-4f);
    s->interactable = false;
    e.position = {545, 360};
    s->OnDrag(e);
    EXPECT_NEAR(s->value, 0.75f, 1e-4f) << "a slider that is not interactable ignores drags";
}

TEST_F(Sliders, FieldsWrittenDirectlyAreKeptInRange) {
    Slider* s = MakeSlider(Slider::Direction::LeftToRight);
    s->maxValue = 4;
    s->wholeNumbers = true;
    // Written past the setter, so the value is rounded and limited on the next frame: 7.6 rounds
    // to 8 and is cut to 4. Later 2.4 becomes 2, half of the range, which is where the fill ends.
    s->value = 7.6f;
    StepFrames(1);
    EXPECT_EQ(s->value, 4);
    s->value = 2.4f;
    StepFrames(1);
    EXPECT_EQ(s->value, 2);
    EXPECT_NEAR(s->fillRect->anchorMax().x, 0.5f, 1e-5f);
}

TEST_F(Widgets, ScrollbarValueFromTheDraggedHandle) {
    auto* bar = Widget<Scrollbar>({200, 20});
    RectTransform* area = Stretched(bar->transform(), "Sliding Area");
    bar->handleRect = Stretched(area, "Handle");
    // The handle takes a fifth of the 200 pixel bar, 40 pixels, leaving 160 for it to travel.
    bar->size = 0.2f;
    bar->SetValue(0);
    EXPECT_NEAR(bar->handleRect->anchorMax().x, 0.2f, 1e-5f);
    PointerEventData e = At({560, 360});  // the handle's centre: 540..580
    bar->OnPointerDown(e);
    EXPECT_EQ(bar->value, 0.0f);
    // Moving 80 of the 160 free pixels gives 0.5. The handle then starts at 0.5 * 0.8 = 0.4 and
    // ends at 0.6.
    e.position = {640, 360};
    bar->OnDrag(e);
    EXPECT_NEAR(bar->value, 0.5f, 1e-4f);
    EXPECT_NEAR(bar->handleRect->anchorMin().x, 0.4f, 1e-4f);
    EXPECT_NEAR(bar->handleRect->anchorMax().x, 0.6f, 1e-4f);
    // Now the handle covers x 620..660, so this press misses it. Centring the handle on 735 would
    // push it past the bar's end, so the value stops at 1.
    PointerEventData far = At({735, 360});
    bar->OnPointerDown(far);
    EXPECT_NEAR(bar->value, 1.0f, 1e-4f) << "a press beside the handle moves it there";
}

class InputFields : public Widgets {
  protected:
    // Presses the keys together in one frame, so that Shift applies to the letter listed with it,
    // and releases them in the next. The frame after the release lets a later call press the same
    // key afresh.
    void Type(std::initializer_list<KeyCode> keys) {
        for (KeyCode k : keys) Input::QueueKeyDown(k);
        StepFrames(1);
        for (KeyCode k : keys) Input::QueueKeyUp(k);
        StepFrames(1);
    }
};

TEST_F(InputFields, ClickSelectsThenKeysTypeUntilReturn) {
    auto* f = Widget<InputField>({200, 40});
    f->textComponent = MakeRect(f->transform(), {180, 30})->gameObject()->AddComponent<Text>();
    f->placeholder = MakeRect(f->transform(), {180, 30})->gameObject()->AddComponent<Text>();
    std::vector<std::string> changes, ends;
    f->onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
    f->onEndEdit.AddListener([&](const std::string& s) { ends.push_back(s); });

    // The field has no focus yet, so this key must leave no trace: the list of changes checked at
    // the end starts with the later "H".
    Type({KeyCode::H});
    EXPECT_EQ(f->text, "") << "keys do nothing before a click";
    StepFrames(1);
    EXPECT_TRUE(f->placeholder->enabled());
    PointerEventData e = At({640, 360});
    f->OnPointerClick(e);
    EXPECT_TRUE(f->isFocused());
    Type({KeyCode::LeftShift, KeyCode::H});
    Type({KeyCode::I});
    Type({KeyCode::Space});
    Type({KeyCode::Alpha2});
    EXPECT_EQ(f->text, "Hi 2");
    EXPECT_EQ(f->textComponent->text, "Hi 2");
    EXPECT_FALSE(f->placeholder->enabled());
    Type({KeyCode::Backspace});
    EXPECT_EQ(f->text, "Hi ");
    // Return ends the edit without adding to the text, so it appears among the ends but not among
    // the changes.
    Type({KeyCode::Return});
    EXPECT_FALSE(f->isFocused());
    Type({KeyCode::X});
    EXPECT_EQ(f->text, "Hi ");
    EXPECT_EQ(changes, (std::vector<std::string>{"H", "Hi", "Hi ", "Hi 2", "Hi "}));
    EXPECT_EQ(ends, (std::vector<std::string>{"Hi "}));
}

TEST_F(InputFields, CharacterLimitAndAPressElsewhereEndsEditing) {
    auto* f = Widget<InputField>({200, 40});
    f->characterLimit = 3;
    // The two escaped bytes are one UTF-8 character, so a limit of three characters keeps four
    // bytes.
    f->SetText("h\xC3\xA9llo");  // counted in characters, not bytes
    EXPECT_EQ(f->text, "h\xC3\xA9l");
    f->ActivateInputField();
    // The field is already full, so the new letter is dropped.
    Type({KeyCode::A});
    EXPECT_EQ(f->text, "h\xC3\xA9l");
    // The first removes the l and the second removes both bytes of the accented character, leaving
    // no broken half behind.
    Type({KeyCode::Backspace});
    Type({KeyCode::Backspace});
    EXPECT_EQ(f->text, "h");
    int ended = 0;
    f->onEndEdit.AddListener([&](const std::string&) { ++ended; });
    // Goes through the input system rather than the field's own handlers, since the field has to
    // notice a press that is not aimed at it. The field covers x 540..740 and y 340..380, far from
    // this point.
    Press({10, 10});
    Release({10, 10});
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(ended, 1);
}

TEST_F(Widgets, DropdownOpensAListAndChoosingSetsTheValue) {
    auto* d = Widget<Dropdown>({160, 30});
    d->captionText = MakeRect(d->transform(), {150, 30})->gameObject()->AddComponent<Text>();
    d->options = {"red", "green", "blue"};
    // The options were written directly, so the caption has to be asked to show the first one.
    d->RefreshShownValue();
    EXPECT_EQ(d->captionText->text, "red");
    std::vector<int> seen;
    d->onValueChanged.AddListener([&](int v) { seen.push_back(v); });

    PointerEventData e = At({640, 360});
    d->OnPointerClick(e);
    ASSERT_TRUE(d->IsExpanded());
    GameObject* list = d->list();
    EXPECT_EQ(list->transform()->parent(), canvas->transform()) << "the list opens under the root canvas";
    ASSERT_EQ(list->transform()->childCount(), 3);
    Vector3 listCorners[4], selfCorners[4];
    RectOf(list)->GetWorldCorners(listCorners);
    RectOf(d)->GetWorldCorners(selfCorners);
    // Corner 1 is the top left and corner 0 the bottom left. Three rows as high as the dropdown
    // make the list 3 * 30 = 90 high.
    EXPECT_EQ(listCorners[1], selfCorners[0]) << "hung from the dropdown's bottom edge";
    EXPECT_EQ(listCorners[0].y, selfCorners[0].y - 90);
    // Items are numbered from zero, so child 2 stands for the third option, and clicking it sets
    // the value to 2.
    GameObject* item = list->transform()->GetChild(2)->gameObject();
    EXPECT_EQ(item->name(), "Item 2");
    EXPECT_EQ(item->GetComponentInChildren<Text>()->text, "blue");

    item->GetComponent<Button>()->OnPointerClick(e);
    EXPECT_EQ(d->value, 2);
    EXPECT_EQ(d->captionText->text, "blue");
    EXPECT_FALSE(d->IsExpanded());
    // Destroyed objects leave the canvas once a frame has run; the one child left is the dropdown.
    StepFrames(1);
    EXPECT_EQ(canvas->transform()->childCount(), 1) << "the list and its blocker are gone";

    d->OnPointerClick(e);
    // The blocker fills the canvas behind the open list and catches clicks beside it. Clicking it
    // closes the list without choosing, so the value stays at 2 and no second notice comes.
    GameObject* blocker = canvas->transform()->Find("Blocker")->gameObject();
    EXPECT_EQ(RectOf(blocker)->rect().size(), (Vector2{1280, 720}));
    blocker->GetComponent<Button>()->OnPointerClick(e);
    EXPECT_FALSE(d->IsExpanded()) << "a click beside the list closes it";
    EXPECT_EQ(d->value, 2);
    EXPECT_EQ(seen, (std::vector<int>{2}));
}

TEST_F(Widgets, DropdownValueIsClampedToItsOptions) {
    auto* d = Widget<Dropdown>({160, 30});
    d->captionText = MakeRect(d->transform(), {150, 30})->gameObject()->AddComponent<Text>();
    struct Case {
        std::vector<std::string> options;
        int set, value;
        const char* caption;
    };
    // With two options, 7 is cut to index 1 and -1 raised to 0. An empty list has no valid index,
    // so the value rests at 0 with an empty caption.
    for (const Case& c : {Case{{"a", "b"}, 7, 1, "b"}, Case{{"a", "b"}, -1, 0, "a"}, Case{{}, 3, 0, ""}}) {
        d->options = c.options;
        d->SetValue(c.set);
        EXPECT_EQ(d->value, c.value);
        EXPECT_EQ(d->captionText->text, c.caption);
    }
    PointerEventData e = At({640, 360});
    d->OnPointerClick(e);
    d->gameObject()->SetActive(false);
    EXPECT_FALSE(d->IsExpanded()) << "a disabled dropdown closes its list";
}

TEST_F(Widgets, TwoStateImageSwapsSpriteAndColour) {
    RectTransform* rt = MakeRect(canvas->transform(), {10, 10});
    auto* img = rt->gameObject()->AddComponent<Image>();
    auto* two = rt->gameObject()->AddComponent<TwoStateImage>();
    two->onSprite = SolidSprite(1, 1, {255, 255, 255, 255});
    two->offSprite = SolidSprite(1, 1, {0, 0, 0, 255});
    two->offColor = {0.5f, 0.5f, 0.5f, 1};
    // The sprites were assigned after the component was added, so a frame has to run Start before
    // the image shows one.
    StepFrames(1);
    EXPECT_EQ(img->sprite, two->onSprite) << "Start shows the state";
    // Flip and SetState change the image at once, with no frame in between. The on colour is not
    // set here and is expected to be white.
    two->Flip();
    EXPECT_FALSE(two->isOn);
    EXPECT_EQ(img->sprite, two->offSprite);
    EXPECT_EQ(img->color, two->offColor);
    two->SetState(true);
    EXPECT_EQ(img->sprite, two->onSprite);
    EXPECT_EQ(img->color, Color::white());
}

}  // namespace
