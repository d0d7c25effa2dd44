// The cloud-services stand-in: initialisation, anonymous sign-in and remote settings read from the data
// folder. The server's answer is remote-settings.json; a good answer is kept in remote-settings.cache so
// a later offline start gets it back as a cached answer.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/run.h"
#include "engine/debug/debug.h"
#include "engine/sdk/cloud_internal.h"
#include "engine/sdk/sdk.h"
#include "engine/serial/serial.h"
#include "engine/storage/storage.h"
#include "engine/time/time.h"

namespace engine::sdk {

using nlohmann::json;

namespace detail {

std::optional<json> ParseRemoteSettingsDocument(std::span<const uint8_t> bytes) {
    // The size test must come first, since indexing past the end of a short span is undefined.
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        bytes = bytes.subspan(3);
    json doc = json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) return std::nullopt;  // also the parser's "discarded" value on bad input
    return doc;
}

}  // namespace detail

namespace {

// Both names start with a slash because DataFile() joins them straight onto the folder.
constexpr const char* kDocumentFile = "/remote-settings.json";
constexpr const char* kCacheFile = "/remote-settings.cache";

// The two failure texts are used up by one call each, while throwOnFetch stays in force until it
// is switched off or a new run begins.
struct CloudState {
    std::string failInitialize;
    std::string failSignIn;
    bool throwOnFetch = false;
    bool signedIn = false;
    int fetchCount = 0;
    UserAttributes lastUser;
    AppAttributes lastApp;
    std::string environmentId;
    json values = json::object();  // the last completed fetch's settings

    // The engine's own settings, parsed again only when the file's bytes change.
    bool engineRead = false;
    // Kept raw for comparison. It is empty both for a missing file and for an empty one, and
    // either way engineValues is an empty object.
    std::vector<uint8_t> engineBytes;
    json engineValues = json::object();
};

CloudState& S() {
    static CloudState s;
    return s;
}

// The FetchCompleted() event lives outside CloudState, so this hook does not clear its handlers.
const bool g_reset = [] {
    OnNewRun([] { S() = CloudState{}; });
    return true;
}();

// An empty result means there is no data folder; ReadDocument() and EngineValues() both take it as
// an absent file.
std::string DataFile(const char* name) {
    const std::string& dir = Paths::PersistentDataPath();
    return dir.empty() ? std::string() : dir + name;
}

// The parsed file, or nullopt when absent or unusable (the reason logged, `what` naming the file).
std::optional<json> ReadDocument(const std::string& path, const char* what, const char* fallback,
                                 std::vector<uint8_t>* bytesOut) {
    if (path.empty() || !File::Exists(path)) return std::nullopt;
    std::vector<uint8_t> bytes;
    if (!File::ReadAllBytes(path, bytes)) {
        Debug::LogWarning(std::string("Cloud: could not read ") + what + "; ignored");
        return std::nullopt;
    }
    auto doc = detail::ParseRemoteSettingsDocument(bytes);
    if (!doc) Debug::LogWarning(std::string("Cloud: ") + what + " is not a JSON object; ignored" + fallback);
    // Handed over whether or not the document parsed, so a caller must check the returned document
    // before using the bytes. The move waits until parsing is over because the parser reads them.
    if (bytesOut) *bytesOut = std::move(bytes);
    return doc;
}

// The initial values are themselves a valid answer: LoadAnswer() returns them when neither file is
// usable, and each getter then falls back to its default.
struct Answer {
    ConfigOrigin origin = ConfigOrigin::Default;
    json values = json::object();
};

// The server's answer when there is a good one (then cached), else the cache, else nothing. A bad
// document never touches the cache.
Answer LoadAnswer() {
    // The raw bytes go into the cache instead of a re-serialised document, so a later offline read
    // parses exactly what was accepted here. The answer counts as Remote even if that write fails.
    std::vector<uint8_t> bytes;
    if (auto doc = ReadDocument(DataFile(kDocumentFile), "remote-settings.json",
                                " (the cached answer applies)", &bytes)) {
        (void)File::WriteAllBytes(DataFile(kCacheFile), bytes);  // a failed write is logged by storage
        return {ConfigOrigin::Remote, std::move(*doc)};
    }
    if (auto cached =
            ReadDocument(DataFile(kCacheFile), "remote-settings.cache", " (the defaults apply)", nullptr))
        return {ConfigOrigin::Cached, std::move(*cached)};
    return {};
}

// Completes on a later frame through the main-thread queue, as the real SDK's callbacks arrive.
AsyncOp Later(const std::string& error, std::function<void()> onSuccess = {}) {
    // Shared by the caller and the queued closure, so the caller may drop its handle before the
    // closure runs.
    auto op = std::make_shared<AsyncResult>();
    MainThread::Enqueue([op, error, onSuccess = std::move(onSuccess)] {
        op->ok = error.empty();
        op->error = error;
        // Runs before `done` is set, so code that sees a finished operation also sees its effect,
        // such as IsSignedIn() being true.
        if (op->ok && onSuccess) onSuccess();
        op->done = true;
    });
    return op;
}

// The value under `key` when present; nullptr when absent.
const json* Find(const json& obj, const std::string& key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    // The pointer leads into `obj` and is good only until that object changes. A key holding null
    // is still found, so the readers report it as mistyped, not absent.
    return it == obj.end() ? nullptr : &*it;
}

// Only logs; the caller returns its own default. Nothing remembers earlier warnings, so a bad
// setting is reported each time it is asked for.
void Mistyped(std::string_view who, const std::string& key, const json& v, const char* wanted) {
    Debug::LogWarning(std::string(who) + ": setting \"" + key + "\" is " + Json::TypeName(v) + ", not " +
                      wanted + "; using the default");
}

std::string ReadString(std::string_view who, const json& obj, const std::string& key,
                       const std::string& def) {
    const json* v = Find(obj, key);
    if (!v) return def;
    // No conversion takes place: a setting of 5 asked for as a string gives the default and a
    // warning.
    if (v->is_string()) return v->get<std::string>();
    Mistyped(who, key, *v, "a string");
    return def;
}

float ReadFloat(std::string_view who, const json& obj, const std::string& key, float def) {
    const json* v = Find(obj, key);
    if (!v) return def;
    // Whole numbers count too, so a setting of 3 reads as 3.0.
    if (v->is_number()) {
        double d = v->get<double>();
        // Checked before the cast, because converting a double beyond float's range is undefined.
        // For example, 1e39 exceeds the limit of about 3.4e38 and gives the default.
        if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max())
            return static_cast<float>(d);
        Debug::LogWarning(std::string(who) + ": setting \"" + key + "\" is out of range; using the default");
        return def;
    }
    Mistyped(who, key, *v, "a float");
    return def;
}

