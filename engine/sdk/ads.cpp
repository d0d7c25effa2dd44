// The ads stand-in: interstitials and banner views that fill or fail per ad-unit id after a delay of
// unscaled time, as ads.json in the data folder (or a test) says. Every answer and event reaches the app
// through the main-thread queue, as a real SDK's callbacks would. A request is served only under a
// child-directed configuration with maximum content rating G; anything else is refused and fails.
//
// ads.json: {"default": {"fill": true, "delay": 0.5},
//            "units": {"<id>": {"fill": false, "delay": 1.0, "error": "No fill"}},
//            "canShow": true}
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/run.h"
#include "engine/core/world.h"
#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "engine/sdk/ads_internal.h"
#include "engine/sdk/push_internal.h"
#include "engine/sdk/sdk.h"
#include "engine/storage/storage.h"
#include "engine/time/time.h"

namespace engine::sdk {

using nlohmann::json;

namespace {

constexpr const char* kAdsFile = "/ads.json";
constexpr float kDefaultDelay = 0.5f;
constexpr int kErrorInvalidRequest = 1;
constexpr int kErrorNoFill = 3;
constexpr const char* kNoFill = "No fill";
constexpr const char* kEmptyId = "Invalid request: the ad-unit id is empty";
constexpr const char* kRefused =
    "Request refused: ads must be tagged for child-directed treatment with maximum ad content rating G";

// The defaults apply field by field, so {"fill": false} alone means a failure after 0.5 s with the
// text "No fill".
struct UnitAnswer {
    bool fill = true;
    float delay = kDefaultDelay;
    std::string error;  // the failure text; "No fill" when empty
};

// One load waiting for its answer. The entry's position shifts as others finish, so seq identifies
// it; record is an index because requests may reallocate as it grows. A non-empty interstitialDone
// marks an interstitial, an empty one a banner.
struct Pending {
    uint64_t seq = 0;
    size_t record = 0;  // index into requests
    double due = 0;     // unscaled seconds
    InterstitialAd::LoadCallback interstitialDone;
    uint64_t bannerId = 0;  // 0 for interstitials
};

// What ads.json said, parsed again only when its bytes change.
struct FileSettings {
    bool read = false;
    std::vector<uint8_t> bytes;
    // Left empty when the file gives no default, so that AnswerFor can tell this from a stated
    // one.
    std::optional<UnitAnswer> def;
    std::map<std::string, UnitAnswer> units;
    std::optional<bool> canShow;
};

// All state of one run sits here so that a new run can clear it with one assignment. showing
// shares ownership, which keeps the ad alive on screen even if the app drops its pointer; banners
// owns nothing and relies on the view's constructor and destructor to stay in step.
struct AdsState {
    RequestConfiguration config;
    bool initialized = false;
    int initializeCount = 0;
    FileSettings file;
    std::optional<UnitAnswer> scriptedDefault;
    std::map<std::string, UnitAnswer> scriptedUnits;
    std::optional<bool> scriptedCanShow;
    bool hold = false;
    uint64_t nextSeq = 1;
    std::vector<Pending> pending;
    std::vector<AdRequestRecord> requests;
    std::shared_ptr<InterstitialAd> showing;
    bool answerShowAtOnce = false;
    std::map<uint64_t, BannerView*> banners;  // live views by id
};

AdsState& S() {
    static AdsState s;
    return s;
}

// Banner ids never repeat in a process, so a view left from an earlier run cannot touch a new one.
uint64_t g_nextBannerId = 1;

// The bool exists only so that its initialiser registers the reset hook during static
// initialisation.
const bool g_reset = [] {
    OnNewRun([] {
        auto banners = std::move(S().banners);
        S() = AdsState{};
        S().banners = std::move(banners);  // views still alive unregister themselves
    });
    return true;
}();

double Now() {
    return World::current ? World::current->unscaledTime : 0.0;
}

// An interstitial's answer: through the main-thread queue, or inside the call when a test asks so.
void Answer(std::function<void()> action) {
    if (S().answerShowAtOnce)
        action();
    else
        MainThread::Enqueue(std::move(action));
}

std::string DataFile() {
    const std::string& dir = Paths::PersistentDataPath();
    // An empty folder gives an empty path, which ReadSettings skips; otherwise it would look for
    // /ads.json at the file system root.
    return dir.empty() ? std::string() : dir + kAdsFile;
}

// One answer object ({"fill", "delay", "error"}); bad fields are logged and keep their defaults.
UnitAnswer ParseAnswer(const json& j, const std::string& where) {
    UnitAnswer a;
    if (!j.is_object()) {
        Debug::LogWarning("Ads: ads.json " + where + " is not an object; using fill after 0.5 s");
        return a;
    }
    if (auto it = j.find("fill"); it != j.end()) {
        if (it->is_boolean())
            a.fill = it->get<bool>();
        else
            Debug::LogWarning("Ads: ads.json " + where + ".fill is not a bool; using true");
    }
    if (auto it = j.find("delay"); it != j.end()) {
        // The type is tested first because get<double>() throws on a value that isn't a number. A
        // value out of range isn't clamped: 7200 gives 0.5, not 3600.
        double d = it->is_number() ? it->get<double>() : -1.0;
        if (it->is_number() && std::isfinite(d) && d >= 0 && d <= 3600)
            a.delay = static_cast<float>(d);
        else
            Debug::LogWarning("Ads: ads.json " + where +
                              ".delay is not a number of seconds (0..3600); using 0.5");
    }
    if (auto it = j.find("error"); it != j.end()) {
        if (it->is_string())
            a.error = it->get<std::string>();
        else
            Debug::LogWarning("Ads: ads.json " + where + ".error is not a string; using \"No fill\"");
    }
    return a;
}

void ParseFile(FileSettings& f) {
    // Cleared before parsing, so a malformed or deleted file can't leave the previous settings in
    // force.
    f.def.reset();
    f.units.clear();
    f.canShow.reset();
    if (f.bytes.empty()) return;
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // ends in the warning below.
    json doc = json::parse(f.bytes.begin(), f.bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) {
        Debug::LogWarning("Ads: ads.json is not a JSON object; every unit fills after 0.5 s");
        return;
    }
    if (auto it = doc.find("default"); it != doc.end()) f.def = ParseAnswer(*it, "default");
    if (auto it = doc.find("units"); it != doc.end()) {
        if (it->is_object()) {
            // A unit's entry takes nothing from "default". With {"default": {"delay": 2}, "units":
            // {"a": {"fill": false}}}, unit a fails after 0.5 s, not 2. An entry that isn't an
            // object still counts as one, and fills.
            for (auto& [id, answer] : it->items()) f.units[id] = ParseAnswer(answer, "units." + id);
        } else {
            Debug::LogWarning("Ads: ads.json units is not an object; ignored");
        }
    }
    if (auto it = doc.find("canShow"); it != doc.end()) {
        if (it->is_boolean())
            f.canShow = it->get<bool>();
        else
            Debug::LogWarning("Ads: ads.json canShow is not a bool; using true");
    }
}

const FileSettings& ReadSettings() {
    FileSettings& f = S().file;
    std::vector<uint8_t> bytes;
    const std::string path = DataFile();
    if (!path.empty() && File::Exists(path) && !File::ReadAllBytes(path, bytes))
        Debug::LogWarning("Ads: could not read ads.json; using the defaults");
    // The file is read on each call, so an edit takes effect during the run, while the comparison
    // keeps parse warnings to one set per change of content.
    if (f.read && bytes == f.bytes) return f;
    f.read = true;
    f.bytes = std::move(bytes);
    ParseFile(f);
    return f;
}

// The most specific answer wins, and a scripted one beats the file at the same level: scripted
// unit, file unit, scripted default, file default, built-in. So if the file says unit a fails,
// SetDefault(true, 0) doesn't change a; SetUnit does.
UnitAnswer AnswerFor(const std::string& adUnitId) {
    AdsState& s = S();
    if (auto it = s.scriptedUnits.find(adUnitId); it != s.scriptedUnits.end()) return it->second;
    const FileSettings& f = ReadSettings();
    if (auto it = f.units.find(adUnitId); it != f.units.end()) return it->second;
    if (s.scriptedDefault) return *s.scriptedDefault;
    if (f.def) return *f.def;
    return {};
}

bool CanShowSetting() {
    if (S().scriptedCanShow) return *S().scriptedCanShow;
    return ReadSettings().canShow.value_or(true);
}

// Both conditions must hold, and the rating is matched exactly: "PG" or a lower-case "g" is
// refused.
bool Servable(const RequestConfiguration& c) {
    return c.tagForChildDirectedTreatment == true && c.maxAdContentRating == "G";
}

// A failure answered on the next frame, to an interstitial's callback or to banner `bannerId`.
void FailSoon(const InterstitialAd::LoadCallback& done, uint64_t bannerId, AdError err) {
    if (done) {
        MainThread::Enqueue([done, err] { done(nullptr, err); });
        return;
    }
    // Captures the id and looks the view up when the action runs, because the view may be deleted
    // while the action waits in the queue.
    MainThread::Enqueue([bannerId, err] {
        auto it = S().banners.find(bannerId);
        if (it != S().banners.end() && !it->second->Destroyed()) it->second->OnBannerAdLoadFailed.Invoke(err);
    });
}

// Records the request; a refused one fails on the next frame, a servable one waits for its answer.
void StartLoad(const char* kind, const std::string& adUnitId, const AdRequest& request,
               InterstitialAd::LoadCallback done, uint64_t bannerId) {
    AdsState& s = S();
    AdRequestRecord rec;
    rec.kind = kind;
    rec.adUnitId = adUnitId;
    // The configuration is copied at request time, so a later SetRequestConfiguration changes
    // neither this record nor the decision to refuse.
    rec.childDirected = s.config.tagForChildDirectedTreatment;
    rec.maxAdContentRating = s.config.maxAdContentRating;
    rec.extras = request.extras;
    rec.refused = !Servable(s.config);
    // Recorded before the checks, so refused requests and those with an empty id show up in
    // Requests() too. The refusal is tested first and wins when both apply.
    s.requests.push_back(rec);
    if (rec.refused) {
        Debug::LogWarning(std::string("Ads: refused the ") + kind + " request for \"" + adUnitId +
                          "\": " + kRefused);
        FailSoon(done, bannerId, AdError{kErrorInvalidRequest, kRefused});
        return;
    }
    if (adUnitId.empty()) {
        // As the real SDK: an empty id is an invalid request, answered without a network round.
        Debug::LogWarning(std::string("Ads: the ") + kind + " request has no ad-unit id");
        FailSoon(done, bannerId, AdError{kErrorInvalidRequest, kEmptyId});
        return;
    }
    Pending p;
    p.seq = s.nextSeq++;
    p.record = s.requests.size() - 1;
    // The delay is fixed here, but Poll asks for the fill again when the load falls due. A
    // settings change in between can turn a fill into a failure without moving the time.
    p.due = Now() + AnswerFor(adUnitId).delay;
    p.interstitialDone = std::move(done);
    p.bannerId = bannerId;
    s.pending.push_back(std::move(p));
}

}  // namespace

void Poll() {
    detail::PollPush();
    AdsState& s = S();
    // Due times keep passing while loads are held, so after release the overdue ones are answered
    // by the next Poll.
    if (s.hold || s.pending.empty()) return;
    // A small slack so that a delay of whole frames answers on the frame it names.
    const double now = Now() + 1e-6;
    // Sequence numbers are gathered first because FinishLoad erases from pending. With 4, 5 and 6
    // waiting and 4 and 6 due, finishing 4 moves 6 from index 2 to index 1, so each is searched
    // for again.
    std::vector<uint64_t> due;
    for (const Pending& p : s.pending)
        if (p.due <= now) due.push_back(p.seq);
    for (uint64_t seq : due) {
        auto it =
            std::find_if(s.pending.begin(), s.pending.end(), [&](const Pending& p) { return p.seq == seq; });
        if (it == s.pending.end()) continue;
        const bool fill = AnswerFor(s.requests[it->record].adUnitId).fill;
        AdsFake::FinishLoad(static_cast<size_t>(it - s.pending.begin()), fill);
    }
}

// [SECTION] Ads

void Ads::SetRequestConfiguration(const RequestConfiguration& config) {
    S().config = config;
}

const RequestConfiguration& Ads::GetRequestConfiguration() {
    return S().config;
}

void Ads::Initialize(std::function<void()> onComplete) {
    // Initialized() stays false until the queue reaches this action. The flag is set before
    // onComplete, which can therefore rely on it, and repeated calls each add to the count.
    MainThread::Enqueue([onComplete = std::move(onComplete)] {
        S().initialized = true;
        ++S().initializeCount;
        if (onComplete) onComplete();
    });
}

bool Ads::Initialized() {
    return S().initialized;
}

void Ads::OpenAdInspector(std::function<void(std::optional<AdError>)> closed) {
    std::optional<AdError> error;
    // Decided at the call, not at delivery: opening the inspector while the first Initialize still
    // waits in the queue reports the error.
    if (!S().initialized) error = AdError{0, "The ad inspector needs the ads SDK to be initialised"};
    Debug::Log(error ? "Ads: ad inspector could not open" : "Ads: ad inspector opened and closed");
    MainThread::Enqueue([closed = std::move(closed), error] {
        if (closed) closed(error);
    });
}

AdSize AdSize::CurrentOrientationAnchoredAdaptive(int width) {
    AdSize size;
    size.width = width == FullWidth ? Screen::width() : std::max(1, width);
    // As the real adaptive size: about an eighth of the screen's height, within 50..90.
    size.height = std::clamp(Screen::height() / 8, 50, 90);
    return size;
}

// [SECTION] InterstitialAd

void InterstitialAd::Load(const std::string& adUnitId, const AdRequest& request, LoadCallback done) {
    // An empty callback must not get through, because FailSoon and FinishLoad read it as the mark
    // of a banner and would look for a view with id 0.
    if (!done) done = [](std::shared_ptr<InterstitialAd>, std::optional<AdError>) {};
    StartLoad("interstitial", adUnitId, request, std::move(done), 0);
}

// Says nothing about another ad being on screen; Show tests that separately.
bool InterstitialAd::CanShowAd() const {
    return !destroyed_ && !shown_ && CanShowSetting();
}

void InterstitialAd::Show() {
    if (destroyed_) {
        Debug::LogWarning("Ads: Show on a destroyed interstitial (" + adUnitId_ + ") ignored");
        return;
    }
    // Keeps the ad alive until the queued events have run. The ad must already be owned by a
    // shared_ptr, as FinishLoad's make_shared ensures, or this throws.
    auto self = shared_from_this();
    std::string why;
    if (S().showing)
        why = "Another interstitial is on screen";
    else if (!CanShowAd())
        why = shown_ ? "The interstitial was already shown" : "The interstitial is not ready to be shown";
    if (!why.empty()) {
        // shown_ is still unset if the ad was merely blocked, so the app may call Show again
        // later.
        Answer([self, err = AdError{0, why}] {
            if (!self->Destroyed()) self->OnAdFullScreenContentFailed.Invoke(err);
        });
        return;
    }
    // Set before Answer, which may run the handlers inside this call; they then already see the ad
    // as shown and on screen.
    shown_ = true;
    S().showing = self;
    detail::ShowInterstitialPanel(adUnitId_);
    Answer([self] {
        if (!self->Destroyed()) self->OnAdFullScreenContentOpened.Invoke();
        // Asked again because the opened handler may have destroyed the ad.
        if (!self->Destroyed()) self->OnAdImpressionRecorded.Invoke();
    });
}

void InterstitialAd::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    if (S().showing.get() == this) {
        // This may release the last reference and delete the object, so no member is used after
        // it. No closed event follows a Destroy.
        S().showing.reset();
        detail::RemoveInterstitialPanel();
    }
}

