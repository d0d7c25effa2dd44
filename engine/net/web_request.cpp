/*
 * Runs web requests from sending to completion over three transports: libcurl, local files and a
 * scripted fake. SendWebRequest checks the address, picks the transport and puts the request on a
 * shared active list; Net::Poll then completes what it can and drops finished requests from that
 * list. The transports share one way of ending a request, NetAccess::Finish, which sets the fields
 * that callers wait on. The list, the fake's script and the reachability flag live in one State
 * that is reset at each new run, while the libcurl multi handle outlives runs.
 */
#include <curl/curl.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/core/run.h"
#include "engine/debug/debug.h"
#include "engine/net/net.h"

namespace engine {

// Internal access to WebRequest's state for the transports below.
struct NetAccess {
    using ViaKind = WebRequest::Via;
    // Leaves the body, response code and curl handle alone. Callers with a live transfer must
    // detach it first, or libcurl would keep writing into a request that is already done.
    static void Finish(WebRequest& r, WebResult result, std::string error = {}) {
        r.done_ = true;
        r.result_ = result;
        r.error_ = std::move(error);
        if (result == WebResult::Success) r.progress_ = 1;
    }
    static WebRequest& Of(const std::shared_ptr<WebRequest>& p) { return *p; }
    static std::vector<uint8_t>& Body(WebRequest& r) { return r.handler_.data_; }
    static void*& Easy(WebRequest& r) { return r.easy_; }
    static WebRequest::Via& Via(WebRequest& r) { return r.via_; }
    static float& Progress(WebRequest& r) { return r.progress_; }
    static long& Code(WebRequest& r) { return r.responseCode_; }
    static bool& Sent(WebRequest& r) { return r.sent_; }
    static bool& Disposed(WebRequest& r) { return r.disposed_; }
};

namespace {

using Via = NetAccess::ViaKind;

// The defaults here are also the values at the start of each run, because the reset assigns a
// fresh State. A field added here is reset with the rest.
struct State {
    std::vector<std::shared_ptr<WebRequest>> active;  // running requests, in send order
    bool lastAttemptFailed = false;
    int probeCount = 0;
    bool fake = false;
    bool fakeReachable = true;
    // Replies stay after use, so one entry answers repeated requests to its address until it is
    // replaced.
    std::map<std::string, FakeWeb::Reply> fakeReplies;
    std::map<std::string, bool> fakeProbes;
    std::map<std::string, int> fakeCounts;
    int fakeTotal = 0;
};

// Created by the first curl request. Null means that no transfer was ever started, and PumpCurl
// then has nothing to do.
CURLM* multi = nullptr;
// The machine's own addresses never go through a proxy from the environment.
const char* kNoProxy = "localhost,127.0.0.1,::1";

// Ends the transfer and frees its handle. The handle must leave the multi handle before cleanup,
// as libcurl requires. Clearing the pointer makes repeated calls harmless, so Abort, the reset and
// the destructor can each call this without checking.
void DetachEasy(WebRequest& r) {
    void*& easy = NetAccess::Easy(r);
    if (!easy) return;
    if (multi) curl_multi_remove_handle(multi, static_cast<CURL*>(easy));
    curl_easy_cleanup(static_cast<CURL*>(easy));
    easy = nullptr;
}

// Builds the state on first use, together with libcurl's global setup and the new-run hook. The
// object is never deleted, so it stays usable during static destruction.
State& S() {
    static State* state = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        auto* s = new State;
        // A new run drops the last run's transfers, fake script and counters.
        OnNewRun([s] {
            // Callers may still hold these requests, so each is marked done before the list is
            // dropped; a routine waiting on isDone would otherwise wait for ever.
            for (auto& r : s->active) {
                DetachEasy(*r);
                NetAccess::Finish(*r, WebResult::ConnectionError, "Request aborted");
            }
            *s = State{};
        });
        return s;
    }();
    return *state;
}

// Calls S() during static initialization, so the reset hook is registered even if no request has
// been sent.
const bool registered = (S(), true);

CURLM* Multi() {
    if (!multi) multi = curl_multi_init();
    return multi;
}

// The latest outcome wins. File requests, aborts and unscripted fake addresses don't call this, so
// they leave reachability as it was.
void NoteNetworkOutcome(bool connectionFailed) {
    S().lastAttemptFailed = connectionFailed;
}

// The text is built from the code alone, not from the server's status line, so the "HTTP/1.1"
// prefix is fixed. A code outside the table, such as 418, gives "HTTP/1.1 418 Error".
std::string StatusText(long code) {
    static const std::map<long, const char*> reasons = {
        {400, "Bad Request"},         {401, "Unauthorized"},          {403, "Forbidden"},
        {404, "Not Found"},           {408, "Request Timeout"},       {410, "Gone"},
        {429, "Too Many Requests"},   {500, "Internal Server Error"}, {502, "Bad Gateway"},
        {503, "Service Unavailable"}, {504, "Gateway Timeout"}};
    auto it = reasons.find(code);
    return "HTTP/1.1 " + std::to_string(code) + " " + (it != reasons.end() ? it->second : "Error");
}

// Codes below 400 count as success, including a 304. The body of an error response stays readable
// through the download handler.
void FinishHttp(WebRequest& r, long code) {
    NetAccess::Code(r) = code;
    if (code >= 400)
        NetAccess::Finish(r, WebResult::ProtocolError, StatusText(code));
    else
        NetAccess::Finish(r, WebResult::Success);
}

// libcurl calls this once per received chunk, so it appends. Returning a count other than the one
// offered would make libcurl fail the transfer.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::vector<uint8_t>*>(user);
    body->insert(body->end(), data, data + size * count);
    return size * count;
}

// The total is 0 while the size is unknown, and progress then keeps its value. With 256 of 1024
// bytes received it becomes 0.25. A non-zero return would abort the transfer.
int TransferProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* r = static_cast<WebRequest*>(user);
    if (total > 0) NetAccess::Progress(*r) = std::clamp(static_cast<float>(now) / total, 0.0f, 1.0f);
    return 0;
}

void FinishFile(WebRequest& r) {
    Uri u = Uri::Parse(r.url());
    std::string path = Uri::Unescape(u.path);
    if (!u.host.empty() && u.host != "localhost") path = "//" + u.host + path;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Debug::LogWarning("WebRequest: cannot open file " + path);
        NetAccess::Finish(r, WebResult::ConnectionError, "Cannot open file: " + path);
        return;
    }
    auto& body = NetAccess::Body(r);
    body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        NetAccess::Finish(r, WebResult::ConnectionError, "Cannot read file: " + path);
        return;
    }
    NetAccess::Finish(r, WebResult::Success);
}

// Copies the body out of the reply, so a stored reply can serve again. A Hang reply changes
// nothing, which leaves the request on the active list for later polls.
void FinishFake(WebRequest& r, const FakeWeb::Reply& reply) {
    switch (reply.kind) {
        case FakeWeb::Reply::Kind::Bytes:
        case FakeWeb::Reply::Kind::HttpError:
            NetAccess::Body(r) = reply.body;
            FinishHttp(r, reply.code);
            NoteNetworkOutcome(false);
            break;
        case FakeWeb::Reply::Kind::NetworkError:
            NetAccess::Finish(r, WebResult::ConnectionError, reply.error);
            NoteNetworkOutcome(true);
            break;
        case FakeWeb::Reply::Kind::Hang:
            break;
    }
}

// Hands libcurl raw pointers to the request and its body. The request must therefore stay at its
// address and alive until DetachEasy; the active list holds it, and its destructor detaches as
// well.
void StartCurl(WebRequest& r) {
    CURL* easy = curl_easy_init();
    NetAccess::Easy(r) = easy;
    curl_easy_setopt(easy, CURLOPT_URL, r.url().c_str());
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    // Keeps libcurl from using signals for its time-outs.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, kNoProxy);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &NetAccess::Body(r));
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, TransferProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &r);
    // libcurl leaves progress reports off by default, and TransferProgress would not be called
    // without this.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    // PumpCurl uses this pointer to get from a finished handle back to its request.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &r);
    if (r.timeout > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(r.timeout));
    curl_multi_add_handle(Multi(), easy);
}

void PumpCurl() {
    if (!multi) return;
    int running = 0;
    // Does the work that is ready now and returns without waiting for the network. Completed
    // transfers are then drained from the message queue, since several can end in one call.
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        WebRequest* r = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &r);
        // The result and status must be read before DetachEasy, because removing the handle
        // invalidates the message and cleanup frees the handle.
        CURLcode code = msg->data.result;
        long status = 0;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &status);
        DetachEasy(*r);
        if (code == CURLE_OK) {
            FinishHttp(*r, status);
            // Any completed HTTP exchange counts as reachable, even a 404 or 500.
            NoteNetworkOutcome(false);
        } else {
            // The status can be non-zero here: a transfer that breaks off after the headers may
            // show 200 together with ConnectionError.
            NetAccess::Code(*r) = status;
            NetAccess::Finish(*r, WebResult::ConnectionError, curl_easy_strerror(code));
            NoteNetworkOutcome(true);
        }
    }
}

bool SchemeAccepted(const Uri& u) {
    return u.scheme == "http" || u.scheme == "https" || u.scheme == "file";
}

}  // namespace

// [SECTION] WebRequest

