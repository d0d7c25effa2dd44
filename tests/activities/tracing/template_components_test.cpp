// The tracing set's small helpers and thin components: the tag look-ups and the screen rectangle of
// CommonUtil, the group pager with its groups and pointer buttons, the logo's delayed scene, the back-key
// logger, the area's trigger and the stars effect.
#include "activities/tracing/template_components.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activities/tracing/common_util.h"
#include "activities/tracing/ui_events.h"
#include "engine/anim/anim.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::GameObject;
using namespace Tessel::Tracing;

// Fixture for components that need the UI but none of the app's scenes. Each test builds its own
// objects, partly with Tagged, then either calls a component's methods directly or steps the clock
// until the component acts by itself.
class TracingParts : public tessel::test::EngineTest {
  protected:
    // This override replaces the base set-up, so it has to call it. The engine comes up first and
    // the UI is installed after it.
    void SetUp() override {
        EngineTest::SetUp();
        engine::InstallUI();
    }
    // The parent is optional. Children keep the order of these calls, which the look-up test
    // depends on.
    static GameObject* Tagged(const std::string& name, const std::string& tag, GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create(name);
        go->SetTag(tag);
        if (parent) go->transform()->SetParent(parent->transform(), false);
        return go;
    }
};

/// Answers the pager's callback with the index it was sent.
class GroupListener : public engine::Component {
  public:
    // Indices in the order they arrived, so a test can compare a whole run of page changes at
    // once.
    std::vector<int> indices;
    // Other messages are reported as not handled. An OnChangeGroup whose argument is not an int is
    // still handled but leaves no entry, so a wrong argument type shows up as a missing index.
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override {
        if (name != "OnChangeGroup") return false;
        if (const int* i = std::get_if<int>(&arg)) indices.push_back(*i);
        return true;
    }
};

// B is made before A on purpose: the child look-ups must return creation order, while the sorted
// look-up must return name order. With the names already in order the two could not be told apart.
TEST_F(TracingParts, TagLookUpsTakeDirectChildrenInOrderAndSortAllByName) {
    GameObject* parent = GameObject::Create("Parent");
    Tagged("B", "Number", parent);
    // The inner call runs first and makes Holder, a direct child with another tag. Deep therefore
    // carries the right tag one level too low for the child look-ups.
    GameObject* grandchild = Tagged("Deep", "Number", Tagged("Holder", "Other", parent));
    Tagged("A", "Number", parent);
    EXPECT_EQ(CommonUtil::FindChildByTag(parent->transform(), "Number")->name(), "B");
    const std::vector<engine::Transform*> children =
        CommonUtil::FindChildrenByTag(parent->transform(), "Number");
    ASSERT_EQ(children.size(), 2u) << "the grandchild is not a direct child";
    EXPECT_EQ(children[1]->name(), "A");
    // A null parent or an empty tag finds nothing, and the list form returns an empty list.
    EXPECT_EQ(CommonUtil::FindChildByTag(nullptr, "Number"), nullptr);
    EXPECT_EQ(CommonUtil::FindChildByTag(parent->transform(), ""), nullptr);
    EXPECT_TRUE(CommonUtil::FindChildrenByTag(parent->transform(), "").empty());
    std::vector<std::string> names;
    for (GameObject* go : CommonUtil::FindGameObjectsWithTagSorted("Number")) names.push_back(go->name());
    // The sorted look-up covers every depth, so Deep is included here although the child look-up
    // left it out.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "Deep"}));
    (void)grandchild;
    // Numbers are padded to two digits, which keeps names such as Group-02 and Group-10 in numeric
    // order when they are sorted as text.
    for (const auto& [value, text] :
         std::vector<std::pair<int, std::string>>{{0, "00"}, {9, "09"}, {10, "10"}})
        EXPECT_EQ(CommonUtil::IntToString(value), text);
}

// Only the size is scaled: 100 * 2 = 200 wide and 40 * 0.5 = 20 high. The x of 300 is the object's
// own position, with no half width taken off. The y is measured down from the top, so it is the
// screen height less 200.
TEST_F(TracingParts, TheScreenRectangleCountsYFromTheTopAndScalesTheSize) {
    GameObject* go = engine::CreateUIObject("Box");
    auto* rect = dynamic_cast<engine::RectTransform*>(go->transform());
    rect->SetSizeDelta({100, 40});
    rect->SetPosition({300, 200, 0});
    rect->SetLocalScale({2, 0.5f, 1});
    const engine::Rect r = CommonUtil::RectTransformToScreenSpace(rect);
    EXPECT_FLOAT_EQ(r.x, 300);
    EXPECT_FLOAT_EQ(r.y, static_cast<float>(engine::Screen::height()) - 200);
    EXPECT_FLOAT_EQ(r.width, 200);
    EXPECT_FLOAT_EQ(r.height, 20);
    const engine::Rect none = CommonUtil::RectTransformToScreenSpace(nullptr);
    // A null transform gives an empty rectangle instead of failing.
    EXPECT_EQ(none.width, 0);
}

