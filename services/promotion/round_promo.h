#pragma once
// The round house promotion on the menu bar (RoundPromoPanel rotates its icon, RoundPromo is its
// gated popup) and the more-apps panel with the link to the maker's developer page.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "engine/core/run.h"
#include "engine/ui/ui.h"
#include "framework/popups/slide_popup.h"
#include "services/promotion/market_url_helper.h"

class RoundPromoPanel : public engine::Component {
  public:
    static inline engine::RunValue<engine::Ref<RoundPromoPanel>> Instance{};

    engine::Ref<engine::Image> roundPromoImage;
    engine::Ref<engine::Image> mainImage;
    std::vector<RoundPromoInfo> allPromoData;
    RoundPromoInfo chosenPromo;
    int currentElement = 0;
    std::string marketUrl;
    engine::Ref<engine::Animator> anim;

    void Awake() override { *Instance = this; }
    /// The first entry, then a new icon at once and every PROMO_DELAY seconds.
    void Start() override;
    void ChangeThePromoData();
    /// marketUrl and a random splash picture of the chosen entry.
    void ShowPromo();
    /// The parental gate; nothing when it passes.
    void OnClickHandle();
};

class RoundPromo : public SlidePopup {
  public:
    static inline engine::RunValue<engine::Ref<RoundPromo>> Instance{};

    engine::Ref<engine::Image> image;
    std::string url;
    PromoInfo chosenPromo;

    void Awake() override;
    /// A random picture and the store id, then the parental gate; opens when it passes.
    void Open(std::function<void()> onClosedAction, IPanelManager* manager = nullptr) override;
    void OnClickHandle();
    /// The next picture of chosenPromo after the one shown, the first after the last.
    void ScrollPromo();

    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;
};

class MoreAppsPanel : public SlidePopup {
  public:
    static inline engine::RunValue<engine::Ref<MoreAppsPanel>> Instance{};

    void Awake() override;
    /// Opens with no close action, then the more-apps voice line.
    void Open(std::function<void()> onClosedAction, IPanelManager* manager = nullptr) override;
    /// The maker's developer page in the store.
    void OpenMoreAppsMarket();

    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;
};