bool WebRequestAsyncOperation::isDone() const {
    return request_ && request_->isDone();
}
float WebRequestAsyncOperation::progress() const {
    return request_ ? request_->downloadProgress() : 0.0f;
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(url)));
}

WebRequest::~WebRequest() {
    DetachEasy(*this);
}

// shared_from_this needs a shared_ptr owner, which Get supplies.
WebRequestAsyncOperation WebRequest::SendWebRequest() {
    auto self = shared_from_this();
    if (sent_ || disposed_) {
        Debug::LogError("WebRequest: " + url_ + " was already sent or disposed");
        return WebRequestAsyncOperation(self);
    }
    // Set before the address is checked, so a refused request can't be sent again either.
    sent_ = true;
    Uri u = Uri::Parse(url_);
    if (!u.valid || !SchemeAccepted(u)) {
        std::string why = u.valid ? "Unsupported protocol \"" + u.scheme + "\"" : "Malformed address";
        Debug::LogError("WebRequest: " + why + " in " + url_ + " (only http, https and file are accepted)");
        // A refused request never joins the active list, so it is done on return without a poll
        // and leaves reachability unchanged.
        NetAccess::Finish(*this, WebResult::ConnectionError, why);
        return WebRequestAsyncOperation(self);
    }
    State& s = S();
    if (u.scheme == "file") {
        via_ = Via::File;
    } else if (s.fake) {
        via_ = Via::Fake;
        // Counted at sending, under the address as given, whether or not a reply is scripted.
        ++s.fakeCounts[url_];
        ++s.fakeTotal;
    } else {
        via_ = Via::Curl;
        StartCurl(*this);
    }
    // This copy keeps the request alive when the caller drops its own. It is released by the poll
    // that finds the request done, or by a new run.
    s.active.push_back(self);
    return WebRequestAsyncOperation(self);
}

// Keeps the bytes received so far and leaves the request on the active list, where the next poll
// removes it.
void WebRequest::Abort() {
    if (!sent_ || done_) return;
    DetachEasy(*this);
    NetAccess::Finish(*this, WebResult::ConnectionError, "Request aborted");
}

void WebRequest::Dispose() {
    // The transfer must end before the body is cleared below, since libcurl holds a pointer to
    // that vector.
    if (sent_ && !done_) Abort();
    // An unsent request is finished too, so code waiting on isDone goes on; disposed_ then makes a
    // later send fail.
    if (!sent_) NetAccess::Finish(*this, WebResult::ConnectionError, "Request disposed");
    disposed_ = true;
    handler_.data_.clear();
    handler_.data_.shrink_to_fit();
}

// [SECTION] Net

void Net::Poll() {
    State& s = S();
    // Snapshot: finishing a request may run nothing, but a caller could send more from a hook later.
    std::vector<std::shared_ptr<WebRequest>> running = s.active;
    for (auto& p : running) {
        WebRequest& r = *p;
        // Requests that were aborted, disposed or completed by hand since the last poll are still
        // listed, and their results must not be overwritten.
        if (r.isDone()) continue;
        if (NetAccess::Via(r) == Via::File) {
            FinishFile(r);
        } else if (NetAccess::Via(r) == Via::Fake) {
            auto it = s.fakeReplies.find(r.url());
            if (it == s.fakeReplies.end()) {
                Debug::LogWarning("FakeWeb: no reply scripted for " + r.url());
                NetAccess::Finish(r, WebResult::ConnectionError, "No fake reply for " + r.url());
            } else {
                FinishFake(r, it->second);
            }
        }
    }
    // Runs before the clean-up below, so curl requests that end in this poll are released in the
    // same poll.
    PumpCurl();
    std::erase_if(s.active, [](const std::shared_ptr<WebRequest>& p) { return p->isDone(); });
}

// Skips requests that are done but still listed until the next poll.
int Net::Active() {
    State& s = S();
    return static_cast<int>(
        std::count_if(s.active.begin(), s.active.end(), [](auto& p) { return !p->isDone(); }));
}

bool Net::IsReachable() {
    State& s = S();
    // The fake's flag can only turn the answer to false. Setting it back to true doesn't clear a
    // failed last attempt.
    if (s.fake && !s.fakeReachable) return false;
    return !s.lastAttemptFailed;
}

namespace {
// Taking 0 bytes of a non-empty chunk makes libcurl stop with CURLE_WRITE_ERROR, which Probe
// accepts as an answer.
size_t StopAtBody(char*, size_t, size_t, void*) {
    return 0;
}  // a response arrived: no need for the body
}  // namespace

