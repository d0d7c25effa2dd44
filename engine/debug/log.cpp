/*
 * Sends each log line through Debug::Write, which either defers it for the calling thread or
 * passes it to captures, file, stderr and listeners in that order. One mutex guards the shared
 * settings and lists, and each capture has its own for its lines. The switch stops stderr and
 * listeners, but not captures or the file.
 */
#include <algorithm>
#include <cstdio>
#include <fstream>

#include "engine/core/run.h"
#include "engine/debug/debug.h"

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, std::function<void(const LogLine&)>>> listeners;
    int nextListener = 1;
    bool enabled = true;
    bool toStderr = true;
    std::ofstream file;
    std::vector<LogCapture*> captures;
};

LogState& State() {
    static LogState state;
    static const bool reset = [] {
        // A new run drops the listeners and turns the switch on. The stderr setting, the file and
        // live captures carry over, and ids keep counting up, so an old id never matches a new
        // listener.
        OnNewRun([] {
            std::lock_guard lock(state.mutex);
            state.listeners.clear();
            state.enabled = true;
        });
        return true;
    }();
    (void)reset;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

}  // namespace

void Debug::Log(std::string_view text) {
    Write(LogLevel::Info, {}, text);
}
void Debug::LogWarning(std::string_view text) {
    Write(LogLevel::Warning, {}, text);
}
void Debug::LogError(std::string_view text) {
    Write(LogLevel::Error, {}, text);
}
void Debug::LogTag(LogLevel level, std::string_view tag, std::string_view text) {
    Write(level, tag, text);
}

namespace {
// One pointer per thread, so deferring on a worker leaves other threads' logging alone and needs
// no lock.
thread_local std::vector<LogLine>* tDeferred = nullptr;
}  // namespace

// The vector is borrowed: it must stay alive until this thread passes null.
void Debug::DeferThisThread(std::vector<LogLine>* lines) {
    tDeferred = lines;
}

// Each line goes through Write again, so the switch at replay time decides whether it is emitted.
// A thread that is still deferring would only defer the lines again.
void Debug::Replay(const std::vector<LogLine>& lines) {
    for (const LogLine& line : lines) Write(line.level, line.tag, line.text);
}

void Debug::Write(LogLevel level, std::string_view tag, std::string_view text) {
    if (tDeferred) {
        tDeferred->push_back(LogLine{level, std::string(tag), std::string(text), true});
        return;
    }
    LogState& s = State();
    std::unique_lock lock(s.mutex);
    LogLine line{level, std::string(tag), std::string(text), s.enabled};
    // Captures come before the switch check, so they also see lines that are not emitted. The
    // log's mutex is held while Add takes the capture's, and no capture method takes them the
    // other way round.
    for (LogCapture* c : s.captures) c->Add(line);
    // A tagged warning reads "[warning] tag: text".
    std::string out = "[" + std::string(LevelName(level)) + "] ";
    if (!tag.empty()) out += std::string(tag) + ": ";
    out += text;
    out += '\n';
    // The --log file is for whoever runs the app: it keeps every line, switch or not.
    if (s.file.is_open()) {
        s.file << out;
        s.file.flush();
    }
    if (!s.enabled) return;
    // Copied under the lock so that listeners can add or remove listeners while the calls run. One
    // removed meanwhile may still get this line.
    auto listeners = s.listeners;
    if (s.toStderr) std::fputs(out.c_str(), stderr);
    lock.unlock();
    // Outside the lock: a listener may log in turn.
    for (auto& [id, fn] : listeners) fn(line);
}

int Debug::AddListener(std::function<void(const LogLine&)> listener) {
    std::lock_guard lock(State().mutex);
    int id = State().nextListener++;
    State().listeners.emplace_back(id, std::move(listener));
    return id;
}

void Debug::RemoveListener(int id) {
    std::lock_guard lock(State().mutex);
    std::erase_if(State().listeners, [id](const auto& l) { return l.first == id; });
}

void Debug::SetEnabled(bool on) {
    std::lock_guard lock(State().mutex);
    State().enabled = on;
}

bool Debug::IsEnabled() {
    std::lock_guard lock(State().mutex);
    return State().enabled;
}

void Debug::SetStderr(bool on) {
    std::lock_guard lock(State().mutex);
    State().toStderr = on;
}

bool Debug::SetFile(const std::string& path) {
    std::lock_guard lock(State().mutex);
    LogState& s = State();
    // The old file is closed first, so a failed open leaves no file in use. Opening appends, which
    // keeps earlier contents.
    if (s.file.is_open()) s.file.close();
    if (path.empty()) return true;
    s.file.open(path, std::ios::out | std::ios::app);
    return s.file.is_open();
}

// The log keeps a bare pointer to the capture, which is why captures cannot be copied.
LogCapture::LogCapture() {
    std::lock_guard lock(State().mutex);
    State().captures.push_back(this);
}

LogCapture::~LogCapture() {
    // Waits for a Write in progress, so no line is added to a capture being destroyed. Removal is
    // by address, so captures may end in any order.
    std::lock_guard lock(State().mutex);
    auto& v = State().captures;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void LogCapture::Add(const LogLine& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
}

// Returns a copy, so other threads can go on logging while the caller reads it.
std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::Contains(std::string_view needle) const {
    return Count(needle) > 0;
}

int LogCapture::Count(std::string_view needle) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.text.find(needle) != std::string::npos;
    }));
}

bool LogCapture::ContainsEmitted(std::string_view needle) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.emitted && l.text.find(needle) != std::string::npos;
    });
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine
