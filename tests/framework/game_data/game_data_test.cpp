/*
 * Checks that configuration text turns into typed game data and that bad or missing input leaves
 * defaults instead of stopping the load. The first tests feed JSON text straight to the reader and
 * inspect the filled structures. The later ones go through LocalDataManager, either reading a
 * packaged document from a temporary resources folder or asking for the cached copy of a
 * downloaded one. Both routes report trouble in the captured log, so many tests check the result
 * together with its log line. The manager and the analytics hook are shared by the whole process,
 * so a test that installs a hook removes it again.
 */
#include "framework/game_data/game_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/storage/storage.h"
#include "framework/files/file_manager.h"
#include "framework/files/utilities.h"
#include "framework/game_data/local_data_manager.h"
#include "framework/helpers/helpers.h"
#include "framework/hooks.h"
#include "tests/support/engine_fixture.h"

namespace {

using tessel::test::EngineTest;
using tessel::test::TempDir;
using tessel::test::WriteFileText;

// Starts from a value-initialised object, so whatever the text does not set still shows the type's
// own defaults. The text must be well-formed JSON, because the parse throws otherwise; malformed
// documents are tested through LocalDataManager instead.
template <class T>
T ReadText(const std::string& text) {
    T out{};
    GameDataJson::Read(nlohmann::json::parse(text), out);
    return out;
}

TEST(GameData, DescriptionTable) {
    using EnumeratorExtensions::GetDescription;
    EXPECT_EQ(GetDescription(MusicKeys(), EMusicKey::None), "None");
    // Enum value 1 is described as "-3" and value 4 as "0", so value k belongs to entry k - 1.
    // None stands outside this run and is checked on its own.
    const char* keys[] = {"-3", "-2", "-1", "0", "1", "2", "3", "4", "5", "6", "7", "8"};
    for (int k = 1; k <= 12; ++k)
        EXPECT_EQ(GetDescription(MusicKeys(), static_cast<EMusicKey>(k)), keys[k - 1]);
    // An entry's name and its description are separate texts: this key is named "ASharp" but
    // described by a number.
    EXPECT_EQ(MusicKeys().Name(EMusicKey::ASharp), "ASharp");

    struct Scale {
        EMusicScale scale;
        const char* steps;
    };
    const Scale scales[] = {{EMusicScale::None, "None"},
                            {EMusicScale::Major, "0|2|4|5|7|9|11|12"},
                            {EMusicScale::Minor, "0|2|3|5|7|8|10|12"},
                            {EMusicScale::HarmonicMinor, "0|2|3|5|7|8|11|12"},
                            {EMusicScale::MelodicMinor, "0|2|3|5|7|9|11|12"},
                            {EMusicScale::MajorPentatonic, "0|2|4|7|9|12"},
                            {EMusicScale::MinorPentatonic, "0|3|5|8|10|12"}};
    for (const Scale& s : scales) EXPECT_EQ(GetDescription(MusicScales(), s.scale), s.steps);
    EXPECT_EQ(GetDescription(ConfigFileNames(), EConfigFileName::Stories), "StoryData/StoriesData");
}

TEST(GameData, MissingAndUnknownKeysKeepTheDefaults) {
    engine::LogCapture log;
    // Each entry tests a different gap: the first has an unknown member and no StartIndex, the
    // second has no Type and a star without y, and the third is not an object at all.
    const auto puzzles = ReadText<GameData::JoinPuzzleCollection>(R"({"Puzzles": [
        {"ImageUrl": "Dots/cat", "Type": 1, "Extra": true},
        {"ImageUrl": "Dots/dog", "StartIndex": 3, "StarPositions": [{"x": 1.5, "y": -2}, {"x": 4}]},
        7]})");
    ASSERT_EQ(puzzles.Puzzles.size(), 2u);  // the 7 is no puzzle
    const auto& cat = puzzles.Puzzles[0];
    EXPECT_EQ(cat.ImageUrl, "Dots/cat");
    EXPECT_EQ(cat.Type, JoinElementPuzzleTypes::AlphabetPuzzle);
    EXPECT_EQ(cat.StartIndex, 0);
    EXPECT_TRUE(cat.StarPositions.empty());
    const auto& dog = puzzles.Puzzles[1];
    EXPECT_EQ(dog.Type, JoinElementPuzzleTypes::NumberPuzzle);
    EXPECT_EQ(dog.StartIndex, 3);
    ASSERT_EQ(dog.StarPositions.size(), 2u);
    EXPECT_EQ(dog.StarPositions[0], (engine::Vector2{1.5f, -2.0f}));
    // The second star gives just x, so y keeps 0 while the star still counts as an element.
    EXPECT_EQ(dog.StarPositions[1], (engine::Vector2{4.0f, 0.0f}));

    // Lists missing from the document are empty, not absent.
    const auto stories = ReadText<GameData::StoryCollection>(R"({"Stories": [{"StoryName": "Moon"}]})");
    ASSERT_EQ(stories.Stories.size(), 1u);
    EXPECT_EQ(stories.Stories[0].StoryName, "Moon");
    EXPECT_TRUE(stories.Stories[0].PageList.empty());
    EXPECT_TRUE(ReadText<GameData::ColoringBookCollection>("{}").ColoringBookPages.empty());
}

