// Skinned skeletons: the data's reader and its refusals, skins composed as unions, finding and setting
// skins, the posed bones and the looping animation, and the animation component's run, freeze and
// re-initialise.
#include "engine/skeleton/skeleton.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/storage/storage.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/files.h"

namespace {

using engine::Attachment;
using engine::Skeleton;
using engine::SkeletonData;
using engine::Skin;

// Shared input for both fixtures. Bones and slots are addressed by their position: root is bone 0
// and arm bone 1, body is slot 0 and hand slot 1. The arm's setup rotation is 90 and its keys 0,
// 10, 0 are added to that, so a changed number here moves the expected poses in the tests below.
constexpr const char* kDoc = R"({
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 2, "y": 0, "rotation": 90}],
  "slots": [{"name": "body", "bone": "root"}, {"name": "hand", "bone": "arm"}],
  "skins": {
    "default": {"body": {"sprite": "Pics/body"}, "hand": {"sprite": "Pics/hand", "x": 1}},
    "Red": {"body": {"sprite": "Pics/red", "scaleX": 2}}
  },
  "animation": {"name": "wave", "duration": 1,
                "bones": {"arm": [{"time": 0, "rotation": 0}, {"time": 0.5, "rotation": 10}, {"time": 1, "rotation": 0}]}}
})";

// A failed parse is recorded with its error text but does not stop the test, so the result can
// still be null; a caller that dereferences it directly should assert first.
std::shared_ptr<SkeletonData> Data() {
    std::string error;
    auto data = SkeletonData::Parse(kDoc, "test", error);
    EXPECT_TRUE(data) << error;
    return data;
}

class SkeletonTest : public tessel::test::EngineTest {};

TEST_F(SkeletonTest, ReadsBonesSlotsSkinsAndTheAnimation) {
    auto data = Data();
    ASSERT_TRUE(data);
    ASSERT_EQ(data->bones.size(), 2u);
    EXPECT_EQ(data->bones[1].parent, 0);
    // The arm gives x, y and rotation only; the trailing 1, 1 have no source in kDoc and are the
    // defaults the reader fills in.
    EXPECT_EQ(data->bones[1].setup, (engine::BonePose{2, 0, 90, 1, 1}));
    ASSERT_EQ(data->slots.size(), 2u);
    EXPECT_EQ(data->slots[1].bone, 1);
    ASSERT_TRUE(data->DefaultSkin());
    // Attachments are looked up by slot index, not slot name: 1 is hand because it is second in
    // the slots list.
    EXPECT_EQ(data->DefaultSkin()->GetAttachment(1)->sprite, "Pics/hand");
    EXPECT_EQ(data->FindSkin("Red")->GetAttachment(0)->placement.scaleX, 2);
    EXPECT_EQ(data->FindSkin("Blue"), nullptr);
    EXPECT_EQ(data->animation.timelines.size(), 1u);
}

