// The packaged stories as the build wrote them: enough stories and pages, every file they name, one
// stamp per word rising through the story's narration with a second of quiet after each page, and
// dates that make the catalogue's order matter.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "activities/stories/story_manager.h"
#include "engine/audio/audio.h"
#include "engine/render/render.h"
#include "engine/storage/storage.h"
#include "framework/game_data/game_data.h"
#include "framework/game_data/local_data_manager.h"
#include "tests/support/engine_fixture.h"

namespace {

class PackagedStories : public tessel::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Paths::SetResourcesPath(std::string(TESSEL_CONTENT_DIR) + "/resources");
    }
};

TEST_F(PackagedStories, EveryStoryHasItsFilesAndAStampPerWord) {
    const auto list = LocalDataManager::GetLocalConfig<GameData::StoryCollection>(EConfigFileName::Stories);
    ASSERT_TRUE(list);
    ASSERT_GE(list->Stories.size(), 4u);
    // Both flags gather over the whole list and are judged after the loop: fraction turns true at
    // the first date with a point, sorted turns false at the first story dated later than the one
    // after it. Equal dates leave sorted as it is.
    bool fraction = false, sorted = true;
    for (size_t i = 0; i < list->Stories.size(); ++i) {
        const GameData::StoryData& s = list->Stories[i];
        SCOPED_TRACE(s.StoryName);
        fraction = fraction || s.UploadDate.find('.') != std::string::npos;
        // The test of i comes first, since i - 1 on an unsigned zero would wrap round to a huge
        // index.
        if (i && StoryManager::UploadSeconds(list->Stories[i - 1].UploadDate) >
                     StoryManager::UploadSeconds(s.UploadDate))
            sorted = false;
        EXPECT_GE(s.PageList.size(), 4u);
        EXPECT_LE(s.PageList.size(), 6u);
        for (const std::string& path : {s.ThumbnailUrl, s.BookCoverUrl, s.PageBackgroundUrl}) {
            EXPECT_NE(engine::Resources::Load<engine::Texture2D>(path), nullptr) << path;
        }
        const auto narration = engine::Resources::Load<engine::AudioClip>(s.VoiceOverUrl);
        ASSERT_NE(narration, nullptr);
        // Below zero, so a first word stamped 0 passes. The value is carried from page to page,
        // because the stamps run through one narration for the whole story and do not start again
        // on each page.
        float last = -1;
        for (size_t p = 0; p < s.PageList.size(); ++p) {
            const GameData::StoryPageData& page = s.PageList[p];
            EXPECT_NE(engine::Resources::Load<engine::Texture2D>(page.ImageUrl), nullptr) << page.ImageUrl;
            // The words are split by the story manager's own function, so the count here is the
            // one the stories' code gets.
            ASSERT_EQ(page.TimeStamp.size(), StoryManager::GetIndividualWords(page.PageStory).size())
                << page.PageStory;
            // Measured from the start of the last word on the page before: if that is stamped 7.5,
            // this page may begin at 8.5 or later. The first page has no page before it and is
            // left out.
            if (p) {
                EXPECT_GE(page.TimeStamp.front() - last, 1.0f) << "quiet before page " << p + 1;
            }
            for (float t : page.TimeStamp) {
                // Equal stamps pass; only a step backwards fails.
                EXPECT_GE(t, last);
                last = t;
            }
        }
        // Here last holds the stamp of the story's final word, so one at 10.8 needs a narration of
        // at least 11.8 seconds.
        EXPECT_GE(narration->length() - last, 1.0f) << "quiet after the last word";
    }
    EXPECT_TRUE(fraction) << "one date has a fraction of a second";
    EXPECT_FALSE(sorted) << "the file's order is not the dates' order";
}

}  // namespace