TEST(GameData, IllTypedValuesKeepTheDefaultWithALine) {
    engine::LogCapture log;
    // Unusable here are the key 99, the tab entries "x" and "2": "a", the text given as a scale
    // and the array given as a tab. A bad value costs just itself: its neighbours in the same
    // object are still read.
    const auto piano = ReadText<GameData::PianoMusicCollection>(R"({"Music": [
        {"Key": 99, "Scale": 5, "Tab": {"0.5": 3, "1": 4, "x": 1, "2": "a"}},
        {"Key": 4, "Scale": "Major", "Tab": []}]})");
    ASSERT_EQ(piano.Music.size(), 2u);
    EXPECT_EQ(piano.Music[0].Key, EMusicKey::None);
    EXPECT_EQ(piano.Music[0].Scale, EMusicScale::MajorPentatonic);
    // Tab positions are object keys in the JSON, so they arrive as text and become floats. 0.5 and
    // 1 have exact float forms, which makes the exact map comparison reliable.
    EXPECT_EQ(piano.Music[0].Tab, (std::map<float, int>{{0.5f, 3}, {1.0f, 4}}));
    EXPECT_EQ(piano.Music[1].Key, EMusicKey::C);
    EXPECT_EQ(piano.Music[1].Scale, EMusicScale::None);
    EXPECT_TRUE(piano.Music[1].Tab.empty());
    EXPECT_GE(log.Count("GameData:"), 4);

    const auto pages = ReadText<GameData::StoryPageData>(R"({"PageStory": 3, "TimeStamp": [0, 1.5, 2]})");
    EXPECT_EQ(pages.PageStory, "");
    EXPECT_EQ(pages.TimeStamp, (std::vector<float>{0.0f, 1.5f, 2.0f}));
    // An object where a list is expected leaves the list empty.
    EXPECT_TRUE(ReadText<GameData::PrecutPuzzleCollection>(R"({"PrecutPuzzleImages": {}})")
                    .PrecutPuzzleImages.empty());
}

class LocalConfig : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::filesystem::create_directories(resources.path() + "/StoryData");
        // Set after the base set-up has run, so nothing done there can replace this folder as the
        // place resources are read from.
        engine::Paths::SetResourcesPath(resources.path());
    }
    // GoogleTest builds a new fixture object for each test, so every test starts with its own
    // folder and no document in it.
    TempDir resources;
};

TEST_F(LocalConfig, ReadsThePackagedDocument) {
    WriteFileText(resources.path() + "/StoryData/StoriesData.json", R"({"Stories": [
        {"StoryName": "Moon", "PageList": [{"ImageUrl": "Stories/Moon/1", "TimeStamp": [0.5]}]},
        {"StoryName": "Sun"}]})");
    const auto stories =
        LocalDataManager::GetLocalConfig<GameData::StoryCollection>(EConfigFileName::Stories);
    ASSERT_TRUE(stories);
    ASSERT_EQ(stories->Stories.size(), 2u);
    EXPECT_EQ(stories->Stories[0].PageList.at(0).ImageUrl, "Stories/Moon/1");
    EXPECT_EQ(stories->Stories[1].StoryName, "Sun");
}

