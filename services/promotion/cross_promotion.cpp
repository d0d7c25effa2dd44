/*
 * Runs the prompt from pick to close. startDelayCrossPromt draws one index into the launcher's
 * link and picture lists, and setImage fetches the picture, opens the popup and makes it visible.
 * Each answer logs its event and ends in DiaLogClose, which frees the menu, restarts the
 * launcher's stopwatch and closes. Visibility and tap blocking change together in SetBlocking, so
 * the popup can be active and still unseen.
 */
#include "services/promotion/cross_promotion.h"

#include <memory>
#include <string>

#include "engine/debug/debug.h"
#include "engine/net/net.h"
#include "engine/time/random.h"
#include "framework/helpers/message_table.h"
#include "framework/startup/app_constants.h"
#include "framework/startup/local_storage.h"
#include "framework/startup/startup.h"
#include "services/analytics/analytics_script.h"
#include "services/build_settings.h"
#include "services/promotion/market_url_helper.h"

CrossPromotion::CrossPromotion() : promoURL(TESSEL_CROSS_PROMO_URL), thumbURL(TESSEL_CROSS_PROMO_THUMB_URL) {}

void CrossPromotion::Awake() {
    // A later prompt returns before it touches Instance or runs the base's Awake, so the first one
    // stays the one others reach.
    if (CrossPromotion* first = Instance->Get(); first && first != this) {
        engine::Destroy(this);
        return;
    }
    *Instance = this;
    SlidePopup::Awake();
}

void CrossPromotion::Start() {
    if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(true);
    if (auto* image = GetComponent<engine::Image>()) image->SetEnabled(true);
    // Comes last: the child and image are now active, but the group is transparent and lets taps
    // through until a picture request ends.
    SetBlocking(false);
}

engine::Routine CrossPromotion::startDelayCrossPromt() {
    co_await engine::Seconds{0};
    MainSceneLauncher* launcher = MainSceneLauncher::instance();
    // Without a connection or a list the link falls back to the constant and the prompt stays
    // hidden. The stopwatch is not restarted on this path.
    if (!PimInternet::CheckInternet() || launcher->promoURL.empty()) {
        promoURL = AppConstants::PROMO_URL;
        SetBlocking(false);
        co_return;
    }
    // The upper bound is exclusive: with 3 links i is 0, 1 or 2. The same i picks link and
    // picture, so both belong to one app.
    const int i = engine::Random::Range(0, static_cast<int>(launcher->promoURL.size()));
    engine::Debug::Log("========>> " + std::to_string(i));
    promoURL = launcher->promoURL[static_cast<size_t>(i)];
    // A picture list shorter than the link list gives an empty address instead of a read past its
    // end.
    thumbURL = static_cast<size_t>(i) < launcher->thumbURL.size() ? launcher->thumbURL[static_cast<size_t>(i)]
                                                                  : std::string();
    engine::Debug::Log("======== i ========> " + promoURL + "<---->" + thumbURL);
    StartCoroutine(setImage(thumbURL), "setImage");
}

engine::Routine CrossPromotion::setImage(std::string url) {
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(url);
    request->timeout = IMAGE_TIMEOUT;
    request->SendWebRequest();
    // The lambda holds a raw pointer; the shared_ptr in this coroutine's frame keeps the request
    // alive during the wait.
    engine::Until done{[r = request.get()] { return r->isDone(); }};
    co_await done;
    // A failed picture still shows the prompt, with whatever the request produced.
    texture = engine::DecodeImage(request->downloadHandler().data(), "CrossPromotion");
    if (!texture)
        engine::Debug::LogWarning("Error::CrossPromotion::setImage:: no picture from " + url + " " +
                                  request->error());
    // Assigned even when null, so the picture of an earlier prompt does not stand beside the new
    // link.
    if (engine::RawImage* image = PromoThumbImage.Get()) image->texture = texture;
    Open({}, nullptr);
    SetBlocking(true);
}

void CrossPromotion::OpenPromoURL() {
    norv::analytics::AnalyticsScript::LogEvent("external_events", "selected", "cross_promo_promt_yes");
    MarketURLHelper::OpenOutsideUrl(promoURL, "CrossPromotion");
    DiaLogClose();
}

void CrossPromotion::NotNowPromoURL() {
    norv::analytics::AnalyticsScript::LogEvent("external_events", "selected", "cross_promo_promt_no");
    DiaLogClose();
}

void CrossPromotion::LaterPromoURL() {
    norv::analytics::AnalyticsScript::LogEvent("external_events", "selected", "cross_promo_promt_later");
    DiaLogClose();
}

void CrossPromotion::Open(std::function<void()> /*onClosedAction*/, IPanelManager* /*manager*/) {
    SlidePopup::Open({}, nullptr);
}

void CrossPromotion::DiaLogClose() {
    SetBlocking(false);
    // Restarted at the answer, not when the prompt appears, so the time a prompt stays open does
    // not count towards the next one.
    MainSceneLauncher::instance()->CrossPromoTimer.StartTimer();
    Close();
    engine::Debug::Log("***************** Cross promt DiaLogClose ---------->>>> ");
}

void CrossPromotion::SetBlocking(bool on) {
    if (auto* image = GetComponent<engine::Image>()) image->raycastTarget = on;
    if (auto* group = GetComponent<engine::CanvasGroup>()) {
        group->alpha = on ? 1.0f : 0.0f;
        group->blocksRaycasts = on;
    }
}

bool CrossPromotion::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<CrossPromotion> table{
        {"OpenPromoURL", &CrossPromotion::OpenPromoURL},
        {"NotNowPromoURL", &CrossPromotion::NotNowPromoURL},
        {"LaterPromoURL", &CrossPromotion::LaterPromoURL},
    };
    // A name the table does not know goes on to the base popup.
    return table.Dispatch(*this, name, arg) || SlidePopup::HandleMessage(name, arg);
}
