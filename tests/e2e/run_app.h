#pragma once
// Runs the built tessel-world with arguments, output discarded (or stderr kept), and answers its exit code.
// Runs are offline: tests never reach the real network. Also reads the first line of a committed round
// script, and reads what a run left: JSON-lines records and counts of log lines.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/time/time.h"
#include "tests/support/files.h"

extern char** environ;

namespace tessel::test {

/// `stderrFile`, when given, receives what the run prints to stderr; `workingDir`, when given, is where
/// the run starts.
inline int RunApp(std::vector<std::string> args, const std::string& stderrFile = {},
                  const std::string& workingDir = {}) {
    args.insert(args.begin(), "--offline");
    args.insert(args.begin(), TESSEL_APP_PATH);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (stderrFile.empty())
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// The seed and the frame count a round script's first line names ("# seed N frames F"); -1 without.
struct ScriptHeader {
    int seed = -1;
    int frames = -1;
};
inline ScriptHeader ReadScriptHeader(const std::string& text) {
    ScriptHeader h;
    if (std::sscanf(text.c_str(), "# seed %d frames %d", &h.seed, &h.frames) != 2) return {};
    return h;
}

/// A committed round script: its text, the header of its first line and its parsed events.
struct RoundScript {
    std::string text;
    ScriptHeader header;
    std::vector<engine::ScriptEvent> events;
    std::string error;  ///< why it does not parse; empty when it does
};
/// Reads and parses the round script at `path`; `error` tells a missing header or a bad line.
inline RoundScript LoadRoundScript(const std::string& path) {
    RoundScript s;
    s.text = ReadFileText(path);
    s.header = ReadScriptHeader(s.text);
    if (s.header.frames <= 0)
        s.error = path + " does not start with \"# seed N frames F\"";
    else if (!engine::ParseInputScript(s.text, s.events, s.error) && s.error.empty())
        s.error = path + " does not parse";
    return s;
}

/// Plays a round script through `tessel-world --headless` on the data folder, with the seed and the
/// frame count its first line names, writing the log to `logFile` when given; the exit code, or -1 when
/// the script has no such line.
inline int RunScript(const std::string& script, const std::string& text, const std::string& dataDir,
                     const std::string& logFile = {}, const std::string& workingDir = {}) {
    const ScriptHeader h = ReadScriptHeader(text);
    if (h.frames <= 0) return -1;
    std::vector<std::string> args{"--headless",
                                  "--seed",
                                  std::to_string(h.seed),
                                  "--frames",
                                  std::to_string(h.frames),
                                  "--script",
                                  script,
                                  "--data",
                                  dataDir};
    if (!logFile.empty()) {
        args.push_back("--log");
        args.push_back(logFile);
    }
    return RunApp(args, {}, workingDir);
}

/// Feeds a parsed round script to the running engine over `frames` frames of 1/60 s, as `tessel-world
/// --headless` does; false when lines were left over at the end.
inline bool PlayScriptFrames(engine::Engine& e, const std::vector<engine::ScriptEvent>& events, int frames) {
    engine::InputScript script(events);
    const double dt = 1.0 / 60.0;
    for (int frame = 0; frame < frames; ++frame) {
        script.Feed(engine::Time::realtimeSinceStartupAsDouble() + dt);
        e.Step(dt);
    }
    return script.Done();
}

/// The records of a JSON-lines file (analytics.jsonl), one per line; a bad line is a discarded value.
inline std::vector<nlohmann::json> Jsonl(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::istringstream lines(tessel::test::ReadFileText(path));
    for (std::string line; std::getline(lines, line);)
        out.push_back(nlohmann::json::parse(line, nullptr, false));
    return out;
}

/// The records of `dataDir`/analytics.jsonl in order; a line that does not parse is left out.
inline std::vector<nlohmann::json> ReadAnalytics(const std::string& dataDir) {
    std::vector<nlohmann::json> out = Jsonl(dataDir + "/analytics.jsonl");
    std::erase_if(out, [](const nlohmann::json& j) { return j.is_discarded(); });
    return out;
}

/// One analytics record to look for: an event (name, param, value) or, with kind "crash_log", a line.
struct RecordOf {
    std::string kind = "event";
    std::string name;
    std::string param;
    std::string value;
};

/// The line of a round's interstitial request.
inline RecordOf InterstitialRequest() {
    return {.kind = "crash_log", .value = " NorvAdsHandler::ShowInterstitial-Called"};
}

/// True when `records` hold each of `wanted` in that order (others may come between).
inline bool InOrder(const std::vector<nlohmann::json>& records, const std::vector<RecordOf>& wanted) {
    size_t next = 0;
    for (const nlohmann::json& r : records) {
        if (next == wanted.size()) break;
        const RecordOf& w = wanted[next];
        const auto text = [&r](const char* key) {
            return r.contains(key) && r[key].is_string() ? r[key].get<std::string>() : std::string();
        };
        if (text("kind") == w.kind && text("name") == w.name && text("param") == w.param &&
            text("value") == w.value)
            ++next;
    }
    return next == wanted.size();
}

/// How often `needle` occurs in `text` (occurrences do not overlap).
inline int Occurrences(const std::string& text, const std::string& needle) {
    int n = 0;
    for (size_t at = text.find(needle); !needle.empty() && at != std::string::npos;
         at = text.find(needle, at + needle.size()))
        ++n;
    return n;
}

/// A committed round script played once from a fresh data folder, with the log written there: what the
/// run left.
struct ScriptRun {
    explicit ScriptRun(const std::string& script)
        : text(ReadFileText(script)), header(ReadScriptHeader(text)) {
        const std::string logFile = data.path() + "/run.log";
        exitCode = RunScript(script, text, data.path(), logFile);
        log = ReadFileText(logFile);
    }
    TempDir data;
    std::string text;
    ScriptHeader header;
    int exitCode = -1;
    std::string log;
};

/// Some record has this name, parameter and value (an analytics event or screen view).
inline bool Logged(const std::vector<nlohmann::json>& events, const std::string& name,
                   const std::string& param, const std::string& value) {
    for (const auto& j : events)
        if (j.is_object() && j.value("name", "") == name && j.value("param", "") == param &&
            j.value("value", "") == value)
            return true;
    return false;
}

/// The whole-number preference `key` the run left in `dataDir`/prefs.json; `fallback` when it has none.
inline int SavedPreference(const std::string& dataDir, const std::string& key, int fallback = 0) {
    const auto prefs = nlohmann::json::parse(ReadFileText(dataDir + "/prefs.json"), nullptr, false);
    if (!prefs.is_object() || !prefs.contains("ints") || !prefs["ints"].is_object()) return fallback;
    return prefs["ints"].value(key, fallback);
}

/// How often `needle` occurs in `text`.
inline int Count(const std::string& text, const std::string& needle) {
    return Occurrences(text, needle);
}

}  // namespace tessel::test
