// The push-message stand-in: messages arrive as files in the data folder's push/ folder. While a
// message handler is subscribed, each poll delivers the waiting files in name order, one event each
// through the main-thread queue, and renames a delivered file so it is never delivered twice.
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/run.h"
#include "engine/debug/debug.h"
#include "engine/sdk/push_internal.h"
#include "engine/sdk/sdk.h"
#include "engine/storage/storage.h"
#include "engine/time/time.h"

namespace engine::sdk {

namespace {

using Json = nlohmann::ordered_json;

// failToken is used up by one token request, while token stays for all later ones. topics keeps
// call order and repeats.
struct PushState {
    std::string failToken;
    std::string token = "tessel-push-token";
    std::vector<std::string> topics;
    int tokenRequests = 0;
};

PushState& S() {
    static PushState s;
    return s;
}

const bool g_reset = [] {
    OnNewRun([] { S() = PushState{}; });
    return true;
}();

bool EndsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Handlers run from the queue and not inside the poll, so they cannot interrupt the walk through
// the folder. The lambda is mutable so that the message can be moved into the event arguments.
void Deliver(PushMessage message) {
    MainThread::Enqueue([m = std::move(message)]() mutable {
        MessageReceivedEventArgs args{std::move(m)};
        Messaging::MessageReceived().Invoke(args);
    });
}

// The text of a field that should be a string; numbers and booleans as their JSON text.
std::optional<std::string> Text(const Json& v) {
    // Numbers and booleans keep their JSON spelling: 5 becomes "5" and true becomes "true".
    // Objects, arrays and null give nullopt.
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number() || v.is_boolean()) return v.dump();
    return std::nullopt;
}

// Returns false in every case, so a check can record its reason and leave in one statement. `why`
// may be null.
bool Fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

// Fills `m` as it goes, so after a false result it may be half filled; ParsePushMessage() then
// throws it away.
bool ReadFields(const Json& doc, PushMessage& m, std::string* why) {
    if (!doc.is_object()) return Fail(why, "not a JSON object");
    if (auto it = doc.find("notification"); it != doc.end() && !it->is_null()) {
        if (!it->is_object()) return Fail(why, "\"notification\" is not an object");
        PushNotification n;
        for (auto [key, out] : {std::pair{"title", &n.title}, std::pair{"body", &n.body}}) {
            auto f = it->find(key);
            if (f == it->end() || f->is_null()) continue;
            auto t = Text(*f);
            if (!t) return Fail(why, std::string("\"notification.") + key + "\" is not text");
            *out = std::move(*t);
        }
        // Set even when both texts are missing: {} gives a notification with its initial fields,
        // while null or no key leaves it unset.
        m.notification = std::move(n);
    }
    for (auto [key, out] : {std::pair{"from", &m.from}, std::pair{"link", &m.link}}) {
        auto f = doc.find(key);
        if (f == doc.end() || f->is_null()) continue;
        auto t = Text(*f);
        if (!t) return Fail(why, std::string("\"") + key + "\" is not text");
        *out = std::move(*t);
    }
    if (auto it = doc.find("data"); it != doc.end() && !it->is_null()) {
        if (!it->is_object()) return Fail(why, "\"data\" is not an object");
        // The ordered JSON type used here iterates in file order; the plain one would sort the
        // keys.
        for (auto e = it->begin(); e != it->end(); ++e) {
            auto t = Text(e.value());
            if (!t) return Fail(why, "data value \"" + e.key() + "\" is not text");
            m.data.emplace_back(e.key(), std::move(*t));
        }
    }
    return true;
}

// Delivers the waiting files of push/, oldest name first.
void DeliverFolder() {
    const std::string& dir = Paths::PersistentDataPath();
    if (dir.empty()) return;
    const std::string folder = dir + "/push";
    if (!Directory::Exists(folder)) return;
    for (const FileEntry& f : Directory::EnumerateFiles(folder)) {
        // This also skips files already handled, since their names end in .json.delivered.
        if (!EndsWith(f.path, ".json")) continue;
        std::vector<uint8_t> bytes;
        // Stands for a failed read; when parsing fails instead, the parser overwrites it with its
        // own reason.
        std::string why = "could not be read";
        std::optional<PushMessage> m;
        if (File::ReadAllBytes(f.path, bytes)) m = detail::ParsePushMessage(bytes, &why);
        if (!m) {
            std::string aside;
            Debug::LogWarning("Messaging: " + f.path + " is not a message (" + why + "); set aside");
            // Moving the file away keeps it from being parsed and reported on each poll. If that
            // fails, the poll stops here, so the files after it wait too.
            if (!File::SetAside(f.path, aside)) return;  // logged; try again next poll
            continue;
        }
        // Renamed before it is queued, so a message goes out at most once: if the run ends before
        // the queue gets to it, it is lost, not repeated.
        if (!File::Move(f.path, f.path + ".delivered", true)) {
            // Delivering it again on every poll would be worse than not at all.
            Debug::LogWarning("Messaging: could not mark " + f.path + " delivered; not delivered");
            // Stops instead of skipping, so later files do not overtake this one.
            return;
        }
        Deliver(std::move(*m));
    }
}

}  // namespace

