#pragma once
// The log: levels, optional tags, an on/off switch, sinks (stderr, a file) and capture for tests.
//
// The switch mirrors the original engine's logger: while it is off nothing reaches a sink. A capture
// still records every line, with whether it was emitted, so tests can check texts either way.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// One line as it was logged.
struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string tag;  ///< empty when untagged
    std::string text;
    bool emitted = true;  ///< false when the switch was off
};

class Debug {
  public:
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    /// Tagged line ("AdsTag"); written as "tag: text".
    static void LogTag(LogLevel level, std::string_view tag, std::string_view text);
    static void Write(LogLevel level, std::string_view tag, std::string_view text);

    /// The logger's switch; on at the start of a run.
    static void SetEnabled(bool on);
    static bool IsEnabled();

    /// Echo emitted lines to stderr (on by default; the test fixture turns it off).
    static void SetStderr(bool on);
    /// Also append every line to this file, whether the switch is on or off; empty closes it.
    static bool SetFile(const std::string& path);

    /// Called with every emitted line (after the sinks), on the thread that logged. Listeners end with
    /// the run. Returns an id for RemoveListener.
    static int AddListener(std::function<void(const LogLine&)> listener);
    static void RemoveListener(int id);

    /// For a worker thread whose lines belong on the main thread: while `lines` is set, what this
    /// thread logs is appended there instead of written (null writes again). Replay writes them.
    static void DeferThisThread(std::vector<LogLine>* lines);
    static void Replay(const std::vector<LogLine>& lines);
};

/// Records every line logged while it lives (nests: each capture sees all lines).
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// All lines, emitted or not, in order.
    std::vector<LogLine> Lines() const;
    /// True when some line's text contains `needle`.
    bool Contains(std::string_view needle) const;
    /// Number of lines whose text contains `needle`.
    int Count(std::string_view needle) const;
    /// True when some line that was emitted (switch on) contains `needle`.
    bool ContainsEmitted(std::string_view needle) const;
    void Clear();

  private:
    friend class Debug;
    void Add(const LogLine& line);
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

}  // namespace engine
