// The asset holder: lookups by name across folders, the unloading cadence, the error line, the loaded
// event from the start step; the window randomiser and the holders that pick with it.
#include "games/game_assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/core.h"
#include "engine/storage/storage.h"
#include "engine/time/random.h"
#include "engine/time/time.h"
#include "games/blocks_assets.h"
#include "games/window_randomiser.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/files.h"

using engine::GameObject;
using engine::Resources;
using engine::TextAsset;

namespace {

namespace fs = std::filesystem;

Asset MakeAsset(std::string name, std::string path) {
    Asset a;
    a.Name = std::move(name);
    a.path = std::move(path);
    return a;
}

// A resource kind whose loads are counted, to see when the cache let go of it.
struct Probe {};
// Shared by the whole program and not reset, so a test compares it before and after a step and
// does not rely on its absolute value.
int probeLoads = 0;

class GameAssetsTest : public tessel::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Checked before the path is used, so the tests do not run against a resources folder that
        // was never made.
        ASSERT_FALSE(resources.path().empty());
        engine::Paths::SetResourcesPath(resources.path());
        // Ignores the path and makes a new object each time, so no file is needed. The counter
        // goes up only when the cache could not answer a load.
        Resources::RegisterLoader<Probe>([](const std::string&) -> std::shared_ptr<Probe> {
            ++probeLoads;
            return std::make_shared<Probe>();
        });
    }

    // Writes a text resource under the resources folder.
    void Put(const std::string& relative, const std::string& text) {
        const fs::path path = fs::path(resources.path()) / relative;
        // Creates the folders on the way, so "First/cat.txt" needs no preparation by the test.
        fs::create_directories(path.parent_path());
        tessel::test::WriteFileText(path.string(), text);
    }

    // A holder on an object of its own that has not started yet.
    template <class H = GameAssets>
    H* MakeHolder(std::vector<std::string> folders = {"First", "Second"}) {
        GameObject* go = GameObject::Create("Game");
        H* holder = go->AddComponent<H>();
        // Set after the component was added, so the names are not there yet in its wake-up step.
        // They are in place before the first frame runs the start step.
        holder->assetBundleNames = std::move(folders);
        return holder;
    }

    std::string Text(IAsset& holder, const std::string& name) {
        const auto asset = holder.GetAsset<TextAsset>(name);
        // Turns a missing asset into a visible word, so the tables can compare plain strings for
        // hits and misses alike.
        return asset ? asset->text : "<none>";
    }

    tessel::test::TempDir resources;
};

// [SECTION] GetAsset ------------------------------------------------------------------------------------

using GameAssetsLookup = GameAssetsTest;

TEST_F(GameAssetsLookup, FindsByKeyBeforeFirstDotInFolderOrder) {
    Put("First/cat.txt", "first cat");
    Put("Second/cat.txt", "second cat");
    // Stored as .json but asked for as "dog" and "dog.mp3": neither the stored extension nor the
    // requested one takes part in the match.
    Put("Second/dog.json", "second dog");
    GameAssets* holder = MakeHolder();
    IAsset& asset = *holder;

    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"cat", "first cat"},         // both folders have it: the first wins
        {"cat.png", "first cat"},     // an extension names the same resource
        {"cat.tar.gz", "first cat"},  // only the part before the first dot counts
        {"dog", "second dog"},        // missing in the first folder, found in the second
        {"dog.mp3", "second dog"},    // the same with an extension
        {"cow", "<none>"},            // in neither folder
        {".cat", "<none>"},           // an empty key names nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Text(asset, c.name), c.text);
    }
}

// The error line carries the name as it was asked for, so "cow.png" is logged in full although the
// lookup itself uses "cow". The kind is part of the lookup too: cat exists as text, but asking for
// it as a sprite is a miss.
TEST_F(GameAssetsLookup, MissLogsNameAndKindAndReturnsNull) {
    Put("First/cat.txt", "cat");
    GameAssets* holder = MakeHolder();
    log.Clear();

    EXPECT_EQ(holder->GetAsset<TextAsset>("cow.png"), nullptr);
    EXPECT_EQ(holder->GetAsset<engine::Sprite>("cat"), nullptr);  // no picture called cat

    EXPECT_EQ(log.Count("Error::GameAssets::GetAsset::Asset not found::cow.png, TextAsset"), 1);
    EXPECT_EQ(log.Count("Error::GameAssets::GetAsset::Asset not found::cat, Sprite"), 1);
    // Two lookups over two folders give two lines in all: a miss is reported once at the end and
    // not for each folder tried.
    EXPECT_EQ(log.Count("Error::GameAssets::GetAsset::"), 2);
}

