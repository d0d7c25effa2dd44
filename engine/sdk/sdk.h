#pragma once
// Local stand-ins for the platform's cloud-settings, analytics, crash-report, ads and push SDKs. They
// behave as the real ones do towards the app (answers arrive on a later frame, through the main-thread
// queue), read their inputs from the data folder and keep what they are told there, so the app runs
// whole and offline by default. Tests script every answer through the *Fake classes; all state resets
// at each new run.
//
//   data folder file          who reads / writes it
//   remote-settings.json      Cloud: the server's answer (top-level keys) and the engine's own settings
//                             (its "engine" object); absent = offline
//   remote-settings.cache     Cloud: the last server answer, for a later offline start (origin cached)
//   analytics.jsonl           Analytics and Crash: one JSON object per line, appended (a link or
//                             anything but a regular file is left alone for the run)
//   ads.json                  Ads: fill or fail per ad-unit id, delays
//   push/*.json               Messaging: arriving messages, delivered once each in name order while a
//                             message handler is subscribed, then renamed *.json.delivered (a malformed
//                             one is set aside as *.json.bad)
//
// Waiting from a routine: name the operation and the wait (g++ 12 mishandles temporaries in a co_await
// operand):  auto op = Cloud::Initialize("production"); engine::Until u{[p = op.get()] { return p->done; }};
//            co_await u;
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/events.h"

namespace engine::sdk {

/// The outcome of an asynchronous SDK call; `done` turns true on a later frame, on the main thread.
struct AsyncResult {
    bool done = false;
    bool ok = false;
    std::string error;  ///< set when !ok
};
using AsyncOp = std::shared_ptr<AsyncResult>;

/// Advances the stand-ins' timed answers (ad fills after their delay). The frame loop calls it once per
/// frame in the web-polls phase.
void Poll();

// [SECTION] Cloud services and remote settings

enum class ConfigOrigin { Default, Cached, Remote };

struct UserAttributes {
    bool expansionFlag = false;
};
struct AppAttributes {
    int level = 0;
    int score = 0;
    std::string appVersion;
};

struct ConfigResponse {
    ConfigOrigin requestOrigin = ConfigOrigin::Default;
};

class Cloud {
  public:
    /// Initialises the services for an environment name ("production").
    static AsyncOp Initialize(const std::string& environmentName);
    static bool IsSignedIn();
    static AsyncOp SignInAnonymously();

    /// Raised on the main thread, a later frame after FetchConfigs.
    static StaticEvent<const ConfigResponse&>& FetchCompleted();
    static void SetEnvironmentID(const std::string& id);
    static const std::string& EnvironmentID();
    /// Starts a fetch. The answer: remote-settings.json when it exists and holds a JSON object (origin
    /// Remote; it is then cached), else the cached answer (Cached), else nothing (Default). Throws
    /// std::runtime_error when a test said so (CloudFake::ThrowOnFetch).
    static void FetchConfigs(const UserAttributes& user, const AppAttributes& app);

    /// Typed reads of the last fetch's values; the default when the key is absent or of another type.
    static std::string GetString(const std::string& key, const std::string& def = {});
    static float GetFloat(const std::string& key, float def = 0.0f);
    static int GetInt(const std::string& key, int def = 0);
    static bool GetBool(const std::string& key, bool def = false);
};

/// The engine's own remote settings: the "engine" object of remote-settings.json, read when asked.
class EngineRemoteSettings {
  public:
    static std::string GetString(const std::string& key, const std::string& def = {});
    static float GetFloat(const std::string& key, float def = 0.0f);
    static int GetInt(const std::string& key, int def = 0);
    static bool GetBool(const std::string& key, bool def = false);
};

class CloudFake {
  public:
    /// The next Initialize / SignInAnonymously fails with this text (empty = succeed).
    static void FailInitialize(const std::string& error);
    static void FailSignIn(const std::string& error);
    static void ThrowOnFetch(bool on);
    static int FetchCount();
    /// The attributes sent with the last fetch.
    static const UserAttributes& LastUserAttributes();
    static const AppAttributes& LastAppAttributes();
};

// [SECTION] Analytics and crash reports

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableOther
};
const char* ToString(DependencyStatus status);

