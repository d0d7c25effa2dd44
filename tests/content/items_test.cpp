// The shared item set: every item's list entry, its picture on a transparent ground and its spoken name
// as the build generates them; and the loader's answer to a bad list.
#include "content/kit/items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/audio/audio.h"
#include "engine/render/render.h"
#include "engine/storage/storage.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/files.h"

namespace {

using content::kit::Item;
using content::kit::LoadItems;

// The base set-up runs first, then the resources path is turned to the generated content. The two
// bad-list tests below set the path again in their bodies, which works because LoadItems is called
// only after that.
class ItemSet : public tessel::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Paths::SetResourcesPath(std::string(TESSEL_CONTENT_DIR) + "/resources");
    }
};

// Empty text is turned away before front() and back() are called, which are undefined on an empty
// string. Blanks count only inside the text: "Ice Cream" passes, while " Egg", "Egg " and "Egg2"
// fail.
bool LettersAndBlanks(const std::string& s) {
    return !s.empty() && s.front() != ' ' && s.back() != ' ' && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ';
    });
}

TEST_F(ItemSet, ListsWholeWindowsOfDistinctWordsWithTheNamedOnes) {
    const std::vector<Item> items = LoadItems();
    ASSERT_GE(items.size(), 20u);
    EXPECT_EQ(items.size() % 5, 0u) << "the window randomiser never deals items behind the last whole window";
    // A set drops repeats, so each size compared with items.size() below shows that no two items
    // share that value: 20 items with one name used twice would leave 19 names.
    std::set<std::string> names, sprites, clips, skins;
    for (const Item& item : items) {
        SCOPED_TRACE(item.objectName);
        EXPECT_TRUE(LettersAndBlanks(item.objectName));
        names.insert(item.objectName);
        sprites.insert(item.spriteName);
        clips.insert(item.audioName);
        skins.insert(item.skinName);
    }
    EXPECT_EQ(names.size(), items.size());
    EXPECT_EQ(sprites.size(), items.size());
    EXPECT_EQ(clips.size(), items.size());
    EXPECT_EQ(skins.size(), items.size());
    for (const char* name : {"Chilly", "Radish", "Grape", "Eggs"}) EXPECT_EQ(names.count(name), 1u) << name;
    // At least one name has more than one word, so the blank that LettersAndBlanks lets through
    // does occur in the list.
    EXPECT_TRUE(std::any_of(items.begin(), items.end(),
                            [](const Item& i) { return i.objectName.find(' ') != std::string::npos; }));
}

TEST_F(ItemSet, TheFigureSkinsAreTheNamesWithTheFourReplacements) {
    for (const Item& item : LoadItems()) {
        SCOPED_TRACE(item.objectName);
        // Four names map to another spelling and the rest fall through to themselves, so "Eggs"
        // expects "Egg" and "Cat" expects "Cat". The figure's skins are looked up by this
        // skinName, not by objectName.
        const std::string expected = item.objectName == "Chilly"   ? "Chilli"
                                     : item.objectName == "Radish" ? "Raddish"
                                     : item.objectName == "Grape"  ? "Grapes"
                                     : item.objectName == "Eggs"   ? "Egg"
                                                                   : item.objectName;
        EXPECT_EQ(item.skinName, expected);
    }
}

TEST_F(ItemSet, EveryItemHasItsPictureOnATransparentGroundAndItsSpokenName) {
    const std::vector<Item> items = LoadItems();
    ASSERT_FALSE(items.empty());
    for (const Item& item : items) {
        SCOPED_TRACE(item.objectName);
        const auto sprite = engine::Resources::Load<engine::Sprite>("Items/" + item.spriteName);
        // These two stop the test, as the sprite and its texture are dereferenced next.
        ASSERT_TRUE(sprite);
        ASSERT_TRUE(sprite->texture);
        const engine::Texture2D& tex = *sprite->texture;
        ASSERT_GT(tex.width(), 0);
        int opaque = 0;
        // The comparison adds 1 or 0, so half-transparent edge pixels are not counted. For a 256 x
        // 256 picture more than 8192 pixels must be fully opaque.
        for (const engine::Color32& c : tex.GetPixels32()) opaque += c.a == 255;
        EXPECT_GT(opaque, tex.width() * tex.height() / 8) << "the thing itself is drawn";
        // The first element is a std::pair, which gives the list its type, so the other corners
        // can be bare braces. The last column and row are width - 1 and height - 1.
        for (auto [x, y] : {std::pair{0, 0},
                            {tex.width() - 1, 0},
                            {0, tex.height() - 1},
                            {tex.width() - 1, tex.height() - 1}})
            EXPECT_EQ(tex.GetPixel32(x, y).a, 0) << "corner " << x << "," << y;
        const auto clip = engine::Resources::Load<engine::AudioClip>("Items/" + item.audioName);
        ASSERT_TRUE(clip);
        EXPECT_GT(clip->length(), 0.2f);
    }
    // Checked after the loop, so it covers the loading of the list, the pictures and the clips
    // together.
    EXPECT_FALSE(log.Contains("Error"));
}

TEST_F(ItemSet, ABadListIsLoggedAndGivesOnlyTheWholeEntries) {
    tessel::test::TempDir dir;
    std::filesystem::create_directories(dir.path() + "/Items");
    engine::Paths::SetResourcesPath(dir.path());
    // Three entries, one of them whole: "Cat" has its four fields, "Dog" lacks spriteName and
    // skinName, and 7 is not an object at all.
    tessel::test::WriteFileText(
        dir.path() + "/Items/items.json",
        R"({"items": [{"objectName": "Cat", "audioName": "cat", "spriteName": "cat", "skinName": "Cat"},
                      {"objectName": "Dog", "audioName": "dog"}, 7]})");
    const std::vector<Item> items = LoadItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].spriteName, "cat");
    // One message for each refused entry, not for each absent field: "Dog" lacks two fields, yet
    // it and the 7 make 2 in all.
    EXPECT_EQ(log.Count("Error::Items::LoadItems::"), 2);
}

TEST_F(ItemSet, AListThatIsNoListGivesNoItems) {
    tessel::test::TempDir dir;
    std::filesystem::create_directories(dir.path() + "/Items");
    engine::Paths::SetResourcesPath(dir.path());
    // The file is there but does not parse. LoadItems has to log that and return an empty list,
    // since an exception leaving it would fail the test.
    tessel::test::WriteFileText(dir.path() + "/Items/items.json", "{not json");
    EXPECT_TRUE(LoadItems().empty());
    EXPECT_TRUE(log.Contains("Error::Items::LoadItems::"));
}

}  // namespace