// Uses its own easy handle, so requests on the multi handle don't advance while it blocks. The
// call is counted even when the address is refused, but a refusal leaves reachability unchanged.
// Redirects aren't followed, so a 302 is itself an answer.
bool Net::Probe(const std::string& url, int timeoutSeconds) {
    State& s = S();
    ++s.probeCount;
    Uri u = Uri::Parse(url);
    if (!u.valid || (u.scheme != "http" && u.scheme != "https")) {
        Debug::LogError("Net::Probe: only http and https addresses can be probed: " + url);
        return false;
    }
    if (timeoutSeconds <= 0) {
        Debug::LogWarning("Net::Probe: time-out must be positive; using 3 s");
        timeoutSeconds = 3;
    }
    if (s.fake) {
        auto it = s.fakeProbes.find(url);
        // An answer scripted for this address wins over the general flag, and it updates
        // reachability as a real probe would.
        bool answer = it != s.fakeProbes.end() ? it->second : s.fakeReachable;
        NoteNetworkOutcome(!answer);
        return answer;
    }
    CURL* easy = curl_easy_init();
    struct curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, kNoProxy);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, StopAtBody);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(timeoutSeconds));
    CURLcode code = curl_easy_perform(easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // libcurl doesn't copy the header list, so it must live until the transfer is over.
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    // An empty response ends with CURLE_OK, and one with a body ends with CURLE_WRITE_ERROR. A
    // time-out after the headers has a status but another code, so it counts as no answer.
    bool answered = status > 0 && (code == CURLE_OK || code == CURLE_WRITE_ERROR);
    NoteNetworkOutcome(!answered);
    return answered;
}

int Net::ProbeCount() {
    return S().probeCount;
}
// Affects later sends and probes; a request already sent keeps the transport it started with.
void Net::UseFake(bool on) {
    S().fake = on;
}
bool Net::UsingFake() {
    return S().fake;
}

// [SECTION] FakeWeb

FakeWeb::Reply FakeWeb::Bytes(std::string_view body) {
    return Bytes(std::vector<uint8_t>(body.begin(), body.end()));
}

FakeWeb::Reply FakeWeb::Bytes(std::vector<uint8_t> body) {
    Reply r;
    r.body = std::move(body);
    return r;
}

FakeWeb::Reply FakeWeb::HttpError(long code, std::string_view body) {
    Reply r;
    r.kind = Reply::Kind::HttpError;
    // FinishHttp would treat a code below 400 as success, so HttpError(200) becomes a 500.
    r.code = code < 400 ? 500 : code;
    if (code < 400) Debug::LogWarning("FakeWeb::HttpError: code below 400; using 500");
    r.body.assign(body.begin(), body.end());
    return r;
}

FakeWeb::Reply FakeWeb::NetworkError(std::string text) {
    Reply r;
    r.kind = Reply::Kind::NetworkError;
    r.code = 0;
    // An empty text is replaced so that a failed request still has a reason in error().
    r.error = text.empty() ? "Cannot connect to destination host" : std::move(text);
    return r;
}

// Scripting another reply with Set lets the next poll finish a request that hangs.
FakeWeb::Reply FakeWeb::Hang() {
    Reply r;
    r.kind = Reply::Kind::Hang;
    r.code = 0;
    return r;
}

void FakeWeb::Set(const std::string& url, Reply reply) {
    S().fakeReplies[url] = std::move(reply);
}

int FakeWeb::Complete(const std::string& url, Reply reply) {
    State& s = S();
    // The reply is also stored, so requests sent to this address later get it at their next poll.
    // With two running now, both finish and the result is 2.
    s.fakeReplies[url] = reply;
    int finished = 0;
    for (auto& p : std::vector<std::shared_ptr<WebRequest>>(s.active)) {
        if (p->isDone() || NetAccess::Via(*p) != Via::Fake || p->url() != url) continue;
        FinishFake(*p, reply);
        // A Hang reply leaves the request running, so it isn't counted.
        if (p->isDone()) ++finished;
    }
    return finished;
}

void FakeWeb::SetProgress(const std::string& url, float fraction) {
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    for (auto& p : S().active)
        if (!p->isDone() && NetAccess::Via(*p) == Via::Fake && p->url() == url)
            NetAccess::Progress(*p) = fraction;
}

void FakeWeb::SetReachable(bool reachable) {
    S().fakeReachable = reachable;
}
void FakeWeb::SetProbe(const std::string& url, bool answer) {
    S().fakeProbes[url] = answer;
}

int FakeWeb::RequestCount(const std::string& url) {
    auto& counts = S().fakeCounts;
    // find is used because operator[] would add an entry for an address that was only asked about.
    auto it = counts.find(url);
    return it == counts.end() ? 0 : it->second;
}

int FakeWeb::TotalRequests() {
    return S().fakeTotal;
}

}  // namespace engine
