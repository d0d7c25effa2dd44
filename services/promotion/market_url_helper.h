#pragma once
// Store links: the store page of an app by its identifier, the guarded opener of addresses that come
// from outside (push messages, the catalogue, the cross-promotion prompt), the two store buttons, and
// the records of the house promotions.
#include <string>
#include <vector>

#include "engine/render/render.h"
#include "framework/buttons/button_bases.h"

/// Where a store page is opened from; not used by the opener.
enum class PromotionType { MoreApps = 0, Promo = 1, RoundPromo = 2, None = 3 };

class MarketURLHelper {
  public:
    /// The store page address of an app identifier.
    static std::string MarketUrl(const std::string& marketUrl) { return "market://details?id=" + marketUrl; }
    /// Opens MarketUrl(marketUrl); `type` is ignored.
    static void OpenMarketUrl(const std::string& marketUrl, PromotionType type = PromotionType::None);
    /// Opens `url` only when it is an absolute http, https or market address; anything else is logged
    /// (naming `who`) and ignored, an empty address opens nothing. True when opened.
    static bool OpenOutsideUrl(const std::string& url, const std::string& who);
};

// [SECTION] Promotion records (set on scene objects)

struct PromoID {
    std::string googleMarketId, amazonMarketId, iosMarketId;  ///< only the first is used
    const std::string& GetUrl() const { return googleMarketId; }
};

struct PromoInfo {
    PromoID promoId;
    std::vector<engine::SpritePtr> images;
};

struct Promo {
    std::string marketID, iosMarketID;  ///< only marketID is used
    engine::SpritePtr icon;
    engine::TexturePtr image;
};

struct RoundPromoInfo {
    std::string marketId;
    engine::SpritePtr iconSprite;
    std::vector<engine::SpritePtr> splashImage;
};

// [SECTION] Store buttons

/// Opens an app's store page; hidden from the start when it names no app.
class GoToMarketUrl : public CustomButton {
  public:
    PromotionType type = PromotionType::None;
    PromoID promoId;
    void Start() override;
    /// No click sound.
    void OnClickHandle() override;
};

/// Opens a web address after the click sound.
class GoToURL : public CustomButton {
  public:
    std::string url;
    void OnClickHandle() override;
};