// One slider is driven through both modes, so the second half starts from the state the first half
// leaves: index 2, with no arrow buttons set until then.
TEST_F(TracingParts, ThePagerWrapsOrStopsAtTheEndsMarksItsPointerAndSendsTheIndex) {
    // Made out of name order, so that taking them in creation order would fail the check on
    // groups[0].
    for (const char* name : {"Group-02", "Group-00", "Group-01"}) Tagged(name, "Group");
    // Kept in creation order, not name order: pointers[0] is Pointer-1, pointers[1] is Pointer-0
    // and pointers[2] is Pointer-2.
    std::vector<GameObject*> pointers;
    for (const char* name : {"Pointer-1", "Pointer-0", "Pointer-2"}) {
        GameObject* p = engine::CreateUIObject(name);
        p->SetTag("Pointer");
        p->AddComponent<engine::Image>();
        pointers.push_back(p);
    }
    GameObject* go = engine::CreateUIObject("Slider");
    auto* slider = go->AddComponent<ScrollSlider>();
    auto* listener = GameObject::Create("Listener")->AddComponent<GroupListener>();
    // The holder is set before Init, so the exact list of indices checked further down also proves
    // that Init itself sends none.
    slider->callBackHolder = listener->gameObject();
    slider->pointerEnabled = std::make_shared<engine::Sprite>();
    slider->pointerDisabled = std::make_shared<engine::Sprite>();
    slider->Init();
    ASSERT_EQ(slider->groups.size(), 3u);
    EXPECT_EQ(slider->groups[0]->name(), "Group-00") << "sorted by name";
    EXPECT_EQ(slider->rect.Get(), go->transform());

    // With loop: 0 -> 1 -> 2 -> 0, and back 0 -> 2.
    for (int i = 0; i < 3; ++i) slider->NextGroup();
    slider->PreviousGroup();
    EXPECT_EQ(listener->indices, (std::vector<int>{1, 2, 0, 2}));
    EXPECT_TRUE(slider->isLerping);
    EXPECT_EQ(pointers[2]->GetComponent<engine::Image>()->sprite, slider->pointerEnabled) << "Pointer-2";
    // Pointer-1 was marked by the first step, so this checks that a mark is cleared again when the
    // page moves on.
    EXPECT_EQ(pointers[0]->GetComponent<engine::Image>()->sprite, slider->pointerDisabled);
    // A page change starts the slide, and a finger taking hold of the slider must stop it.
    slider->OnDragBegin();
    EXPECT_FALSE(slider->isLerping);

    // Without loop the index stops at the ends and the arrows show only where there is somewhere to go.
    slider->loop = false;
    slider->nextButton = engine::CreateUIObject("Next")->AddComponent<engine::Button>();
    slider->previousButton = engine::CreateUIObject("Previous")->AddComponent<engine::Button>();
    // The index is already 2, the last, so this step must leave it there and hide the next arrow.
    slider->NextGroup();
    EXPECT_EQ(slider->currentGroupIndex, 2);
    EXPECT_FALSE(slider->nextButton->gameObject()->activeSelf());
    // One call more than needed: 2 goes to 1, then to 0, and the third has nowhere to go. Leaving
    // the end also brings the next arrow back.
    for (int i = 0; i < 3; ++i) slider->PreviousGroup();
    EXPECT_EQ(slider->currentGroupIndex, 0);
    EXPECT_FALSE(slider->previousButton->gameObject()->activeSelf());
    EXPECT_TRUE(slider->nextButton->gameObject()->activeSelf());
}

TEST_F(TracingParts, APagerWithoutGroupsWarnsAndStaysPut) {
    auto* slider = engine::CreateUIObject("Slider")->AddComponent<ScrollSlider>();
    slider->Init();
    // Counted before any paging, so the single warning comes from Init.
    EXPECT_EQ(log.Count("No groups found"), 1);
    slider->NextGroup();
    slider->PreviousGroup();
    EXPECT_EQ(slider->currentGroupIndex, 0);
}

