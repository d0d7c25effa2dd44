// The hint registry and its pointers: a hint counts as shown only once removed as shown; removing an id
// without an active hint does nothing; without a registry every hint counts as not shown.
#include "framework/helpers/tutorial_helpers.h"

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/render.h"
#include "tests/support/engine_fixture.h"

namespace {

class TutorialHints : public tessel::test::EngineTest {
  protected:
    /// A canvas pointer whose pointer object starts hidden.
    Helper2D* MakePointer(const char* name) {
        engine::GameObject* go = engine::GameObject::Create(name);
        auto* helper = go->AddComponent<Helper2D>();
        engine::GameObject* pointer = engine::GameObject::Create(std::string(name) + "Hand");
        pointer->transform()->SetParent(go->transform(), false);
        // Hidden from the start, so an active pointer later on can only come from ShowHelper.
        pointer->SetActive(false);
        helper->helperTransform = pointer->transform();
        return helper;
    }
    HelperManager* MakeRegistry() {
        auto* m = engine::GameObject::Create("HelperManager")->AddComponent<HelperManager>();
        // Lets the registry go through its first frame before a test asks it anything or a pointer
        // reports to it.
        StepFrames(1);
        return m;
    }
};

TEST_F(TutorialHints, TheRegistryCountsAHintShownOnlyOnceRemovedAsShown) {
    HelperManager* m = MakeRegistry();
    EXPECT_FALSE(m->IsHelperShown("tap"));
    ASSERT_EQ(m->scenesCounters.size(), 1u) << "a first request adds its counter";
    // IsHelperShown is a query that also writes: the first call for an id adds a counter. Asking
    // again must find that counter and not add a second one.
    EXPECT_FALSE(m->IsHelperShown("tap"));
    EXPECT_EQ(m->scenesCounters.size(), 1u);

    Helper2D* pointer = MakePointer("Pointer");
    pointer->ShowHelper("tap", false);
    EXPECT_TRUE(pointer->helperTransform->gameObject()->activeSelf());
    ASSERT_EQ(m->ActiveHelpers.size(), 1u);

    m->RemoveHelper("drag", true);  // no active hint of that id
    EXPECT_EQ(m->ActiveHelpers.size(), 1u);
    EXPECT_FALSE(m->IsHelperShown("drag"));

    m->RemoveHelper("tap", false);
    EXPECT_FALSE(pointer->helperTransform->gameObject()->activeSelf());
    EXPECT_TRUE(m->ActiveHelpers.empty());
    EXPECT_FALSE(m->IsHelperShown("tap")) << "removed without being marked";

    // A removal without the mark leaves the hint free to show again. Only the removal with true,
    // on the next line, uses it up.
    pointer->ShowHelper("tap", false);
    m->RemoveHelper("tap", true);
    EXPECT_TRUE(m->IsHelperShown("tap"));
    pointer->ShowHelper("tap", false);
    EXPECT_FALSE(pointer->helperTransform->gameObject()->activeSelf()) << "a shown hint stays away";
    EXPECT_TRUE(m->ActiveHelpers.empty());
}

TEST_F(TutorialHints, HidingOnALoadHidesEveryActiveHintAndASecondRegistryLeaves) {
    HelperManager* m = MakeRegistry();
    Helper2D* a = MakePointer("A");
    Helper2D* b = MakePointer("B");
    a->ShowHelper("one", false);
    b->ShowHelper("two", false);
    // Clears all active hints in one go and hides their pointers, whichever ids they were shown
    // under.
    m->HideWhenSceneLoads();
    EXPECT_TRUE(m->ActiveHelpers.empty());
    EXPECT_FALSE(a->helperTransform->gameObject()->activeSelf());
    EXPECT_FALSE(b->helperTransform->gameObject()->activeSelf());

    engine::GameObject* second = engine::GameObject::Create("Second");
    second->AddComponent<HelperManager>();
    StepFrames(1);
    // The second registry drops its own component and leaves the shared instance alone, so hints
    // already counted by the first are not lost.
    EXPECT_EQ(HelperManager::Instance->Get(), m);
    EXPECT_EQ(second->GetComponent<HelperManager>(), nullptr);
}

// With nothing to record that a hint was seen, the second round has to show the pointer just like
// the first. The pointer keeps its id after hiding.
TEST_F(TutorialHints, WithoutARegistryAHintShowsEveryTime) {
    Helper2D* pointer = MakePointer("Pointer");
    for (int i = 0; i < 2; ++i) {
        pointer->ShowHelper("tap", false);
        EXPECT_TRUE(pointer->helperTransform->gameObject()->activeSelf());
        pointer->HideHelper();
        EXPECT_FALSE(pointer->helperTransform->gameObject()->activeSelf());
    }
    EXPECT_EQ(pointer->id, "tap");
}

TEST_F(TutorialHints, AWorldPointerSitsInFrontOfTheCameraAndANewOneTakesTheOldOnesHintAway) {
    HelperManager* m = MakeRegistry();
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    // The depth matters for the position check below: the pointer is placed relative to the
    // camera, not at the depth of the points it is given.
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<engine::Camera>();
    auto make = [](const char* name) {
        auto* helper = engine::GameObject::Create(name)->AddComponent<Helper3D>();
        engine::GameObject* pointer = engine::GameObject::Create(std::string(name) + "Hand");
        pointer->SetActive(false);
        helper->helperObj = pointer->transform();
        return helper;
    };
    // Second is made before First so that First, whose wake-up comes last, is the current one when
    // ShowHelper runs and the later SetInstance is a real change.
    Helper3D* second = make("Second");
    Helper3D* first = make("First");  // registered by its wake-up step
    first->ShowHelper("drag", {1, 2, 0}, {3, 2, 0}, 0.5f);
    engine::Transform* hand = first->helperObj.Get();
    EXPECT_TRUE(hand->gameObject()->activeSelf());
    // x and y come from the start point, while z is two units in front of the camera: -10 + 2 =
    // -8. The given z of 0 is not used.
    EXPECT_EQ(hand->position(), (engine::Vector3{1, 2, -8}));
    EXPECT_EQ(hand->localScale(), (engine::Vector3{0.5f, 0.5f, 0.5f}));
    StepSeconds(0.75);
    // The path runs from x = 1 to x = 3. The wide tolerance accepts 1.5 to 2.5, so the test asks
    // for movement and does not pin the exact speed.
    EXPECT_NEAR(hand->position().x, 2, 0.5f) << "on its way to the end";
    ASSERT_EQ(m->ActiveHelpers.size(), 1u);

    // Swapping the current pointer removes the old one's hint without marking it, so the same hint
    // can still be shown later.
    Helper3D::SetInstance(second);
    EXPECT_EQ(Helper3D::Instance(), second);
    EXPECT_TRUE(m->ActiveHelpers.empty());
    EXPECT_FALSE(hand->gameObject()->activeSelf());
    EXPECT_FALSE(m->IsHelperShown("drag")) << "taken away, not shown";
}

}  // namespace
