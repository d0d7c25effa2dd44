// Resources: path refusals, text assets, the typed cache, listing, and unloading.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "engine/core/run.h"
#include "engine/debug/debug.h"
#include "engine/storage/storage.h"
#include "tests/support/files.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using tessel::test::TempDir;
using tessel::test::WriteFileText;

// Stand-ins for the kinds other modules register.
struct Picture {
    // The full path the loader was called with, so a test can tell what reached it: LoadAll on
    // folder "F" must ask for "F/a", not "a".
    std::string path;
};
// No test registers a loader for this type, so Load must answer with null and a log line.
struct Unregistered {};
// Unlike Picture, this kind is registered with a lister as well as a loader, which LoadAll needs
// to find the names in a folder.
struct Listed {
    std::string path;
};

// Counts calls, not successes: the loader raises it before it decides to return null or throw. It
// lives outside the fixture because registered loaders survive ResetRun, so a loader that captured
// a fixture would outlast it.
int pictureLoads = 0;

class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Debug::SetStderr(false);
        // This has to come before SetResourcesPath, because a reset also forgets the resources
        // folder.
        ResetRun();
        ASSERT_FALSE(dir.path().empty());
        Paths::SetResourcesPath(dir.path());
        pictureLoads = 0;
        // The path picks the outcome: a path starting with "Missing" gives null, "Throws" raises
        // an exception, and the rest give a Picture. No file is read, so Picture tests need
        // nothing on disk.
        Resources::RegisterLoader<Picture>([](const std::string& path) -> std::shared_ptr<Picture> {
            ++pictureLoads;
            if (path.starts_with("Missing")) return nullptr;
            if (path == "Throws") throw std::runtime_error("bad picture");
            return std::make_shared<Picture>(Picture{path});
        });
    }
    void TearDown() override { ResetRun(); }

    // Writes a file under the resources folder, making the folders it needs.
    void Put(const std::string& relative, const std::string& text) {
        // An existing file is replaced, which the cache test relies on when it writes t.txt twice.
        const fs::path path = fs::path(dir.path()) / relative;
        fs::create_directories(path.parent_path());
        WriteFileText(path.string(), text);
    }

    TempDir dir;
    // Being a member, it is built before SetUp runs and captures for the whole test; tests that
    // need a fresh view call Clear.
    LogCapture log;
};

using ResourcesPaths = ResourcesTest;

TEST_F(ResourcesPaths, RefusesPathsThatLeaveThePackage) {
    // Besides paths that climb out, this covers forms that would give one asset several names:
    // empty segments, a trailing slash, "." segments and backslashes.
    const char* refused[] = {"",     "/etc/passwd", "..", "../outside", "a/../../b",
                             "a\\b", "a//b",        "a/", "./a",        "a/."};
    for (const char* path : refused) {
        SCOPED_TRACE(path);
        log.Clear();
        EXPECT_FALSE(Resources::IsValidPath(path));
        EXPECT_EQ(Resources::Load<Picture>(path), nullptr);
        EXPECT_TRUE(log.Contains("Resources: refused path"));
    }
    // The refusal comes before the loader is called, so a loader never sees such a path.
    EXPECT_EQ(pictureLoads, 0);
    // Dots matter only when they make up a whole segment: "..a/b.." has the segments "..a" and
    // "b..", and neither is "..".
    for (const char* path : {"a", "UI/panel_hd", "a.b/c", "..a/b..", "with space/x"}) {
        EXPECT_TRUE(Resources::IsValidPath(path)) << path;
    }
}

using ResourcesText = ResourcesTest;

TEST_F(ResourcesText, LoadsByPathWithoutExtension) {
    // The first three bytes are the UTF-8 byte order mark. With the six characters of "[1, 2]" the
    // file has 9 bytes; text loses the mark while bytes keeps it.
    Put("StoryData/StoriesData.json", "\xEF\xBB\xBF[1, 2]");
    const auto asset = Resources::Load<TextAsset>("StoryData/StoriesData");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->name, "StoriesData");
    EXPECT_EQ(asset->text, "[1, 2]");
    EXPECT_EQ(asset->bytes.size(), 9u);  // the mark stays in the bytes
}