// Covers how groups and pointers are made, then follows a click on a pointer's button through
// UIEvents to the slider.
TEST_F(TracingParts, GroupsAreNamedByTwoDigitIndexAndAPointerButtonShowsItsGroup) {
    GameObject* groupTemplate = GameObject::Create("GroupTemplate");
    GameObject* parent = GameObject::Create("Groups");
    GameObject* group = Group::CreateGroup(groupTemplate, parent->transform(), 3);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->name(), "Group-03");
    EXPECT_EQ(group->transform()->parent(), parent->transform());
    // Without a template no group is made, and the caller gets null.
    EXPECT_EQ(Group::CreateGroup(nullptr, parent->transform(), 1), nullptr);

    GameObject* events = GameObject::Create("UIEvents");
    auto* handlers = events->AddComponent<UIEvents>();
    auto* slider = engine::CreateUIObject("Slider")->AddComponent<ScrollSlider>();
    // Init is not called here, so the list of groups is filled by hand. Three are needed for index
    // 2 to exist.
    for (int i = 0; i < 3; ++i)
        slider->groups.emplace_back(GameObject::Create("Group-0" + std::to_string(i)));
    handlers->scrollSlider = slider;
    GameObject* pointerTemplate = engine::CreateUIObject("PointerTemplate");
    pointerTemplate->AddComponent<engine::Image>();
    pointerTemplate->AddComponent<engine::Button>();
    Pointer* pointer = Pointer::CreatePointer(pointerTemplate, parent->transform(), 2);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->index, 2);
    StepFrames(1);  // UIEvents starts
    // The test never hands the slider to the pointer. The click finds it through the UIEvents
    // object wired above and moves it to the pointer's index.
    pointer->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(slider->currentGroupIndex, 2);
}

// The pause is bracketed rather than hit exactly: with a sleep of 2 seconds the scene must not
// have changed at 1.9 and must have changed by 2.1.
TEST_F(TracingParts, TheLogoLoadsItsSceneAfterItsPauseAndTheEscapeLoggerLogs) {
    engine::SceneManager::RegisterScene("LogoNext", [] { GameObject::Create("Next"); });
    auto* logo = GameObject::Create("Logo")->AddComponent<Logo>();
    logo->sleepTime = 2;
    logo->nextSceneName = "LogoNext";
    GameObject::Create("Escape")->AddComponent<EscapeEvent>();
    StepSeconds(1.9);
    EXPECT_NE(engine::SceneManager::GetActiveScene().name, "LogoNext");
    StepSeconds(0.2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "LogoNext");

    // The first Escape object belonged to the scene that was just left, so a new one is needed.
    // The count of one shows that only this one hears the key.
    GameObject::Create("Escape")->AddComponent<EscapeEvent>();
    StepFrames(1);
    Back();
    EXPECT_EQ(log.Count("lol?"), 1);
}

TEST_F(TracingParts, AnAreaRunsOnShow) {
    // A minimal controller: it rests in Idle, and the Running trigger takes it to Run from any
    // state.
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddTrigger("Running");
    controller->AddEmptyState("Idle");
    controller->AddEmptyState("Run", 1, true);
    controller->AddAnyStateTransition("Run", {{engine::AnimatorConditionMode::If, "Running"}});
    controller->defaultState = "Idle";
    GameObject* go = GameObject::Create("Area");
    go->AddComponent<engine::Animator>()->runtimeAnimatorController = controller;
    auto* area = go->AddComponent<Area>();
    StepFrames(2);
    // The test never sets area->animator, so reading it here also shows that the area has found
    // the Animator on its own object during the frames above.
    EXPECT_TRUE(area->animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    area->Show();
    // The trigger only takes effect when the animator next updates, so a frame has to pass before
    // the state is read.
    StepFrames(1);
    EXPECT_TRUE(area->animator->GetCurrentAnimatorStateInfo(0).IsName("Run"));
}

// The copy takes x and y from the letter, but its z is a fixed -5 whatever the letter's own z is,
// here 7. The parent has to be applied without shifting that place, since the position read back
// is the world one.
TEST_F(TracingParts, TheStarsEffectIsACopyAtItsPlaceInFrontTurnedHalfRound) {
    GameObject* effect = GameObject::Create("Stars");
    GameObject* parent = GameObject::Create("Effects");
    GameObject* go = GameObject::Create("Letter");
    go->transform()->SetPosition({3, -2, 7});
    auto* stars = go->AddComponent<StarsEffect>();
    // Called before starsEffect is set: the result is null and nothing fails.
    EXPECT_EQ(stars->CreateStarsEffect(), nullptr) << "nothing without an effect";
    stars->starsEffect = effect;
    stars->starsEffectParent = parent->transform();
    GameObject* copy = stars->CreateStarsEffect();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, effect);
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    const engine::Vector3 at = copy->transform()->position();
    EXPECT_FLOAT_EQ(at.x, 3);
    EXPECT_FLOAT_EQ(at.y, -2);
    EXPECT_FLOAT_EQ(at.z, -5);
    EXPECT_NEAR(copy->transform()->eulerAngles().y, 180, 0.01);
}

}  // namespace
