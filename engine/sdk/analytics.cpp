// The analytics and crash-report stand-ins: every record is kept in memory for the run and appended to
// analytics.jsonl in the data folder, one JSON object per line.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/run.h"
#include "engine/debug/debug.h"
#include "engine/sdk/sdk.h"
#include "engine/storage/storage.h"
#include "engine/time/time.h"

namespace engine::sdk {

namespace {

struct AnalyticsState {
    std::optional<DependencyStatus> status = DependencyStatus::Available;
    bool throwOnSend = false;
    bool appendFailed = false;  // logged once per run
    bool refused = false;       // analytics.jsonl is not a regular file: not touched again this run
    std::vector<AnalyticsRecord> records;
};

AnalyticsState& S() {
    static AnalyticsState s;
    return s;
}

const bool g_reset = [] {
    OnNewRun([] { S() = AnalyticsState{}; });
    return true;
}();

std::string Line(const AnalyticsRecord& r) {
    nlohmann::json j = nlohmann::json::object();
    j["kind"] = r.kind;
    if (!r.name.empty()) j["name"] = r.name;
    if (!r.param.empty()) j["param"] = r.param;
    if (r.intValue) {
        try {
            j["value"] = std::stoll(r.value);
        } catch (const std::exception&) {
            j["value"] = r.value;
        }
    } else {
        j["value"] = r.value;
    }
    // Invalid UTF-8 from a caller must not lose the line: replace, don't throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Opened afresh for each record, never through a link and never waiting on a pipe; a file whose last
// line was torn (a full disk, a kill) gets the newline first, so the new record stands on its own line.
void Append(const AnalyticsRecord& r) {
    const std::string& dir = Paths::PersistentDataPath();
    if (dir.empty() || S().refused) return;
    const std::string path = dir + "/analytics.jsonl";
    const int fd =
        ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
        ::close(fd);
        S().refused = true;
        Debug::LogWarning("Analytics: " + path + " is not a regular file; records are kept in memory only");
        return;
    }
    if (fd < 0 && errno == ELOOP) {
        S().refused = true;
        Debug::LogWarning("Analytics: " + path + " is a link; records are kept in memory only");
        return;
    }
    std::string line = Line(r) + "\n";
    bool ok = fd >= 0;
    if (ok && st.st_size > 0) {
        char last = '\n';
        if (::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') line.insert(line.begin(), '\n');
    }
    for (std::size_t done = 0; ok && done < line.size();) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    if (fd >= 0) ok = (::close(fd) == 0) && ok;
    if (!ok && !S().appendFailed) {
        S().appendFailed = true;
        Debug::LogWarning("Analytics: could not append to " + path + "; records are kept in memory only");
    }
}

void Send(AnalyticsRecord r) {
    if (S().throwOnSend) throw std::runtime_error("Analytics: send failed (" + r.kind + ")");
    Append(r);
    S().records.push_back(std::move(r));
}

}  // namespace

const char* ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "UnavailableOther";
}

// [SECTION] Analytics

void Analytics::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    std::optional<DependencyStatus> status = S().status;
    if (!status || !done) return;  // a check that never answers
    MainThread::Enqueue([done = std::move(done), s = *status] { done(s); });
}

void Analytics::LogEvent(const std::string& name, const std::string& param, const std::string& value) {
    Send({"event", name, param, value, false});
}

void Analytics::LogEvent(const std::string& name, const std::string& param, int64_t value) {
    Send({"event", name, param, std::to_string(value), true});
}

void Analytics::SetUserProperty(const std::string& name, const std::string& value) {
    Send({"user_property", name, {}, value, false});
}

// [SECTION] Crash

void Crash::Log(const std::string& line) {
    Send({"crash_log", {}, {}, line, false});
}

void Crash::SetCustomKey(const std::string& key, const std::string& value) {
    Send({"crash_key", key, {}, value, false});
}

// [SECTION] AnalyticsFake

void AnalyticsFake::SetDependencyStatus(std::optional<DependencyStatus> status) {
    S().status = status;
}
void AnalyticsFake::ThrowOnSend(bool on) {
    S().throwOnSend = on;
}
const std::vector<AnalyticsRecord>& AnalyticsFake::Records() {
    return S().records;
}

std::vector<AnalyticsRecord> AnalyticsFake::Find(const std::string& kind, const std::string& name) {
    std::vector<AnalyticsRecord> out;
    for (const AnalyticsRecord& r : S().records)
        if (r.kind == kind && (name.empty() || r.name == name)) out.push_back(r);
    return out;
}

void AnalyticsFake::Clear() {
    S().records.clear();
}

}  // namespace engine::sdk
