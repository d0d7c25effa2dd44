// The committed script tests/e2e/scripts/scratch_round.txt through the real executable: from a fresh
// start it opens scratch to reveal from its bubble, rubs more than 60 % of the first picture's surface
// away, lifts, and the reveal, the popup, its interstitial and the next picture follow before it goes
// home. The run leaves the screen view, one "ad shown done", no "_Scratched" key and the visit count.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/run_app.h"
#include "tests/support/files.h"

namespace {

const std::string kScript = std::string(TESSEL_SOURCE_DIR) + "/tests/e2e/scripts/scratch_round.txt";

TEST(ScratchEndToEnd, TheScriptRevealsAPictureAndGoesHomeWithEveryPictureCovered) {
    tessel::test::ScriptRun run(kScript);
    ASSERT_GT(run.header.frames, 0);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_TRUE(tessel::test::Logged(tessel::test::Jsonl(run.data.path() + "/analytics.jsonl"), "screen_view",
                                     "selected", "scratching_activity"));
    EXPECT_EQ(tessel::test::Count(run.log, "ad shown done"), 1);
    const std::string prefsText = tessel::test::ReadFileText(run.data.path() + "/prefs.json");
    EXPECT_EQ(prefsText.find("_Scratched"), std::string::npos) << prefsText;
    EXPECT_EQ(tessel::test::SavedPreference(run.data.path(), "ActivityScratch", -1), 2);
}

}  // namespace
