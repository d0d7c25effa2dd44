// The story generator's core: recipes and their refusals, the synthesiser's word events matched to the
// sentence's words (and the mismatches that stop the build), and the stories list it writes.
#include "tools/storygen/storygen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Four pages, the fewest a story may have. The date has a fraction so that a reader that rounds it
// or turns it into a number and back would show.
const char* kRecipe = R"(# a story
name The Sleepy Cat
date 1690000000.25
cover U+1F431
page U+1F431 The cat is sleepy.
page U+1F6CB She tries the sofa.
page U+1F9FA Then a basket.
page U+1F634 At last she sleeps.
)";

TEST(StoryGen, ARecipeGivesTheStoryAndItsPages) {
    // The first argument is the story's id. It does not occur in the recipe text, and the paths in
    // the stories list are built from it.
    const storygen::Parsed p = storygen::Parse("b_sleepy_cat", kRecipe);
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(p.story.name, "The Sleepy Cat");
    EXPECT_EQ(p.story.date, "1690000000.25");
    ASSERT_EQ(p.story.pages.size(), 4u);
    // The code point stays as the text of the recipe; it is not turned into a character.
    EXPECT_EQ(p.story.pages[1].emoji, "U+1F6CB");
    EXPECT_EQ(p.story.pages[1].sentence, "She tries the sofa.");
}

TEST(StoryGen, BadRecipesAreRefusedWithTheirReason) {
    struct Case {
        std::string text;
        const char* error;
    };
    // `head` and `pages` together form a valid recipe. Rows that test one bad line still carry
    // four good pages, so the page count is not what is wrong with them; doubling the pages gives
    // 8, above the limit of 6.
    const std::string head = "name N\ndate 1\ncover U+1F431\n";
    const std::string pages = "page U+1F431 a\npage U+1F431 b\npage U+1F431 c\npage U+1F431 d\n";
    for (const Case& c : std::vector<Case>{
             {head + "page U+1F431 a\n", "4 to 6 pages, not 1"},
             {head + pages + pages, "4 to 6 pages, not 8"},
             {"date 1\ncover U+1F431\n" + pages, "no name line"},
             {"name N\ndate soon\n", "line 2: date \"soon\""},
             {head + "page cat The cat.\n" + pages, "page starts with U+CODE"},
             {head + "page U+1F431 The  cat.\n" + pages, "two spaces in a row"},
             {head + "page U+1F431 Count to 3.\n" + pages, "no digits or hyphens"},
             {head + "sound loud\n" + pages, "unknown line \"sound\""},
         }) {
        const storygen::Parsed p = storygen::Parse("x", c.text);
        // An empty error contains no fragment, so a recipe that is wrongly accepted fails here
        // too.
        EXPECT_NE(p.error.find(c.error), std::string::npos) << c.error << " / got: " << p.error;
    }
}

TEST(StoryGen, WordEventsBecomeStampsIntoTheClipOrStopTheBuild) {
    using E = storygen::WordEvent;
    // An event holds the character where a word starts, counted from 1, its length and its time in
    // seconds.
    struct Case {
        const char* what;
        std::vector<E> events;
        std::vector<float> stamps;  // empty: refused
        const char* error;
    };
    const std::string sentence = "The cat sat.";  // words at characters 1, 5 and 9
    // A stamp is the page's start in the clip plus the event's time: 10.0 + 0.71 = 10.71. "sat."
    // has length 4 because the full stop belongs to the word. In the row with two words heard as
    // one, length 7 from character 5 spans "cat sat", which leaves 2 events for 3 words.
    for (const Case& c : std::vector<Case>{
             {"one event a word", {{1, 3, 0.0}, {5, 3, 0.3}, {9, 4, 0.71}}, {10.0f, 10.3f, 10.71f}, ""},
             {"a clause end of no length is no word",
              {{1, 3, 0.0}, {5, 3, 0.3}, {9, 4, 0.7}, {0, 0, 1.1}},
              {10.0f, 10.3f, 10.7f},
              ""},
             {"two words heard as one", {{1, 3, 0.0}, {5, 7, 0.3}}, {}, "reported 2 words for the 3"},
             {"a word too many", {{1, 3, 0}, {5, 3, 0.3}, {9, 4, 0.7}, {12, 1, 0.9}}, {}, "reported 4 words"},
             {"a word out of place", {{1, 3, 0.0}, {4, 3, 0.3}, {9, 4, 0.7}}, {}, "starts at character 4"},
             {"times going backwards", {{1, 3, 0.5}, {5, 3, 0.3}, {9, 4, 0.7}}, {}, "go backwards"},
         }) {
        std::string error;
        const auto stamps = storygen::PageStamps(sentence, 10.0, c.events, error);
        // A refusal must both return nothing and give its reason; the `continue` keeps the empty
        // result from being read below.
        if (c.stamps.empty()) {
            EXPECT_FALSE(stamps) << c.what;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
            continue;
        }
        ASSERT_TRUE(stamps) << c.what << ": " << error;
        ASSERT_EQ(stamps->size(), c.stamps.size()) << c.what;
        for (size_t i = 0; i < c.stamps.size(); ++i) EXPECT_NEAR((*stamps)[i], c.stamps[i], 1e-4f) << c.what;
    }
    // The tones that stand in for speech raise one event a word, at each word's place.
    std::string error;
    // Three times for three words, so EventsOf has to produce places that PageStamps accepts.
    EXPECT_TRUE(storygen::PageStamps(sentence, 0, storygen::EventsOf(sentence, {0.2, 0.65, 1.1}), error));
}

TEST(StoryGen, TheListNamesEveryFileByResourcePathAndKeepsTheDateAsWritten) {
    const storygen::Parsed p = storygen::Parse("b_sleepy_cat", kRecipe);
    ASSERT_TRUE(p.ok());
    // The four pages share one set of stamps, although "Then a basket." has three words. The list
    // takes them as given; matching stamps to words is the work of PageStamps.
    const std::vector<std::vector<float>> stamps(4, std::vector<float>{0.1f, 0.4f, 0.9f, 1.2f});
    const nlohmann::json list = storygen::StoriesList({p.story}, {stamps});
    const nlohmann::json& s = list["Stories"][0];
    EXPECT_EQ(s["StoryName"], "The Sleepy Cat");
    EXPECT_EQ(s["UploadDate"], "1690000000.25");
    EXPECT_EQ(s["ThumbnailUrl"], "Stories/b_sleepy_cat/thumbnail");
    EXPECT_EQ(s["VoiceOverUrl"], "Stories/b_sleepy_cat/narration");
    EXPECT_EQ(s["PageBackgroundUrl"], "Stories/b_sleepy_cat/background");
    EXPECT_EQ(s["BookCoverUrl"], "Stories/b_sleepy_cat/cover");
    ASSERT_EQ(s["PageList"].size(), 4u);
    // Pages are indexed from 0 here but numbered from 1 in their paths, so index 2 is page_3.
    EXPECT_EQ(s["PageList"][2]["ImageUrl"], "Stories/b_sleepy_cat/page_3");
    EXPECT_EQ(s["PageList"][2]["PageStory"], "Then a basket.");
    // Compared exactly on purpose. 0.4f widened to double is 0.4000000059..., so equality holds
    // only if the stamp was rounded before it was stored.
    EXPECT_EQ(s["PageList"][2]["TimeStamp"][1].get<double>(), 0.4) << "milliseconds, not float digits";
}

}  // namespace