TEST_F(ResourcesText, ExtensionsAreTriedInOrder) {
    // Listed from last choice to first. Earlier files stay in place, so on the third pass x.xml,
    // x.csv and x.bytes all exist and x.bytes must win.
    const char* extensions[] = {".xml", ".csv", ".bytes", ".json", ".txt"};
    for (const char* extension : extensions) {
        Put(std::string("x") + extension, extension);
        // Without the reset, the second pass would get the asset cached by the first. The reset
        // drops the folder too, so it is set again.
        ResetRun();  // drop the cached asset
        Paths::SetResourcesPath(dir.path());
        const auto asset = Resources::Load<TextAsset>("x");
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(asset->text, extension);  // the newest file is the earliest in the order
    }
    Put("y.png", "not text");
    EXPECT_EQ(Resources::Load<TextAsset>("y"), nullptr);
}

TEST_F(ResourcesText, MissingIsNullAndLogged) {
    // TryLoad finds the same assets as Load but keeps quiet about a miss, which suits optional
    // files.
    EXPECT_EQ(Resources::TryLoad<TextAsset>("Missing/Quiet"), nullptr);
    EXPECT_FALSE(log.Contains("Missing/Quiet"));
    Put("found.txt", "here");
    ASSERT_NE(Resources::TryLoad<TextAsset>("found"), nullptr);
    EXPECT_EQ(Resources::TryLoad<TextAsset>("found")->text, "here");
    EXPECT_EQ(Resources::Load<TextAsset>("Missing/Thing"), nullptr);
    EXPECT_TRUE(log.Contains("Resources: not found: Missing/Thing"));
    ResetRun();  // no resources folder
    EXPECT_EQ(Resources::Load<TextAsset>("a"), nullptr);
    EXPECT_TRUE(log.Contains("no resources folder"));
}

using ResourcesCache = ResourcesTest;

TEST_F(ResourcesCache, SameAssetUntilANewRun) {
    Put("t.txt", "one");
    const auto first = Resources::Load<TextAsset>("t");
    Put("t.txt", "two");
    // Comparing shared pointers checks for the same object, so the changed file must not have been
    // read again.
    EXPECT_EQ(Resources::Load<TextAsset>("t"), first);
    ResetRun();
    Paths::SetResourcesPath(dir.path());
    EXPECT_EQ(Resources::CachedCount(), 0u);
    EXPECT_EQ(Resources::Load<TextAsset>("t")->text, "two");
}

TEST_F(ResourcesCache, OnePathHoldsSeveralKinds) {
    Put("shared/name.txt", "text");
    const auto text = Resources::Load<TextAsset>("shared/name");
    // The cache tells kinds apart as well as paths, so the Picture neither replaces the TextAsset
    // nor is mistaken for it.
    const auto picture = Resources::Load<Picture>("shared/name");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(text->text, "text");
    EXPECT_EQ(picture->path, "shared/name");
    EXPECT_EQ(Resources::Load<Picture>("shared/name"), picture);
    EXPECT_EQ(pictureLoads, 1);
    EXPECT_EQ(Resources::CachedCount(), 2u);
}

TEST_F(ResourcesCache, MissesAreNotCachedAndFailuresLogged) {
    EXPECT_EQ(Resources::Load<Picture>("Missing/p"), nullptr);
    EXPECT_EQ(Resources::Load<Picture>("Missing/p"), nullptr);
    // Two calls for two misses: a null result is not remembered, so an asset that turns up later
    // can still be found.
    EXPECT_EQ(pictureLoads, 2);
    EXPECT_EQ(log.Count("Resources: not found: Missing/p"), 2);
    // Load catches what the loader throws and logs its message; the caller sees the same null as
    // for a miss.
    EXPECT_EQ(Resources::Load<Picture>("Throws"), nullptr);
    EXPECT_TRUE(log.Contains("bad picture"));
    EXPECT_EQ(Resources::Load<Unregistered>("a"), nullptr);
    EXPECT_TRUE(log.Contains("no loader"));
    EXPECT_EQ(Resources::CachedCount(), 0u);
}