// [SECTION] BannerView

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(position), id_(g_nextBannerId++) {
    // Lets queued answers find the view by id. Ids start at 1, which leaves 0 free for
    // interstitials.
    S().banners[id_] = this;
}

BannerView::~BannerView() {
    // A load still pending isn't cancelled here; its answer finds no view under this id and is
    // dropped.
    S().banners.erase(id_);
    detail::RemoveBannerStrip(id_);
}

void BannerView::LoadAd(const AdRequest& request) {
    if (destroyed_) {
        Debug::LogWarning("Ads: LoadAd on a destroyed banner view (" + adUnitId_ + ") ignored");
        return;
    }
    StartLoad("banner", adUnitId_, request, {}, id_);
}

void BannerView::Show() {
    visible_ = true;
    // FinishLoad updates the strip again after a fill, so a view shown before its ad arrives is
    // brought up to date then.
    detail::UpdateBannerStrip(id_, adUnitId_, size_, position_, Visible());
}

void BannerView::Hide() {
    visible_ = false;
    detail::UpdateBannerStrip(id_, adUnitId_, size_, position_, false);
}

void BannerView::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    // Matches by id, so interstitials, which carry 0, stay in the queue. The request records
    // remain.
    std::erase_if(S().pending, [this](const Pending& p) { return p.bannerId == id_; });
    detail::RemoveBannerStrip(id_);
}

