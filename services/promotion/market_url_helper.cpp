/*
 * Sends the player out of the app, either to a store page built from an app identifier or to a
 * full address whose scheme is checked first. The store button takes the first way, while GoToURL
 * passes its own address to the platform after the base class has handled the click.
 */
#include "services/promotion/market_url_helper.h"

#include <cctype>
#include <string>
#include <string_view>

#include "engine/debug/debug.h"
#include "engine/platform/platform.h"

namespace {

bool IsAbsoluteWithScheme(const std::string& url, std::string_view scheme) {
    if (url.size() <= scheme.size() + 3) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (static_cast<char>(std::tolower(static_cast<unsigned char>(url[i]))) != scheme[i]) return false;
    return url.compare(scheme.size(), 3, "://") == 0;
}

}  // namespace

void MarketURLHelper::OpenMarketUrl(const std::string& marketUrl, PromotionType type) {
    (void)type;
    engine::Application::OpenURL(MarketUrl(marketUrl));
}

bool MarketURLHelper::OpenOutsideUrl(const std::string& url, const std::string& who) {
    if (url.empty()) {
        engine::Debug::LogWarning("Error::" + who + ":: an empty address; nothing opened");
        return false;
    }
    for (const char* scheme : {"http", "https", "market"})
        if (IsAbsoluteWithScheme(url, scheme)) return engine::Application::OpenURL(url);
    engine::Debug::LogWarning("Error::" + who + ":: refused the address \"" + url + "\"");
    return false;
}

void GoToMarketUrl::Start() {
    if (promoId.googleMarketId.empty()) gameObject()->SetActive(false);
}

void GoToMarketUrl::OnClickHandle() {
    MarketURLHelper::OpenMarketUrl(promoId.googleMarketId, type);
}

void GoToURL::OnClickHandle() {
    CustomButton::OnClickHandle();
    engine::Application::OpenURL(url);
}