TEST_F(ResourcesCache, UnloadUnusedKeepsHeldAssets) {
    // Not const, because the test lets go of it later to make the asset unused.
    auto held = Resources::Load<Picture>("held");
    (void)Resources::Load<Picture>("dropped");
    ASSERT_EQ(Resources::CachedCount(), 2u);
    Resources::UnloadUnusedAssets();
    // Only the cache still refers to "dropped", so it goes, while "held" has an owner outside the
    // cache and stays.
    EXPECT_EQ(Resources::CachedCount(), 1u);
    EXPECT_EQ(Resources::Load<Picture>("held"), held);
    // Still 2, since "held" came from the cache; loading "dropped" again then makes it 3.
    EXPECT_EQ(pictureLoads, 2);
    EXPECT_NE(Resources::Load<Picture>("dropped"), nullptr);
    EXPECT_EQ(pictureLoads, 3);
    held.reset();
    Resources::UnloadUnusedAssets();
    EXPECT_EQ(Resources::CachedCount(), 0u);
}

TEST_F(ResourcesCache, LoadersStayRegisteredAcrossRuns) {
    ResetRun();
    // The reset cleared the resources folder as well, but the Picture loader reads no files, so
    // only its registration matters here.
    EXPECT_NE(Resources::Load<Picture>("p"), nullptr);
}

using ResourcesLoadAll = ResourcesTest;

TEST_F(ResourcesLoadAll, TextAssetsOfAFolderSortedByName) {
    Put("Lists/b.txt", "B");
    Put("Lists/a.json", "A");
    Put("Lists/a.txt", "A as txt");
    Put("Lists/sub/c.csv", "C");
    Put("Lists/image.png", "not text");
    Put("Other/z.txt", "Z");
    // Six files give three entries: a.json and a.txt share the name "a" and .txt wins, image.png
    // is not text, and Other lies outside the folder. Names are relative to the folder asked for,
    // hence "sub/c".
    const auto all = Resources::LoadAll<TextAsset>("Lists");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].first, "a");
    EXPECT_EQ(all[0].second->text, "A as txt");
    EXPECT_EQ(all[1].first, "b");
    EXPECT_EQ(all[2].first, "sub/c");
    EXPECT_EQ(all[2].second->name, "c");
    EXPECT_EQ(Resources::Load<TextAsset>("Lists/b"), all[1].second);  // shares the cache
    // An empty folder means the whole resources root here, although Load refuses an empty path.
    // The fourth asset is Other/z.
    EXPECT_EQ(Resources::LoadAll<TextAsset>("").size(), 4u);
    EXPECT_TRUE(Resources::LoadAll<TextAsset>("None").empty());
}

TEST_F(ResourcesLoadAll, UsesTheRegisteredListerAndSkipsMisses) {
    Resources::RegisterLoader<Listed>(
        [](const std::string& path) -> std::shared_ptr<Listed> {
            if (path.ends_with("gone")) return nullptr;
            return std::make_shared<Listed>(Listed{path});
        },
        [](const std::string& folder) -> std::vector<std::string> {
            if (folder != "F") return {};
            // Out of order, with a duplicate and a name the loader rejects. LoadAll sorts, drops
            // the second "b", puts "F/" in front and leaves out "gone", so four names become two
            // assets.
            return {"b", "gone", "a", "b"};
        });
    const auto all = Resources::LoadAll<Listed>("F");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].first, "a");
    EXPECT_EQ(all[0].second->path, "F/a");
    EXPECT_EQ(all[1].first, "b");
    EXPECT_TRUE(log.Contains("Resources: not found: F/gone"));
    EXPECT_TRUE(Resources::LoadAll<Picture>("F").empty());  // a loader but no lister
    EXPECT_TRUE(log.Contains("no lister"));
    // The folder goes through a path check too, and a refused one gives an empty list.
    EXPECT_TRUE(Resources::LoadAll<Listed>("../F").empty());
}

}  // namespace
}  // namespace engine
