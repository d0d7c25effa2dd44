// The generated skeletons of word play: the gift box in every colour and the figure in every item's skin,
// each attachment's picture there.
#include <gtest/gtest.h>

#include "content/kit/items.h"
#include "engine/render/render.h"
#include "engine/skeleton/skeleton.h"
#include "engine/storage/storage.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::SkeletonData;
using engine::Skin;

class SkeletonContent : public tessel::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Paths::SetResourcesPath(std::string(TESSEL_CONTENT_DIR) + "/resources");
    }
    // Loads the picture of each attachment in the skin. A failed load is reported with skin and
    // sprite and the loop goes on, so one run lists all that are absent; a skin without
    // attachments passes.
    static void ExpectDrawable(const Skin& skin) {
        for (const auto& [slot, a] : skin.attachments())
            EXPECT_TRUE(engine::Resources::Load<engine::Sprite>(a.sprite)) << skin.name() << ": " << a.sprite;
    }
};

TEST_F(SkeletonContent, TheBoxHasEveryColourAndTheFigureEveryItem) {
    const auto box = engine::Resources::Load<SkeletonData>("Skeletons/box");
    ASSERT_TRUE(box);
    // The part before the slash belongs to the skin's name and is the same for all four colours.
    for (const char* name : {"default", "GreenSkin/GreenSkin", "GreenSkin/PurpleSkin", "GreenSkin/RedSkin",
                             "GreenSkin/YellowSkin"}) {
        const auto skin = box->FindSkin(name);
        ASSERT_TRUE(skin) << name;
        ExpectDrawable(*skin);
    }
    EXPECT_GT(box->animation.duration, 0);
    const auto figure = engine::Resources::Load<SkeletonData>("Skeletons/figure");
    ASSERT_TRUE(figure);
    ASSERT_TRUE(figure->DefaultSkin());
    ExpectDrawable(*figure->DefaultSkin());
    const auto items = content::kit::LoadItems();
    // Without this an empty list would skip the loop and pass with no item skin looked at.
    ASSERT_FALSE(items.empty());
    for (const auto& item : items) {
        // The prefix has to match the skeleton data letter for letter. The item "Chilly" is looked
        // up as "ObectList/Chilli", because skinName is used and not objectName.
        const auto skin = figure->FindSkin("ObectList/" + item.skinName);
        ASSERT_TRUE(skin) << item.skinName;
        ExpectDrawable(*skin);
    }
    EXPECT_GT(figure->animation.duration, 0);
}

}  // namespace