// Each document breaks one rule. In the parent case bone b does exist, but after its child, so the
// order of the list alone is enough for a refusal. A refusal means both a null result and a
// non-empty error.
TEST_F(SkeletonTest, RefusesADocumentThatIsNotASkeleton) {
    struct Case {
        const char* what;
        const char* doc;
    } cases[] = {
        {"not JSON", "{bones"},
        {"no bones", R"({"bones": []})"},
        {"a parent after its child", R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})"},
        {"a slot on no bone", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "x"}]})"},
        {"an attachment for no slot",
         R"({"bones": [{"name": "a"}], "skins": {"default": {"s": {"sprite": "p"}}}})"},
        {"keys for no bone",
         R"({"bones": [{"name": "a"}], "animation": {"duration": 1, "bones": {"b": []}}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(SkeletonData::Parse(c.doc, "bad", error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

// Slot 1 is in both skins, so it shows who wins: "red" replaces "b". Slots 0 and 2 are each in one
// skin and come through as they were.
TEST_F(SkeletonTest, AddingASkinIsAUnionWhereTheAddedOneWins) {
    Skin base("box-base");
    base.SetAttachment(0, {"a", {}});
    base.SetAttachment(1, {"b", {}});
    Skin colour("GreenSkin/RedSkin");
    colour.SetAttachment(1, {"red", {}});
    colour.SetAttachment(2, {"bow", {}});
    base.AddSkin(colour);
    // Two slots plus two slots, less the shared slot 1, makes three.
    ASSERT_EQ(base.attachments().size(), 3u);
    EXPECT_EQ(base.GetAttachment(0)->sprite, "a");
    EXPECT_EQ(base.GetAttachment(1)->sprite, "red");
    EXPECT_EQ(base.GetAttachment(2)->sprite, "bow");
    EXPECT_EQ(base.name(), "box-base");
}

// Covers both ways to set a skin: by name, which can fail and then changes nothing, and by
// pointer, which also takes a skin the data has no entry for.
TEST_F(SkeletonTest, FindAndSetSkinsByName) {
    Skeleton skeleton(Data());
    // A new skeleton already wears the default skin without a SetSkin call.
    ASSERT_NE(skeleton.skin(), nullptr);
    EXPECT_EQ(skeleton.skin()->name(), "default");
    EXPECT_TRUE(skeleton.SetSkin("Red"));
    EXPECT_EQ(skeleton.SlotAttachment(0)->sprite, "Pics/red");
    EXPECT_EQ(skeleton.SlotAttachment(1)->sprite, "Pics/hand") << "the default skin fills what Red lacks";

    EXPECT_EQ(skeleton.FindSkin("Blue"), nullptr);
    // The skeleton's lookup logs a miss as well as returning null.
    EXPECT_TRUE(log.Contains("Error::Skeleton::FindSkin::Blue"));
    EXPECT_FALSE(skeleton.SetSkin("Blue"));
    EXPECT_EQ(skeleton.skin()->name(), "Red") << "an unknown skin keeps the current one";

    // A composed skin as the word-play views make them.
    auto composed = std::make_shared<Skin>("skin-base");
    // The copy brings over Red's single attachment, the body; the composed skin keeps its own
    // name, as AddSkin merges attachments only.
    composed->AddSkin(*skeleton.FindSkin("Red"));
    skeleton.SetSkin(composed);
    EXPECT_EQ(skeleton.skin()->name(), "skin-base");
    EXPECT_EQ(skeleton.SlotAttachment(0)->sprite, "Pics/red");
}

// The expected rotation is the setup 90 plus the value between two keys. At 0.25 that is halfway
// from 0 to 10, so 95; at 0.75 it is halfway back, also 95. 1.25 lies past the duration of 1 and
// wraps to 0.25, giving 95 again.
TEST_F(SkeletonTest, TheAnimationPosesBonesBetweenKeysAndLoops) {
    Skeleton skeleton(Data());
    struct Case {
        float time, rotation;
    } cases[] = {{0, 90}, {0.25f, 95}, {0.5f, 100}, {0.75f, 95}, {1.25f, 95}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        skeleton.Apply(c.time);
        EXPECT_NEAR(skeleton.pose()[1].rotation, c.rotation, 1e-4f);
        EXPECT_EQ(skeleton.pose()[1].x, 2) << "untouched channels keep the setup pose";
    }
    // Returns the arm to exactly 90 degrees; the loop above left it at 95.
    skeleton.Apply(0);
    // The arm's child point one unit out along its x, turned 90 degrees, sits above the arm's origin.
    const engine::Vector3 p = skeleton.BoneMatrix(1).MultiplyPoint3x4({1, 0, 0});
    // Turned by 90 degrees, (1, 0) becomes (0, 1); adding the arm's origin (2, 0) gives (2, 1).
    EXPECT_NEAR(p.x, 2, 1e-4f);
    EXPECT_NEAR(p.y, 1, 1e-4f);
}

// Runs the component against a real file: kDoc is written under a temporary resources folder and
// found by its asset name.
class SkeletonAnimationTest : public tessel::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::filesystem::create_directories(dir.path() + "/Skeletons");
        tessel::test::WriteFileText(dir.path() + "/Skeletons/test.json", kDoc);
        engine::Paths::SetResourcesPath(dir.path());
        go = engine::GameObject::Create("Figure");
        // The object stays inactive while the component is added, so that the asset name is
        // already set when activation brings the component to life.
        go->SetActive(false);
        anim = go->AddComponent<engine::SkeletonAnimation>();
        // The name is relative to the resources folder and leaves out the .json extension of the
        // file written above.
        anim->skeletonDataAsset = "Skeletons/test";
        go->SetActive(true);
    }
    tessel::test::TempDir dir;
    engine::GameObject* go = nullptr;
    engine::SkeletonAnimation* anim = nullptr;
};

TEST_F(SkeletonAnimationTest, EnabledItRunsDisabledItHoldsAndItIsDrawnEitherWay) {
    ASSERT_NE(anim->skeleton(), nullptr);
    // SetUp adds only the animation component, so the renderer has to come along with it.
    ASSERT_NE(go->GetComponent<engine::SkeletonRenderer>(), nullptr);
    StepSeconds(0.25);
    const float held = anim->skeleton()->pose()[1].rotation;
    // A quarter second falls in the rising half of the wave, between 90 and 100. The test asks
    // only for more than 90 and does not depend on the exact frame times.
    EXPECT_GT(held, 90);
    anim->SetEnabled(false);
    StepSeconds(0.2);
    // Exact equality is right here: while disabled the pose is not recomputed, so not even
    // rounding may change it.
    EXPECT_EQ(anim->skeleton()->pose()[1].rotation, held);
    EXPECT_TRUE(go->GetComponent<engine::SkeletonRenderer>()->enabled());
}

TEST_F(SkeletonAnimationTest, ReinitialisingStartsOverWithTheDefaultSkin) {
    ASSERT_TRUE(anim->skeleton()->SetSkin("Red"));
    // Moves the time and pose away from their starting values; otherwise the checks for a restart
    // would pass without one.
    StepSeconds(0.3);
    anim->Initialize(false);
    EXPECT_EQ(anim->skeleton()->skin()->name(), "Red") << "without overwrite nothing changes";
    anim->Initialize(true);
    EXPECT_EQ(anim->skeleton()->skin()->name(), "default");
    EXPECT_EQ(anim->time(), 0);
    // No frame has run since Initialize, so the pose is already valid on return: setup 90 plus a
    // first key of 0.
    EXPECT_EQ(anim->skeleton()->pose()[1].rotation, 90);
}

TEST_F(SkeletonAnimationTest, AMissingDataIsLoggedAndLeavesNoSkeleton) {
    anim->skeletonDataAsset = "Skeletons/none";
    // Overwrite has to be true, because SetUp has already produced a skeleton and false would keep
    // it.
    anim->Initialize(true);
    EXPECT_EQ(anim->skeleton(), nullptr);
    EXPECT_TRUE(log.Contains("Skeletons/none"));
    // Nothing is asserted after this; the test passes if both frames get through with a null
    // skeleton.
    StepFrames(2);  // drawn and updated without a skeleton
}

}  // namespace