/// What the stand-ins were told, in order. Also appended to analytics.jsonl as
/// {"kind": ..., "name": ..., "param": ..., "value": ...} (absent fields left out; an integer value is
/// written as a JSON number).
struct AnalyticsRecord {
    std::string kind;   ///< "event", "user_property", "crash_log", "crash_key"
    std::string name;   ///< event name, property name or key; empty for crash_log
    std::string param;  ///< event parameter name; empty otherwise
    std::string value;  ///< the value as text (the log line for crash_log)
    bool intValue = false;
};

class Analytics {
  public:
    static constexpr const char* kEventScreenView = "screen_view";
    /// Answers on a later frame, on the main thread (Available unless scripted).
    static void CheckAndFixDependencies(std::function<void(DependencyStatus)> done);
    static void LogEvent(const std::string& name, const std::string& param, const std::string& value);
    static void LogEvent(const std::string& name, const std::string& param, int64_t value);
    static void SetUserProperty(const std::string& name, const std::string& value);
};

class Crash {
  public:
    static void Log(const std::string& line);
    static void SetCustomKey(const std::string& key, const std::string& value);
};

class AnalyticsFake {
  public:
    /// The status the next dependency checks answer; std::nullopt = they never answer.
    static void SetDependencyStatus(std::optional<DependencyStatus> status);
    /// Sends throw std::runtime_error while on (as an SDK error would).
    static void ThrowOnSend(bool on);
    static const std::vector<AnalyticsRecord>& Records();
    /// Records of one kind (and name, when given).
    static std::vector<AnalyticsRecord> Find(const std::string& kind, const std::string& name = {});
    static void Clear();
};

// [SECTION] Ads

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct AdError {
    int code = 0;
    std::string message;
    std::string ToString() const { return message; }
};

struct RequestConfiguration {
    std::optional<bool> tagForChildDirectedTreatment;
    std::string maxAdContentRating;  ///< "G", "PG", "T", "MA"; empty = unset
};

struct AdRequest {
    std::map<std::string, std::string> extras;
};

struct AdSize {
    static constexpr int FullWidth = -1;
    int width = 320;
    int height = 50;
    /// The anchored adaptive size for the current orientation; FullWidth = the screen's width.
    static AdSize CurrentOrientationAnchoredAdaptive(int width);
};

class Ads {
  public:
    static void SetRequestConfiguration(const RequestConfiguration& config);
    static const RequestConfiguration& GetRequestConfiguration();
    /// Completes on a later frame.
    static void Initialize(std::function<void()> onComplete);
    static bool Initialized();
    /// Opens the ad inspector; the callback runs when it closes (with an error when it could not open).
    static void OpenAdInspector(std::function<void(std::optional<AdError>)> closed);
};

/// A full-screen ad. Loaded through Load; events are raised on the main thread.
class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
  public:
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
    /// Answers on the main thread after the unit's delay: an ad, or an error (no fill, refused request).
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback done);

    const std::string& AdUnitId() const { return adUnitId_; }
    bool CanShowAd() const;
    /// Puts the ad on screen (a full-screen panel with a close button); opened and impression follow.
    void Show();
    void Destroy();
    bool Destroyed() const { return destroyed_; }

    Event<> OnAdImpressionRecorded;
    Event<> OnAdFullScreenContentOpened;
    Event<> OnAdFullScreenContentClosed;
    Event<const AdError&> OnAdFullScreenContentFailed;

    explicit InterstitialAd(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}

  private:
    friend class AdsFake;
    std::string adUnitId_;
    bool destroyed_ = false;
    bool shown_ = false;
};

/// A banner view: created hidden or shown per Show/Hide; loading is separate.
class BannerView {
  public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();

    const std::string& AdUnitId() const { return adUnitId_; }
    bool Visible() const { return visible_ && loaded_ && !destroyed_; }
    bool Loaded() const { return loaded_; }
    bool Destroyed() const { return destroyed_; }

