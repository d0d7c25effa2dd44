// The committed push and promotion script through the real executable, on a data folder seeded with
// two push messages and the sample catalogue: the update offer opens the app's store page, an address
// of an unknown scheme is refused, the more-apps panel opens through the gate and its first tile opens
// that app's store page; both messages are marked delivered.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/platform/platform.h"
#include "tests/e2e/run_app.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

/// The sample catalogue and its pictures, as a first run with a connection would have cached them.
void SeedCatalogue(const std::string& dataDir) {
    const fs::path from = fs::path(TESSEL_CONTENT_DIR) / "resources" / "MoreApps";
    const fs::path to = fs::path(dataDir) / "MoreAppsData";
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), to / entry.path().filename());
}

/// The two push messages the script answers, and the catalogue.
void SeedFolder(const std::string& dataDir) {
    fs::create_directories(dataDir + "/push");
    tessel::test::WriteFileText(dataDir + "/push/01_update.json", R"({"data":{"update":"52"}})");
    tessel::test::WriteFileText(dataDir + "/push/02_promo.json",
                                R"({"data":{"promo":"javascript:x","update":"5x"}})");
    SeedCatalogue(dataDir);
}

TEST(PromotionScript, OpensTheUpdateRefusesTheBadAddressAndOpensATile) {
    tessel::test::TempDir d;
    SeedFolder(d.path());

    const std::string path = std::string(TESSEL_SOURCE_DIR) + "/tests/e2e/scripts/push_promo_round.txt";
    const std::string text = tessel::test::ReadFileText(path);
    const std::string logFile = d.path() + "/run.log";
    ASSERT_EQ(tessel::test::RunScript(path, text, d.path(), logFile), 0);
    const std::string log = tessel::test::ReadFileText(logFile);

    EXPECT_EQ(tessel::test::Count(log, "OpenURL: market://details?id=" + engine::Application::identifier()),
              1)
        << log;
    EXPECT_NE(log.find("refused the address \"javascript:x\""), std::string::npos) << log;
    EXPECT_EQ(tessel::test::Count(log, "OpenURL: market://details?id=com.tessel.shapes"), 1) << log;
    for (const char* name : {"01_update.json", "02_promo.json"}) {
        EXPECT_TRUE(fs::is_regular_file(d.path() + "/push/" + name + ".delivered")) << name;
        EXPECT_FALSE(fs::exists(d.path() + "/push/" + name)) << name;
    }
}

TEST(PromotionScript, ADataFolderNamedRelativeToTheWorkingFolderStillReadsTheCachedCatalogue) {
    tessel::test::TempDir d;
    SeedFolder(d.path() + "/d1");
    const std::string path = std::string(TESSEL_SOURCE_DIR) + "/tests/e2e/scripts/push_promo_round.txt";
    const std::string logFile = d.path() + "/run.log";
    ASSERT_EQ(tessel::test::RunScript(path, tessel::test::ReadFileText(path), "d1", logFile, d.path()), 0);
    const std::string log = tessel::test::ReadFileText(logFile);
    EXPECT_EQ(tessel::test::Count(log, "OpenURL: market://details?id=com.tessel.shapes"), 1) << log;
}

}  // namespace
