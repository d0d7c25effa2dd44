// The committed "JoinDots" puzzles against the pictures and sounds the build generates for them: every
// puzzle can be closed, has its picture and its spoken name, labels within its alphabet, and each of its
// dots lies on a drawn pixel of its picture (the picture is 500 x 500, the dots' origin at its centre).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/render.h"
#include "engine/storage/storage.h"
#include "games/joindots/join_dots_activity_manager.h"
#include "tests/support/files.h"

namespace {

const std::string kResources = std::string(TESSEL_CONTENT_DIR) + "/resources";

TEST(JoinDotsContent, EveryPuzzleHasItsPictureItsNameAndDotsOnTheOutline) {
    const std::vector<GameData::JoinCharacterPuzzle> puzzles = JoinDotsActivityManager::ReadPuzzles(
        tessel::test::ReadFileText(std::string(TESSEL_SOURCE_DIR) + "/content/resources/JoinDots.json"));
    ASSERT_GE(puzzles.size(), 8u);
    bool letters = false, numbers = false, offset = false, fromStart = false;
    for (const GameData::JoinCharacterPuzzle& p : puzzles) {
        SCOPED_TRACE(p.ImageUrl);
        const std::string stem = p.ImageUrl.substr(0, p.ImageUrl.find('.'));
        EXPECT_TRUE(std::filesystem::is_regular_file(kResources + "/Sounds/dots_" + stem + ".wav"));
        const int n = static_cast<int>(p.StarPositions.size());
        EXPECT_GE(n, 5);
        EXPECT_LE(n, 20);
        const bool lettered = p.Type == JoinElementPuzzleTypes::AlphabetPuzzle;
        if (lettered) {
            EXPECT_LE(p.StartIndex + n, 26) << "every label a letter";
        }
        (lettered ? letters : numbers) = true;
        (p.StartIndex > 0 ? offset : fromStart) = true;

        std::vector<uint8_t> bytes;
        ASSERT_TRUE(engine::File::ReadAllBytes(kResources + "/JoinDots/" + stem + ".png", bytes));
        int w = 0, h = 0;
        std::vector<engine::Color32> px;
        ASSERT_TRUE(engine::DecodePng(bytes, w, h, px));
        ASSERT_EQ(w, 500);
        ASSERT_EQ(h, 500);
        for (int i = 0; i < n; ++i) {
            // Row 0 is the bottom row: y up from the centre is row 250 + y.
            const int x = 250 + static_cast<int>(std::lround(p.StarPositions[static_cast<size_t>(i)].x));
            const int y = 250 + static_cast<int>(std::lround(p.StarPositions[static_cast<size_t>(i)].y));
            ASSERT_TRUE(x >= 0 && x < w && y >= 0 && y < h) << "dot " << i;
            EXPECT_GT(px[static_cast<size_t>(y * w + x)].a, 200) << "dot " << i << " on the drawing";
        }
    }
    EXPECT_TRUE(letters && numbers && offset && fromStart);
}

}  // namespace