int ReadInt(std::string_view who, const json& obj, const std::string& key, int def) {
    const json* v = Find(obj, key);
    if (!v) return def;
    // Must come before the is_number_integer() test, which is also true for unsigned values and
    // would read very large ones through int64_t. With a 32-bit int, 3000000000 fails the limit
    // here and drops to the range warning at the end.
    if (v->is_number_unsigned()) {
        uint64_t u = v->get<uint64_t>();
        if (u <= static_cast<uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(u);
    } else if (v->is_number_integer()) {
        int64_t i = v->get<int64_t>();
        if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
            return static_cast<int>(i);
    } else if (v->is_number_float()) {
        // A whole number written as 10.0 is still an int.
        double d = v->get<double>();
        // The range is tested before the cast, which would otherwise be undefined for large
        // values. 10.0 equals its floor and gives 10; 10.5 has floor 10 and gives the default.
        if (std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int>::min() &&
            d <= std::numeric_limits<int>::max())
            return static_cast<int>(d);
    } else {
        // Values that are not numbers return here, so the warning below is left for numbers that
        // do not fit an int.
        Mistyped(who, key, *v, "an int");
        return def;
    }
    Debug::LogWarning(std::string(who) + ": setting \"" + key +
                      "\" is not a whole number in range; using the default");
    return def;
}

bool ReadBool(std::string_view who, const json& obj, const std::string& key, bool def) {
    const json* v = Find(obj, key);
    if (!v) return def;
    // Only true and false count: 1 or "true" gives the default.
    if (v->is_boolean()) return v->get<bool>();
    Mistyped(who, key, *v, "a bool");
    return def;
}

// The "engine" object of remote-settings.json, read again when the file changed since the last ask.
const json& EngineValues() {
    // The returned reference points into the shared state and can change on the next ask, so the
    // getters copy the value out at once.
    CloudState& s = S();
    const std::string path = DataFile(kDocumentFile);
    std::vector<uint8_t> bytes;
    const bool present = !path.empty() && File::Exists(path) && File::ReadAllBytes(path, bytes);
    // The file is read on each ask; what this saves is the parsing and the warnings. A bad
    // document is remembered too, so it is reported once until its bytes change.
    if (s.engineRead && bytes == s.engineBytes) return s.engineValues;
    s.engineRead = true;
    s.engineBytes = bytes;
    // Emptied before any check, so each early return below yields the defaults and not settings
    // from the file's earlier content.
    s.engineValues = json::object();
    if (!present) return s.engineValues;
    auto doc = detail::ParseRemoteSettingsDocument(bytes);
    if (!doc) {
        Debug::LogWarning(
            "EngineRemoteSettings: remote-settings.json is not a JSON object; using the defaults");
        return s.engineValues;
    }
    const json* engine = Find(*doc, "engine");
    if (!engine) return s.engineValues;
    if (!engine->is_object()) {
        Debug::LogWarning(std::string("EngineRemoteSettings: \"engine\" is ") + Json::TypeName(*engine) +
                          ", not an object; using the defaults");
        return s.engineValues;
    }
    // A copy is needed because `engine` points into `doc`, which ends with this function.
    s.engineValues = *engine;
    return s.engineValues;
}

constexpr std::string_view kCloud = "Cloud";
constexpr std::string_view kEngine = "EngineRemoteSettings";

}  // namespace

