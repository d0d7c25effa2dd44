// The committed script tests/e2e/scripts/paint_round.txt through the real executable: from a fresh start
// it opens the tap colouring from its bubble, fills three areas of the first category's first page in
// two crayons, steps to the next page, goes back to the categories and home. The page is kept as a PNG
// of the page size holding both colours; the scene sends no analytics of its own.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/kit/coloring_page.h"
#include "engine/core/text.h"
#include "engine/render/render.h"
#include "engine/storage/storage.h"
#include "tests/e2e/run_app.h"

namespace {

const std::string kScript = std::string(TESSEL_SOURCE_DIR) + "/tests/e2e/scripts/paint_round.txt";

engine::Color32 Crayon(const std::string& name) {
    for (const content::kit::Crayon& c : content::kit::Crayons())
        if (name == c.name) return engine::Color32(c.color);
    ADD_FAILURE() << "no crayon " << name;
    return {};
}

TEST(TapColoringEndToEnd, TheScriptKeepsThePageInBothCrayonsAndSendsNoAnalytics) {
    const tessel::test::ScriptRun run(kScript);
    ASSERT_GT(run.header.frames, 0) << "the script starts with \"# seed N frames F\"";
    ASSERT_EQ(run.exitCode, 0);
    const std::string& d = run.data.path();

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(engine::File::ReadAllBytes(d + "/coloring/Toys/Toys_1.png", bytes));
    int w = 0, h = 0;
    std::vector<engine::Color32> px;
    ASSERT_TRUE(engine::DecodePng(bytes, w, h, px));
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    int red = 0, blue = 0;
    for (const engine::Color32& p : px) {
        red += p == Crayon("Red");
        blue += p == Crayon("Blue");
    }
    EXPECT_GT(red, 1000) << "two stripes red";
    EXPECT_GT(blue, 1000) << "one stripe blue";
    EXPECT_FALSE(engine::File::Exists(d + "/coloring/Toys/Toys_2.png"))
        << "the second page was left untouched";

    // The bubble's tap and the visit count are the menu's; nothing else speaks of the scene.
    for (const nlohmann::json& j : tessel::test::Jsonl(d + "/analytics.jsonl")) {
        if (j.value("name", "") == "main_category" ||
            (j.value("kind", "") == "user_property" && j.value("name", "") == "activitytapcoloring"))
            continue;
        const std::string line = engine::ToLowerInvariant(j.dump());
        EXPECT_EQ(line.find("coloring"), std::string::npos) << line;
        EXPECT_EQ(line.find("paint"), std::string::npos) << line;
    }
    EXPECT_EQ(tessel::test::SavedPreference(d, "ActivityTapColoring", -1), 2);
}

}  // namespace