// [SECTION] AdsFake

void AdsFake::SetUnit(const std::string& adUnitId, bool fill, float delay) {
    // A negative delay becomes 0, which makes the load due at the next Poll. The empty error text
    // means a failure reports "No fill".
    S().scriptedUnits[adUnitId] = UnitAnswer{fill, std::max(0.0f, delay), {}};
}

void AdsFake::SetDefault(bool fill, float delay) {
    S().scriptedDefault = UnitAnswer{fill, std::max(0.0f, delay), {}};
}

void AdsFake::HoldLoads(bool hold) {
    S().hold = hold;
}

std::vector<AdRequestRecord> AdsFake::PendingLoads() {
    std::vector<AdRequestRecord> out;
    // In the order of pending, so a position in this list is the index FinishLoad takes. Finishing
    // one moves those after it down by one.
    for (const Pending& p : S().pending) out.push_back(S().requests[p.record]);
    return out;
}

// Shared by Poll and by tests. The caller's fill decides the outcome, while the settings supply
// just the error text: with "error": "Timeout" for the unit, FinishLoad(0, false) reports code 3
// and "Timeout".
void AdsFake::FinishLoad(size_t index, bool fill) {
    AdsState& s = S();
    if (index >= s.pending.size()) {
        Debug::LogWarning("AdsFake::FinishLoad: no pending load at " + std::to_string(index));
        return;
    }
    // Moved out before the erase, which would otherwise destroy the callback. rec may be held by
    // reference because nothing below adds to requests.
    Pending p = std::move(s.pending[index]);
    s.pending.erase(s.pending.begin() + static_cast<std::ptrdiff_t>(index));
    AdRequestRecord& rec = s.requests[p.record];
    rec.served = fill;
    UnitAnswer answer = AnswerFor(rec.adUnitId);
    AdError err{kErrorNoFill, answer.error.empty() ? kNoFill : answer.error};

    if (p.interstitialDone) {
        std::shared_ptr<InterstitialAd> ad = fill ? std::make_shared<InterstitialAd>(rec.adUnitId) : nullptr;
        MainThread::Enqueue([done = std::move(p.interstitialDone), ad, fill, err] {
            if (fill)
                done(ad, std::nullopt);
            else
                done(nullptr, err);
        });
        return;
    }
    const uint64_t id = p.bannerId;
    MainThread::Enqueue([id, fill, err] {
        // The view may have gone meanwhile; then nobody hears the answer. After the event the handler
        // may have deleted the view, so nothing touches it afterwards.
        auto it = S().banners.find(id);
        if (it == S().banners.end() || it->second->destroyed_) return;
        BannerView* view = it->second;
        if (fill) {
            // Set before Visible() is asked and before the handler runs, so both see the view as
            // loaded.
            view->loaded_ = true;
            detail::UpdateBannerStrip(view->id_, view->adUnitId_, view->size_, view->position_,
                                      view->Visible());
            view->OnBannerAdLoaded.Invoke();
        } else {
            view->OnBannerAdLoadFailed.Invoke(err);
        }
    });
}