// [SECTION] Cloud

AsyncOp Cloud::Initialize(const std::string& environmentName) {
    // Taken at the call, not when the queue runs, so a failure hits one call only, and one set
    // afterwards waits for the next.
    std::string error = std::exchange(S().failInitialize, std::string());
    return Later(error);
}

bool Cloud::IsSignedIn() {
    return S().signedIn;
}

AsyncOp Cloud::SignInAnonymously() {
    std::string error = std::exchange(S().failSignIn, std::string());
    // The flag is set only when the queued operation succeeds. A failed attempt leaves it alone,
    // so it does not undo an earlier sign-in.
    return Later(error, [] { S().signedIn = true; });
}

StaticEvent<const ConfigResponse&>& Cloud::FetchCompleted() {
    static StaticEvent<const ConfigResponse&> event;
    return event;
}

void Cloud::SetEnvironmentID(const std::string& id) {
    S().environmentId = id;
}
const std::string& Cloud::EnvironmentID() {
    return S().environmentId;
}

void Cloud::FetchConfigs(const UserAttributes& user, const AppAttributes& app) {
    CloudState& s = S();
    // Thrown to the caller before anything is recorded: the count and the last attributes stay as
    // they were, and no FetchCompleted event follows.
    if (s.throwOnFetch) throw std::runtime_error("Cloud: the remote settings fetch could not start");
    ++s.fetchCount;
    s.lastUser = user;
    s.lastApp = app;
    // The files are read now, but the getters keep the previous settings until the queued step
    // runs. An edit made between the two is not picked up.
    auto answer = std::make_shared<Answer>(LoadAnswer());
    MainThread::Enqueue([answer] {
        // Replaced before the event, so handlers can already read the new settings. The swap is
        // complete, not a merge: a key missing from the new answer goes back to its default.
        S().values = std::move(answer->values);
        ConfigResponse response{answer->origin};
        FetchCompleted().Invoke(response);
    });
}

// Until a first fetch completes, the settings are an empty object and `def` comes back.
std::string Cloud::GetString(const std::string& key, const std::string& def) {
    return ReadString(kCloud, S().values, key, def);
}
float Cloud::GetFloat(const std::string& key, float def) {
    return ReadFloat(kCloud, S().values, key, def);
}
int Cloud::GetInt(const std::string& key, int def) {
    return ReadInt(kCloud, S().values, key, def);
}
bool Cloud::GetBool(const std::string& key, bool def) {
    return ReadBool(kCloud, S().values, key, def);
}

// [SECTION] EngineRemoteSettings

std::string EngineRemoteSettings::GetString(const std::string& key, const std::string& def) {
    // These getters need no fetch: they go to the document itself and never to the cache.
    return ReadString(kEngine, EngineValues(), key, def);
}
float EngineRemoteSettings::GetFloat(const std::string& key, float def) {
    return ReadFloat(kEngine, EngineValues(), key, def);
}
int EngineRemoteSettings::GetInt(const std::string& key, int def) {
    return ReadInt(kEngine, EngineValues(), key, def);
}
bool EngineRemoteSettings::GetBool(const std::string& key, bool def) {
    return ReadBool(kEngine, EngineValues(), key, def);
}

// [SECTION] CloudFake

void CloudFake::FailInitialize(const std::string& error) {
    // Later() takes an empty error as success, so passing one cancels a pending failure.
    S().failInitialize = error;
}
void CloudFake::FailSignIn(const std::string& error) {
    S().failSignIn = error;
}
void CloudFake::ThrowOnFetch(bool on) {
    S().throwOnFetch = on;
}
// Counts fetches when they start, so one whose event is still queued is included.
int CloudFake::FetchCount() {
    return S().fetchCount;
}
// Refers to live state, which the next fetch overwrites; copy it to compare across fetches.
const UserAttributes& CloudFake::LastUserAttributes() {
    return S().lastUser;
}
const AppAttributes& CloudFake::LastAppAttributes() {
    return S().lastApp;
}

}  // namespace engine::sdk
