// The committed profile script through the real executable: the details typed into the profile popup
// are saved to profile.dat, and the menu's screen view is logged on the first load and on the return
// from the progress report.
#include <gtest/gtest.h>

#include <string>

#include "progress/profile/binary_utils.h"
#include "progress/profile/profile_class.h"
#include "tests/e2e/run_app.h"
#include "tests/support/files.h"

namespace {

int Count(const std::string& text, const std::string& needle) {
    int n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

TEST(ProfileScript, SavesTheTypedDetailsAndReturnsToTheMenu) {
    tessel::test::TempDir d;
    const std::string path = std::string(TESSEL_SOURCE_DIR) + "/tests/e2e/scripts/profile_round.txt";
    const std::string text = tessel::test::ReadFileText(path);
    ASSERT_GT(tessel::test::ReadScriptHeader(text).frames, 0);
    ASSERT_EQ(tessel::test::RunScript(path, text, d.path()), 0);

    Norv::Tessel::Profile::ProfileClass profile;
    ASSERT_TRUE(Norv::Tessel::Profile::BinaryUtils::Load(d.path() + "/profile.dat", profile));
    EXPECT_EQ(profile.name, "Mia");
    EXPECT_EQ(profile.age, 7);
    EXPECT_EQ(profile.gender, Norv::Tessel::Profile::Gender::Female);

    const std::string analytics = tessel::test::ReadFileText(d.path() + "/analytics.jsonl");
    const std::string view =
        R"({"kind":"event","name":"screen_view","param":"selected","value":"main_scene"})";
    EXPECT_EQ(Count(analytics, view), 2) << analytics;
}

}  // namespace
