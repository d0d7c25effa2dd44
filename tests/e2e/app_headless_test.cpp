// Runs the real executable headless, as CI and scripted runs do.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/engine_fixture.h"

extern char** environ;

namespace {

int RunApp(std::vector<std::string> args) {
    args.insert(args.begin(), TESSEL_APP_PATH);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(AppHeadless, RunsFramesAndLeavesThePreferenceStore) {
    tessel::test::TempDir d;
    ASSERT_EQ(RunApp({"--headless", "--frames", "10", "--data", d.path(), "--log", d.path() + "/log.txt"}), 0);
    auto prefs = nlohmann::json::parse(ReadFile(d.path() + "/prefs.json"), nullptr, false);
    ASSERT_TRUE(prefs.is_object());
    for (const char* section : {"ints", "floats", "strings"}) EXPECT_TRUE(prefs[section].is_object()) << section;
}

TEST(AppHeadless, RefusesBadOptionsAndBadScripts) {
    tessel::test::TempDir d;
    EXPECT_EQ(RunApp({"--headless", "--frames", "ten"}), 2);
    EXPECT_EQ(RunApp({"--headless", "--bogus"}), 2);
    EXPECT_EQ(RunApp({"--headless", "--size", "10"}), 2);
    std::ofstream(d.path() + "/bad.txt") << "at 1 tap 10\n";
    EXPECT_EQ(RunApp({"--headless", "--frames", "1", "--data", d.path(), "--script", d.path() + "/bad.txt"}), 2);
    std::ofstream(d.path() + "/good.txt") << "# a comment\nat 0.1 tap 10 10\nat 0.2 key back\n";
    EXPECT_EQ(RunApp({"--headless", "--frames", "30", "--data", d.path(), "--script", d.path() + "/good.txt"}), 0);
}

}  // namespace
