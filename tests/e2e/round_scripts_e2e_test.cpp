// The committed round scripts of the sums and the colouring book, each played from a fresh start through
// the real executable exactly as its first line says: the sums' add round answered right ends with 5
// more coins in profile.dat; the colouring round ends on the shelf with the page saved under coloring/,
// three areas filled in two crayons.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "content/scenes/profile_builders.h"
#include "engine/render/render.h"
#include "engine/storage/storage.h"
#include "progress/profile/binary_utils.h"
#include "progress/profile/profile_class.h"
#include "progress/profile/profile_manager.h"
#include "tests/e2e/run_app.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/files.h"

namespace {

using engine::Color32;

std::string Script(const char* name) {
    return std::string(TESSEL_SOURCE_DIR) + "/tests/e2e/scripts/" + name;
}

class RoundScripts : public tessel::test::EngineTest {
  protected:
    /// Plays the script on a fresh data folder; a failure when the run does not end well.
    void Play(const char* name) {
        const std::string path = Script(name);
        const std::string text = tessel::test::ReadFileText(path);
        ASSERT_GT(tessel::test::ReadScriptHeader(text).frames, 0)
            << "the script starts with \"# seed N frames F\"";
        ASSERT_EQ(tessel::test::RunScript(path, text, d.path()), 0);
    }
    tessel::test::TempDir d;
};

TEST_F(RoundScripts, TheSumsScriptEarnsFiveCoins) {
    // The starting profile: what the profile manager's object holds on a fresh data folder.
    content::BuildProfileObjects();
    StepFrames(1);
    const int coins = (*Norv::Tessel::Profile::ProfileManager::instance)->profile.coins;

    Play("sums_round.txt");
    Norv::Tessel::Profile::ProfileClass profile;
    profile.coins = -1;
    ASSERT_TRUE(Norv::Tessel::Profile::BinaryUtils::Load(d.path() + "/profile.dat", profile));
    EXPECT_EQ(profile.coins, coins + 5);
}

/// The sizes of the connected areas (4-neighbours) of one colour each, leaving out white paper and dark
/// outline, by colour.
std::map<uint32_t, std::vector<int>> ColouredAreas(int w, int h, const std::vector<Color32>& px) {
    auto key = [](Color32 c) { return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b; };
    auto paper = [](Color32 c) { return (c.r == 255 && c.g == 255 && c.b == 255) || c.r + c.g + c.b < 60; };
    std::vector<bool> seen(px.size());
    std::map<uint32_t, std::vector<int>> areas;
    std::vector<int> todo;
    for (int start = 0; start < w * h; ++start) {
        if (seen[start] || paper(px[start])) continue;
        const uint32_t colour = key(px[start]);
        int size = 0;
        seen[start] = true;
        todo.push_back(start);
        while (!todo.empty()) {
            const int i = todo.back();
            todo.pop_back();
            ++size;
            const int x = i % w, y = i / w;
            for (int n :
                 {x > 0 ? i - 1 : -1, x + 1 < w ? i + 1 : -1, y > 0 ? i - w : -1, y + 1 < h ? i + w : -1}) {
                if (n < 0 || seen[n] || key(px[n]) != colour) continue;
                seen[n] = true;
                todo.push_back(n);
            }
        }
        areas[colour].push_back(size);
    }
    return areas;
}

TEST_F(RoundScripts, TheColoringScriptSavesThreeAreasInTwoCrayons) {
    Play("coloring_round.txt");
    const std::string page = d.path() + "/coloring/Town/house";
    ASSERT_TRUE(std::filesystem::is_regular_file(page)) << "the page is saved when the child leaves it";
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(engine::File::ReadAllBytes(page, bytes));
    int w = 0, h = 0;
    std::vector<Color32> px;
    ASSERT_TRUE(engine::DecodePng(bytes, w, h, px));
    // Filled areas are large; the outline's soft edges make only specks.
    constexpr int kLarge = 2000;
    std::vector<int> perColour;
    for (const auto& [colour, sizes] : ColouredAreas(w, h, px)) {
        const int large =
            static_cast<int>(std::count_if(sizes.begin(), sizes.end(), [](int n) { return n >= kLarge; }));
        if (large > 0) perColour.push_back(large);
    }
    std::sort(perColour.begin(), perColour.end());
    EXPECT_EQ(perColour, (std::vector<int>{1, 2})) << "wall and roof in one crayon, the crown in another";
}

}  // namespace