void AdsFake::SetCanShow(bool canShow) {
    S().scriptedCanShow = canShow;
}

void AdsFake::AnswerShowAtOnce(bool on) {
    S().answerShowAtOnce = on;
}

std::shared_ptr<InterstitialAd> AdsFake::Showing() {
    return S().showing;
}

void AdsFake::CloseShowing() {
    // The move empties showing first, so the closed handler may show another ad at once, even when
    // answers run inside the call.
    std::shared_ptr<InterstitialAd> ad = std::move(S().showing);
    if (!ad) {
        Debug::LogWarning("AdsFake::CloseShowing: no interstitial on screen");
        return;
    }
    detail::RemoveInterstitialPanel();
    Answer([ad] {
        if (!ad->destroyed_) ad->OnAdFullScreenContentClosed.Invoke();
    });
}

void AdsFake::FailShowing(const std::string& error) {
    // shown_ stays set, so an ad that fails this way can't be shown again.
    std::shared_ptr<InterstitialAd> ad = std::move(S().showing);
    if (!ad) {
        Debug::LogWarning("AdsFake::FailShowing: no interstitial on screen");
        return;
    }
    detail::RemoveInterstitialPanel();
    Answer([ad, err = AdError{0, error}] {
        if (!ad->destroyed_) ad->OnAdFullScreenContentFailed.Invoke(err);
    });
}

int AdsFake::VisibleBanners() {
    int n = 0;
    for (auto& [id, view] : S().banners)
        if (view->Visible()) ++n;
    return n;
}

const std::vector<AdRequestRecord>& AdsFake::Requests() {
    // Refers to the live list: a later load may reallocate it and a new run empties it, so copy
    // what must last.
    return S().requests;
}

int AdsFake::InitializeCount() {
    return S().initializeCount;
}

}  // namespace engine::sdk