TEST_F(LocalConfig, MissingOrMalformedAnswersNone) {
    // No document has been written yet, so this takes the missing-resource branch, which names the
    // resource without its extension.
    EXPECT_FALSE(LocalDataManager::GetLocalConfig<GameData::StoryCollection>(EConfigFileName::Stories));
    EXPECT_TRUE(log.Contains("Error::LocalDataManager::GetLocalConfig:: no resource StoryData/StoriesData"));
    // The first text breaks off inside the list and cannot be parsed. The second is valid JSON,
    // but its top level is an array where an object is needed.
    for (const char* text : {R"({"Stories": [)", "[1, 2]"}) {
        SCOPED_TRACE(text);
        // Resources loaded by an earlier pass are dropped before the file is rewritten, so the
        // text just written is what gets read.
        engine::Resources::UnloadUnusedAssets();
        WriteFileText(resources.path() + "/StoryData/StoriesData.json", text);
        // Without this, the line logged by the previous attempt would satisfy the check below.
        log.Clear();
        EXPECT_FALSE(LocalDataManager::GetLocalConfig<GameData::StoryCollection>(EConfigFileName::Stories));
        EXPECT_TRUE(log.Contains("Error::LocalDataManager::"));
    }
}

TEST_F(LocalConfig, TheCachedPathHasNoDocumentForStories) {
    LocalDataManager* manager = LocalDataManager::Instance();
    EXPECT_EQ(manager->GetConfigJson(EConfigFileName::Stories), "");
    manager->Create();
    EXPECT_TRUE(log.Contains("Created New Save Data"));
    // Even with every address field pointing at a cached document, no field is named as the stories.
    const std::string url = "https://cdn.example.com/stories.json";
    // The file goes under the id, folder and extension that the download cache uses for this
    // address. The two checks after it prove that the cache finds it, so the empty answer further
    // down cannot come from a missing file.
    ASSERT_TRUE(Utilities::SaveJson(R"({"Stories": [{"StoryName": "Moon"}]})", FileManager::GetFileId(url),
                                    FileManager::DataSaveType, FileManager::FolderOf(EFileType::Data),
                                    ".json"));
    ASSERT_TRUE(FileManager::IsFileDownloaded(url));
    EXPECT_EQ(FileManager::LoadCachedText(url), R"({"Stories": [{"StoryName": "Moon"}]})");
    manager->SaveData->MainConfigData.StoryDataurl = url;
    EXPECT_EQ(manager->GetConfigJson(EConfigFileName::Stories), "");
    // With no text to read, the typed call still answers an object, holding an empty list.
    const auto config = manager->GetConfig<GameData::StoryCollection>(EConfigFileName::Stories);
    EXPECT_TRUE(config.Stories.empty());
    EXPECT_TRUE(log.Contains("GetConfig<T>  configName = Stories"));
}

TEST_F(LocalConfig, SaveDataEventsGoToTheAnalyticsHook) {
    std::vector<std::string> events;
    // The hook holds a reference to the local vector, so it has to be cleared before the test
    // ends; a later event would otherwise write to a destroyed object.
    AppHooks::LogEvent = [&](const std::string& c, const std::string& a, const std::string& l) {
        events.push_back(c + "/" + a + "/" + l);
    };
    LocalDataManager::Instance()->Create().LogEventWithParams("config", "loaded", "v1");
    AppHooks::LogEvent = nullptr;
    EXPECT_EQ(events, std::vector<std::string>{"config/loaded/v1"});
    LocalSaveData{}.LogEventWithParams("config", "loaded", "v1");  // no hook: nothing happens
}

TEST(LocalSaveData, Defaults) {
    const LocalSaveData d;
    EXPECT_TRUE(d.VibrationSetting);
    EXPECT_TRUE(d.AllowDownload);
    EXPECT_TRUE(d.Autoplay);
    EXPECT_EQ(d.ConfigVersion, 0.0f);
    EXPECT_EQ(d.MainConfigData.StoryDataurl, "");
}

}  // namespace