namespace detail {

std::optional<PushMessage> ParsePushMessage(std::span<const uint8_t> bytes, std::string* why) {
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        bytes = bytes.subspan(3);
    Json doc = Json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    // Covers only text that does not parse. Valid JSON of another kind, such as an array, goes on
    // to ReadFields(), which gives its own reason.
    if (doc.is_discarded()) {
        if (why) *why = "not JSON";
        return std::nullopt;
    }
    PushMessage m;
    if (!ReadFields(doc, m, why)) return std::nullopt;
    return m;
}

void PollPush() {
    // Without a subscriber the folder is not touched, so files wait there until a handler exists.
    if (!Messaging::MessageReceived().Empty()) DeliverFolder();
}

}  // namespace detail

// [SECTION] Messaging

StaticEvent<const MessageReceivedEventArgs&>& Messaging::MessageReceived() {
    static StaticEvent<const MessageReceivedEventArgs&> event;
    return event;
}

StaticEvent<const TokenReceivedEventArgs&>& Messaging::TokenReceived() {
    static StaticEvent<const TokenReceivedEventArgs&> event;
    return event;
}

AsyncOp Messaging::SubscribeAsync(const std::string& topic) {
    // Recorded at once, while the operation completes only when the queue runs. Subscribing twice
    // to a topic lists it twice.
    S().topics.push_back(topic);
    auto op = std::make_shared<AsyncResult>();
    MainThread::Enqueue([op] {
        op->ok = true;
        op->done = true;
    });
    return op;
}

TokenOp Messaging::GetTokenAsync() {
    ++S().tokenRequests;
    auto op = std::make_shared<TokenResult>();
    // The captures are evaluated at the call, so the failure is used up now and a later SetToken()
    // does not alter this request.
    MainThread::Enqueue([op, error = std::exchange(S().failToken, std::string()), token = S().token] {
        op->ok = error.empty();
        op->error = error;
        if (op->ok) op->token = token;
        // Set before the event, so a TokenReceived handler finds the operation already finished. A
        // failed request raises no event.
        op->done = true;
        if (op->ok) {
            TokenReceivedEventArgs args{token};
            TokenReceived().Invoke(args);
        }
    });
    return op;
}

// [SECTION] PushFake

void PushFake::FailToken(const std::string& error) {
    // Affects the next GetTokenAsync() only; an empty error cancels it.
    S().failToken = error;
}
void PushFake::SetToken(const std::string& token) {
    S().token = token;
}
void PushFake::Send(const PushMessage& message) {
    // Skips the folder and its subscriber check but joins the same queue, so the handler still
    // runs later and not within this call.
    Deliver(message);
}
const std::vector<std::string>& PushFake::Topics() {
    return S().topics;
}
int PushFake::TokenRequests() {
    // Includes requests that fail and those still waiting in the queue.
    return S().tokenRequests;
}

}  // namespace engine::sdk