    Event<> OnBannerAdLoaded;
    Event<const AdError&> OnBannerAdLoadFailed;

  private:
    friend class AdsFake;
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    bool visible_ = true;
    bool loaded_ = false;
    bool destroyed_ = false;
    uint64_t id_ = 0;
};

/// One load request as the stand-in saw it.
struct AdRequestRecord {
    std::string kind;  ///< "interstitial" or "banner"
    std::string adUnitId;
    std::optional<bool> childDirected;  ///< the configuration's tag at the time of the request
    std::string maxAdContentRating;
    std::map<std::string, std::string> extras;
    bool served = false;   ///< false when refused (not child-directed or rating not G) or still pending
    bool refused = false;  ///< refused for a missing child-directed tag or rating G
};

class AdsFake {
  public:
    /// How a unit answers: fill or fail after `delay` seconds of unscaled time. Overrides ads.json.
    static void SetUnit(const std::string& adUnitId, bool fill, float delay = 0.5f);
    /// The answer for units nobody scripted (ads.json's "default", else fill after 0.5 s).
    static void SetDefault(bool fill, float delay = 0.5f);
    /// While held, loads wait until FinishLoad (in any order, so a test can send a stale answer).
    static void HoldLoads(bool hold);
    /// Held or delayed loads not yet answered, oldest first.
    static std::vector<AdRequestRecord> PendingLoads();
    /// Answers the pending load at `index` (of PendingLoads) now, filling or failing it.
    static void FinishLoad(size_t index, bool fill);
    /// Whether a loaded interstitial can be shown (default true).
    static void SetCanShow(bool canShow);
    /// While on, an interstitial's show answers (opened, failed to open) and the closes and failures
    /// below are raised inside the call, as an SDK answering on the calling thread does; off (the
    /// default), they come through the main-thread queue.
    static void AnswerShowAtOnce(bool on);
    /// The interstitial on screen, or null.
    static std::shared_ptr<InterstitialAd> Showing();
    /// The child closes the interstitial on screen (as its close button does).
    static void CloseShowing();
    /// The interstitial on screen fails to open (as a real one may, after Show).
    static void FailShowing(const std::string& error);
    /// Banners currently visible to the child.
    static int VisibleBanners();
    static const std::vector<AdRequestRecord>& Requests();
    /// Whether the initialisation completed.
    static int InitializeCount();
};

// [SECTION] Push messages

struct PushNotification {
    std::string title;
    std::string body;
};

/// One arriving message. `data` keeps the order of the sender's map.
struct PushMessage {
    std::optional<PushNotification> notification;
    std::string from;
    std::string link;  ///< empty when the message has none
    std::vector<std::pair<std::string, std::string>> data;
};

struct MessageReceivedEventArgs {
    PushMessage message;
};
struct TokenReceivedEventArgs {
    std::string token;
};

/// The outcome of a token request; `token` is set once `done` and `ok`.
struct TokenResult : AsyncResult {
    std::string token;
};
using TokenOp = std::shared_ptr<TokenResult>;

class Messaging {
  public:
    /// Raised on the main thread, for each message of push/ once a handler is subscribed.
    static StaticEvent<const MessageReceivedEventArgs&>& MessageReceived();
    /// Raised on the main thread when a token request completes.
    static StaticEvent<const TokenReceivedEventArgs&>& TokenReceived();
    /// Completes on a later frame (fails when a test said so).
    static AsyncOp SubscribeAsync(const std::string& topic);
    /// Completes on a later frame with the device token, and raises TokenReceived (unless it fails).
    static TokenOp GetTokenAsync();
};

class PushFake {
  public:
    /// The next token request fails with this text (empty = succeed).
    static void FailToken(const std::string& error);
    /// The token the stand-in hands out ("tessel-push-token" unless set).
    static void SetToken(const std::string& token);
    /// Delivers `message` through the main-thread queue, as a message from push/ would be.
    static void Send(const PushMessage& message);
    /// Topics subscribed in this run, in order.
    static const std::vector<std::string>& Topics();
    static int TokenRequests();
};

}  // namespace engine::sdk