TEST_F(GameAssetsLookup, NoFoldersFindsNothing) {
    // Put directly in the resources root to show that an empty folder list does not fall back to
    // searching there.
    Put("cat.txt", "root cat");
    GameAssets* holder = MakeHolder({});
    EXPECT_EQ(Text(*holder, "cat"), "<none>");
    EXPECT_TRUE(log.Contains("Error::GameAssets::GetAsset::Asset not found::cat, TextAsset"));
}

// The first lookup unloads, and after that every eleventh one. Nobody holds the probe, so it works
// as a marker: it stays in the cache until an unload drops it, and the next load then has to make
// a new one.
TEST_F(GameAssetsLookup, UnloadsOnFirstLookupThenEveryEleventh) {
    Put("First/cat.txt", "cat");
    GameAssets* holder = MakeHolder();

    // Whether lookup `i` freed what nothing holds: an unheld probe sat in the cache before it.
    auto lookupUnloaded = [&](int i) {
        (void)Resources::Load<Probe>("probe");
        // Read after the first load and not before it, because that load may itself create a
        // probe. A rise past this value can only come from the lookup in between.
        const int before = probeLoads;
        // Every third lookup is a miss; misses count too.
        if (i % 3 == 0)
            EXPECT_EQ(holder->GetAsset<TextAsset>("missing"), nullptr);
        else
            EXPECT_NE(holder->GetAsset<TextAsset>("cat.png"), nullptr);
        (void)Resources::Load<Probe>("probe");
        return probeLoads > before;
    };

    std::vector<int> unloadedAt;
    // 34 lookups cover the first unload and three full periods: 1, 1 + 11, 1 + 22 and 1 + 33.
    // Number 12 is a miss and the others are hits, so an unload happens in both cases.
    for (int i = 1; i <= 34; ++i)
        if (lookupUnloaded(i)) unloadedAt.push_back(i);
    EXPECT_EQ(unloadedAt, (std::vector<int>{1, 12, 23, 34}));
}

TEST_F(GameAssetsLookup, UnloadingKeepsTheAssetJustFoundAndWhatCallersHold) {
    Put("First/cat.txt", "cat");
    Put("First/dog.txt", "dog");
    GameAssets* holder = MakeHolder();
    // Loaded past the holder and kept in a local, so the unload inside the next lookup must leave
    // it alone.
    const auto held = Resources::Load<TextAsset>("First/dog");
    const auto cat = holder->GetAsset<TextAsset>("cat");  // first lookup: unloads
    ASSERT_NE(cat, nullptr);
    // Compares the objects and not their text: had the unload dropped the cat, this load would
    // have built a second object with equal content.
    EXPECT_EQ(Resources::Load<TextAsset>("First/cat"), cat);
    EXPECT_EQ(Resources::Load<TextAsset>("First/dog"), held);
}

// [SECTION] loaded --------------------------------------------------------------------------------------

// Records whether `loaded` came inside its own start step.
class ProbeAssets : public GameAssets {
  public:
    bool raisedBeforeStart = false, raisedAfterStart = false;
    int raised = 0;
    void Start() override {
        raisedBeforeStart = raised > 0;
        // Runs the base's start step between two readings of the counter. This shows that the
        // event comes inside that step and not earlier or on a later frame.
        GameAssets::Start();
        raisedAfterStart = raised > 0;
    }
    // Gives the test a view of the loading routine, which it needs to see how long the wait after
    // the event lasts.
    const engine::RoutineHandle& loading() const { return _loading; }
};

// Subscribes when it wakes, as a game does.
class Listener : public engine::Component {
  public:
    int calls = 0;
    int frame = -1;
    void Awake() override {
        // Finds the holder through its interface on the same object, so the holder has to be added
        // before this component.
        IAsset* asset = GetComponent<IAsset>();
        ASSERT_NE(asset, nullptr);
        // The callback keeps a pointer to this component. Both sit on one object here, so the
        // listener is there when the holder starts.
        asset->AddLoaded([this] {
            ++calls;
            frame = engine::Time::frameCount();
        });
    }
};

using GameAssetsLoaded = GameAssetsTest;

TEST_F(GameAssetsLoaded, RaisedOnceInsideStartStepThenWaitsOneFrame) {
    ProbeAssets* holder = MakeHolder<ProbeAssets>();
    holder->AddLoaded([holder] { ++holder->raised; });
    Listener* listener = holder->gameObject()->AddComponent<Listener>();
    bool removedCalled = false;
    // AddLoaded hands back what RemoveLoaded needs. This one is taken off again at once, so it
    // must never be called.
    holder->RemoveLoaded(holder->AddLoaded([&] { removedCalled = true; }));
    EXPECT_EQ(listener->calls, 0);

    // The first frame runs the start step. The event comes in that same frame, and the routine is
    // still running at its end because it waits one more.
    StepFrames(1);
    EXPECT_FALSE(holder->raisedBeforeStart);
    EXPECT_TRUE(holder->raisedAfterStart);
    EXPECT_EQ(listener->calls, 1);
    EXPECT_EQ(listener->frame, engine::Time::frameCount());
    EXPECT_TRUE(holder->loading().IsRunning());  // the one-frame wait

    StepFrames(1);
    EXPECT_FALSE(holder->loading().IsRunning());

    // A long stretch of further frames, to show that the event is not raised a second time.
    StepFrames(30);
    EXPECT_EQ(holder->raised, 1);
    EXPECT_EQ(listener->calls, 1);
    EXPECT_FALSE(removedCalled);
}

