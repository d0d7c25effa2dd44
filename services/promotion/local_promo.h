#pragma once
// House promotions built into the app: LocalPromo rotates the icons of its promotions and opens a
// poster of the current one; ShowPromo binds one promotion to the poster's button and picture.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/core.h"
#include "engine/ui/ui.h"
#include "services/ads/show_ads.h"
#include "services/promotion/market_url_helper.h"
#include "services/promotion/promo_parental.h"

class ShowPromo {
  public:
    /// The button's only action becomes ClickButton; the picture shows the promotion's image.
    ShowPromo(engine::Button* button, engine::RawImage* image, Promo promo, PromoParental* parental,
              std::function<void()> complete);
    /// The store page, then the completion.
    void ClickButton();

  private:
    Promo promo_;
    engine::Ref<PromoParental> parental_;  ///< kept, not used
    std::function<void()> complete_;
};

class LocalPromo : public engine::Component {
  public:
    engine::Ref<Assets::NorvAds::ShowAds> ads;
    engine::Ref<engine::GameObject> poster;
    engine::Ref<engine::RawImage> promoPanel;
    engine::Ref<engine::Image> promoIcon;
    engine::Ref<engine::Button> promoButton;
    engine::Ref<PromoParental> parental;
    std::vector<Promo> promo;
    int currentPromo = -1;
    std::shared_ptr<ShowPromo> sp;

    /// Initialize.
    void Awake() override { Initialize(); }
    /// Hides the poster, picks a promotion (from a random stream of its own), shows its icon and rotates
    /// every PROMO_DELAY seconds.
    virtual void Initialize();
    /// Opens the poster of the current promotion; false (nothing shown) when it cannot.
    virtual bool Show();
    /// Closes the poster (also what the back key does while it is open) and shows the banner again.
    virtual void Hide();
    void UpdateRoundPromo();
    void ClickIcon();
    /// The poster's gated button: store page, then Hide.
    void ParentalClick();
    void PromoComplete() { Hide(); }
    void Set();
    void DisablePromo();
    /// Back-stack entries of this promotion (at most one, while the poster is open).
    uint64_t backToken() const { return backToken_; }

    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  private:
    uint64_t backToken_ = 0;
};
