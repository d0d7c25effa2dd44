#pragma once
// Web requests on one libcurl multi handle, advanced by Net::Poll() once per frame (FramePhase::WebPolls)
// on the main thread; no threads. "file://" addresses go through the same path and finish on the next
// poll. Only http, https and file are accepted. A fake transport stands in for http/https in tests.
// Also: the reachability flag, the blocking probe, and URI helpers.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// [SECTION] Requests

enum class WebResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

/// The received body. Owned by its request; empty after Dispose.
class DownloadHandler {
  public:
    /// The body as text (bytes as they came, no decoding).
    std::string text() const { return std::string(data_.begin(), data_.end()); }
    /// The body as bytes.
    const std::vector<uint8_t>& data() const { return data_; }

  private:
    friend class WebRequest;
    friend struct NetAccess;
    std::vector<uint8_t> data_;
};

class WebRequest;

/// What SendWebRequest returns: a view of the request's progress. Shares ownership of the request.
class WebRequestAsyncOperation {
  public:
    bool isDone() const;
    /// Download progress, 0..1.
    float progress() const;
    const std::shared_ptr<WebRequest>& webRequest() const { return request_; }

  private:
    friend class WebRequest;
    explicit WebRequestAsyncOperation(std::shared_ptr<WebRequest> r) : request_(std::move(r)) {}
    std::shared_ptr<WebRequest> request_;
};

/// One GET. Create with Get, start with SendWebRequest, wait in a routine with
/// `co_await Until{[r] { return r->isDone(); }}` with `r` the raw pointer of a shared_ptr the routine keeps
/// (g++ 12 destroys a co_await temporary twice, so the lambda must capture nothing that owns).
/// Net keeps a running request alive until it ends.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
  public:
    /// A GET of `url` (http, https or file), not yet sent.
    static std::shared_ptr<WebRequest> Get(std::string url);

    /// Starts the request. A refused address (bad scheme, unparsable) is done at once with
    /// ConnectionError and a logged reason. A second call logs and changes nothing.
    WebRequestAsyncOperation SendWebRequest();
    /// Stops a running request: done, ConnectionError, error "Request aborted". No effect once done.
    void Abort();
    /// Aborts when running and frees the body and transfer. The request stays done.
    void Dispose();

    const std::string& url() const { return url_; }
    bool isDone() const { return done_; }
    /// 0..1; 1 once done with Success, stays at what it reached on failure. 0 while the size is unknown.
    float downloadProgress() const { return progress_; }
    WebResult result() const { return result_; }
    /// Empty on success; the reason otherwise ("HTTP/1.1 404 Not Found", curl's text, "Request aborted").
    const std::string& error() const { return error_; }
    /// HTTP status; 0 for file addresses and when no response arrived.
    long responseCode() const { return responseCode_; }
    const DownloadHandler& downloadHandler() const { return handler_; }
    /// Bytes received so far.
    uint64_t downloadedBytes() const { return handler_.data_.size(); }

    /// Total time-out in seconds for the transfer; 0 means none. Set before sending.
    int timeout = 0;

    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    ~WebRequest();

  private:
    friend struct NetAccess;
    explicit WebRequest(std::string url) : url_(std::move(url)) {}
    std::string url_;
    bool sent_ = false;
    bool done_ = false;
    bool disposed_ = false;
    float progress_ = 0;
    WebResult result_ = WebResult::InProgress;
    std::string error_;
    long responseCode_ = 0;
    DownloadHandler handler_;
    void* easy_ = nullptr;  // CURL* while on the multi handle
    enum class Via { None, Curl, File, Fake } via_ = Via::None;
};

// [SECTION] The facility

class Net {
  public:
    /// Advances every running request: finishes file and fake ones, pumps libcurl. Call once per frame
    /// in FramePhase::WebPolls.
    static void Poll();
    /// Number of requests still running.
    static int Active();

    /// False when the fake says offline, or when the last network attempt (request or probe, not file)
    /// failed with a connection error; a later success sets it back to true. True at the start of a run.
    static bool IsReachable();

    /// Blocking GET that keeps no body and asks caches not to answer: true when any HTTP response
    /// arrived within `timeoutSeconds` (whatever its status), false on any failure or non-http(s) address.
    static bool Probe(const std::string& url, int timeoutSeconds = 3);
    /// Probe calls in this run.
    static int ProbeCount();

    /// Routes http/https through FakeWeb instead of libcurl (file:// stays real). Off at each new run.
    static void UseFake(bool on);
    static bool UsingFake();
};

/// The scripted transport for tests. Addresses match the text given to WebRequest::Get exactly.
/// Everything here resets at each new run.
class FakeWeb {
  public:
    struct Reply {
        enum class Kind { Bytes, HttpError, NetworkError, Hang } kind = Kind::Bytes;
        std::vector<uint8_t> body;
        long code = 200;
        std::string error;
    };
    /// A 200 response with this body.
    static Reply Bytes(std::string_view body);
    static Reply Bytes(std::vector<uint8_t> body);
    /// An HTTP error response (ProtocolError) with an optional body.
    static Reply HttpError(long code, std::string_view body = {});
    /// No response (ConnectionError with `text`); marks the network unreachable.
    static Reply NetworkError(std::string text);
    /// Never finishes by itself; see Complete and SetProgress.
    static Reply Hang();

    /// Scripts the answer for `url`; read when a poll finishes the request. An unscripted address
    /// fails with ConnectionError and a warning.
    static void Set(const std::string& url, Reply reply);
    /// Scripts `reply` for `url` and finishes its running requests now. Returns how many finished.
    static int Complete(const std::string& url, Reply reply);
    /// Reports `fraction` (0..1) as the progress of running requests to `url`.
    static void SetProgress(const std::string& url, float fraction);

    /// Whether the fake network is reachable (default true); also the probe's default answer.
    static void SetReachable(bool reachable);
    /// Scripts the probe's answer for `url` (else it answers the reachable flag).
    static void SetProbe(const std::string& url, bool answer);

    /// Requests sent to `url` through the fake in this run.
    static int RequestCount(const std::string& url);
    /// All requests sent through the fake in this run.
    static int TotalRequests();
};

// [SECTION] URI helpers

/// A parsed absolute address: scheme://[userinfo@]host[:port]/path?query#fragment. Pieces stay escaped.
struct Uri {
    bool valid = false;
    std::string scheme;  ///< lower case, without ":"
    std::string host;    ///< lower case; empty for "file:///..."
    int port = -1;       ///< -1 when not given
    std::string path;    ///< starts with "/" (an empty path reads as "/")
    std::string query;   ///< without the "?"; empty when none
    std::string fragment;

    /// Parses `text`; invalid (logged) when there is no scheme or no "//" authority.
    static Uri Parse(std::string_view text);
    /// Canonical text: lower-case scheme and host, default port dropped, path at least "/", characters
    /// outside the URI set (blanks, non-ASCII bytes) percent-escaped. Empty when invalid.
    std::string AbsoluteUri() const;
    /// The text after the path's last "/", or the last "name/" when the path ends with "/".
    std::string LastSegment() const;
    /// Decodes %XX sequences (UTF-8 bytes as they are); "+" and malformed escapes stay.
    static std::string Unescape(std::string_view text);
};

/// Escapes a query value: UTF-8 bytes other than A-Z a-z 0-9 - _ . ~ become %XX (upper-case hex), a
/// blank becomes "+", then every "+" becomes "%20" (a literal "+" was already "%2B").
std::string EscapeQueryValue(std::string_view text);

}  // namespace engine