TEST_F(GameAssetsLoaded, LateSubscriberIsNotCalledAndPublishEventRaisesAgain) {
    GameAssets* holder = MakeHolder();
    // By now the start step has raised the event. It is not replayed for those who subscribe
    // later, so they hear nothing until PublishEvent, which calls them before it returns.
    StepFrames(2);
    int calls = 0;
    holder->AddLoaded([&] { ++calls; });
    StepFrames(5);
    EXPECT_EQ(calls, 0);
    holder->PublishEvent();
    EXPECT_EQ(calls, 1);
}

TEST_F(GameAssetsLoaded, BlocksHolderLoadsAsTheBase) {
    auto* holder = MakeHolder<BlocksAssets>();
    int calls = 0;
    holder->AddLoaded([&] { ++calls; });
    StepFrames(1);
    EXPECT_EQ(calls, 1);
}

// [SECTION] Window randomiser ---------------------------------------------------------------------------

using WindowRandomiser = GameAssetsTest;

TEST_F(WindowRandomiser, PicksOnePerWindowAndStartsOverWhenTheNextWouldNotFit) {
    // With 10 items the draws 0.0, 0.0, 0.99, 0.99 give 0 + 0, 5 + 0, 0 + 4 and 5 + 4, since 0.99
    // * 5 = 4.95 is cut to 4. With 12 items a third window would need indices 10 to 14 and does
    // not fit, so the picks return to 0 to 4. With 15 it fits, and 10 can come up. With 3 items
    // the width is 3, and 0.34 * 3 = 1.02 gives 1.
    const struct {
        int count;
        std::vector<double> draws;  // unit values; an index is first + floor(u * width)
        std::vector<int> picks;
    } cases[] = {
        {3, {0.0, 0.99, 0.5, 0.34}, {0, 2, 1, 1}},  // fewer than five: all items
        {1, {0.7, 0.0}, {0, 0}},
        {5, {0.0, 0.99, 0.5}, {0, 4, 2}},                      // one window, again and again
        {7, {0.99, 0.99, 0.99}, {4, 4, 4}},                    // 5 and 6 never fit a window
        {10, {0.0, 0.0, 0.99, 0.99}, {0, 5, 4, 9}},            // two windows alternate
        {12, {0.99, 0.99, 0.99, 0.99, 0.0}, {4, 9, 4, 9, 0}},  // 10 and 11 never picked
        {15, {0.0, 0.0, 0.0, 0.0}, {0, 5, 10, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        engine::Random::SetScript(c.draws);
        // Lives with the caller and is passed to each pick, which moves it on. A fresh one for
        // each case makes the picks start in the first window.
        int window = 0;
        std::vector<int> picks;
        for (size_t k = 0; k < c.draws.size(); ++k) {
            const auto i = WindowRandomIndex(c.count, window, 5, "test::");
            ASSERT_TRUE(i.has_value());
            picks.push_back(*i);
        }
        EXPECT_EQ(picks, c.picks);
        // An empty script shows that a pick takes exactly one draw. An extra draw would shift the
        // results of other code using the same source.
        EXPECT_EQ(engine::Random::ScriptRemaining(), 0u);
    }
}

TEST_F(WindowRandomiser, NoItemsGivesNothingAndLogs) {
    // Not at the start on purpose: with no items the result must be empty wherever the window
    // stands. The index comes back as an empty optional, the item as a null pointer.
    int window = 3;
    log.Clear();
    EXPECT_FALSE(WindowRandomIndex(0, window, 5, "Error::Test::Pick::").has_value());
    EXPECT_TRUE(log.Contains("Error::Test::Pick::no items to pick from"));
    const std::vector<int> none;
    EXPECT_EQ(WindowRandomPick(none, window, 5, "Error::Test::Pick::"), nullptr);
}

TEST_F(WindowRandomiser, OverTwelveItemsCoversTheWholeWindowsOnly) {
    // Unscripted draws from the seeded source.
    std::map<int, int> seen;
    int window = 0;
    // 400 picks are 200 for each window of five, so it is practically certain that all ten
    // reachable indices come up. Indices 10 and 11 must stay out.
    for (int k = 0; k < 400; ++k) {
        const auto i = WindowRandomIndex(12, window, 5, "test::");
        ASSERT_TRUE(i.has_value());
        // Picks alternate between the first window and the second.
        if (k % 2 == 0)
            EXPECT_LT(*i, 5);
        else
            EXPECT_GE(*i, 5);
        ++seen[*i];
    }
    std::set<int> keys;
    for (const auto& [i, n] : seen) keys.insert(i);
    EXPECT_EQ(keys, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(WindowRandomiser, HoldersPickThroughIt) {
    auto* blocks = MakeHolder<BlocksAssets>();
    auto* list = blocks->gameObject()->AddComponent<AssetBundleAssetList>();
    log.Clear();
    EXPECT_EQ(blocks->GetRandomcSprite(), nullptr);  // no list set
    EXPECT_TRUE(log.Contains("Error::BlocksAssets::GetRandomcSprite::"));
    // Setting the list is not enough: a list without entries gives null just as a missing one
    // does, so callers have to check the result.
    blocks->allDataList = list;
    EXPECT_EQ(blocks->GetRandomcSprite(), nullptr);  // empty list
    for (int i = 0; i < 12; ++i)
        list->allDataProperties.push_back({"item" + std::to_string(i), "a" + std::to_string(i), "s"});

    auto* collection = blocks->gameObject()->AddComponent<AssetCollection>();
    EXPECT_EQ(collection->GetRandomAsset(), nullptr);
    for (int i = 0; i < 7; ++i)
        collection->assets.push_back(MakeAsset("n" + std::to_string(i), "p" + std::to_string(i)));

    // The first three draws go to the 12 items and give 4, 5 + 4 = 9 and 4 again. The other three
    // go to the 7 assets, where one window fits: 0.2 * 5 = 1, then 4 and 4.
    engine::Random::SetScript({0.99, 0.99, 0.99, 0.2, 0.99, 0.99});
    std::vector<std::string> picks;
    for (int k = 0; k < 3; ++k) picks.push_back(blocks->GetRandomcSprite()->objectName);
    for (int k = 0; k < 3; ++k) picks.push_back(collection->GetRandomAsset()->path);
    EXPECT_EQ(picks, (std::vector<std::string>{"item4", "item9", "item4", "p1", "p4", "p4"}));
}

// [SECTION] Content lists -------------------------------------------------------------------------------

using AssetLists = GameAssetsTest;

TEST_F(AssetLists, CollectionMatchesPathNotName) {
    auto* collection = GameObject::Create("Asset Collection")->AddComponent<AssetCollection>();
    // The pear entry has its name and path in swapped roles, so a lookup by name would find
    // "fruit/pear" and fail the test. The third entry repeats the first one's path to show that
    // the earlier entry wins.
    collection->assets = {MakeAsset("Apple", "fruit/apple"), MakeAsset("fruit/pear", "Pear"),
                          MakeAsset("Apple2", "fruit/apple")};
    log.Clear();

    ASSERT_NE(collection->GetAsset("fruit/apple"), nullptr);
    EXPECT_EQ(collection->GetAsset("fruit/apple")->Name, "Apple");  // the first match
    EXPECT_EQ(collection->GetAsset("Pear")->Name, "fruit/pear");
    EXPECT_EQ(collection->GetAsset("fruit/pear"), nullptr);
    EXPECT_EQ(collection->GetAsset("Fruit/apple"), nullptr);  // case-sensitive
    EXPECT_TRUE(log.Contains("Can't find fruit/pear"));
    EXPECT_TRUE(log.Contains("Can't find Fruit/apple"));
}

TEST_F(AssetLists, BundleIndexFindsEntriesByName) {
    auto* index = GameObject::Create("Index")->AddComponent<AssetBundleCollection::AssetBundleIndex>();
    // The name "a" appears twice with different paths, to tell the single lookup, which gives the
    // first, from the list lookup, which gives both.
    for (const auto& [name, path] : {std::pair{"a", "1"}, {"b", "2"}, {"a", "3"}}) {
        AssetBundleCollection::AssetBundleFileDetail detail;
        detail.name = name;
        detail.applicationPath = path;
        index->assetBundles.push_back(detail);
    }
    ASSERT_NE(index->GetFileDetails("a"), nullptr);
    EXPECT_EQ(index->GetFileDetails("a")->applicationPath, "1");
    EXPECT_EQ(index->GetFileDetails("A"), nullptr);
    std::vector<std::string> paths;
    // The results follow the order of the names asked for and not that of the index: "b" gives 2,
    // the unknown "x" is skipped without leaving a gap, and "a" gives 1 and 3.
    for (const auto& d : index->GetFileDetails(std::vector<std::string>{"b", "x", "a"}))
        paths.push_back(d.applicationPath);
    EXPECT_EQ(paths, (std::vector<std::string>{"2", "1", "3"}));
}

}  // namespace
