#include "services/promotion/local_promo.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/run.h"
#include "engine/debug/debug.h"
#include "engine/time/random.h"
#include "framework/helpers/message_table.h"
#include "framework/main_menu/main_app_input.h"
#include "framework/singletons/instance.h"
#include "framework/startup/app_constants.h"
#include "framework/startup/user_input.h"

// [SECTION] ShowPromo

ShowPromo::ShowPromo(engine::Button* button, engine::RawImage* image, Promo promo, PromoParental* parental,
                     std::function<void()> complete)
    : promo_(std::move(promo)), parental_(parental), complete_(std::move(complete)) {
    if (button) {
        button->onClick.RemoveAllListeners();
        // The poster's button may outlive this binding: it reaches it only through its owner's sp.
        button->onClick.AddListener([marketId = promo_.marketID, done = complete_] {
            MarketURLHelper::OpenMarketUrl(marketId, PromotionType::None);
            if (done) done();
        });
    }
    if (image) image->texture = promo_.image;
}

void ShowPromo::ClickButton() {
    MarketURLHelper::OpenMarketUrl(promo_.marketID, PromotionType::None);
    if (complete_) complete_();
}

// [SECTION] LocalPromo

namespace {

// The house poster draws from a stream of its own, seeded from the run's seed: the menu it sits in
// changes nothing that the run's source deals, so seeded runs replay as they did without it.
engine::SystemRandom& PromoRandom() {
    constexpr uint32_t kStream = 0x10CA1;
    static engine::RunValue<std::optional<engine::SystemRandom>> random;
    if (!*random) *random = engine::SystemRandom::ForRun(kStream);
    return **random;
}

}  // namespace

void LocalPromo::Initialize() {
    if (engine::GameObject* p = poster.Get()) p->SetActive(false);
    if (!promo.empty()) currentPromo = PromoRandom().Next(static_cast<int>(promo.size()));
    // The icon shows the promotion a tap opens from the start, not only after the first rotation.
    if (engine::Image* icon = promoIcon.Get(); icon && currentPromo >= 0)
        icon->sprite = promo[static_cast<size_t>(currentPromo)].icon;
    InvokeRepeating("UpdateRoundPromo", AppConstants::PROMO_DELAY, AppConstants::PROMO_DELAY,
                    [this] { UpdateRoundPromo(); });
}

void LocalPromo::UpdateRoundPromo() {
    if (promo.empty()) return;
    const int count = static_cast<int>(promo.size());
    currentPromo = (PromoRandom().Next(count) + 1) % count;
    if (engine::Image* icon = promoIcon.Get()) icon->sprite = promo[static_cast<size_t>(currentPromo)].icon;
}

void LocalPromo::ClickIcon() {
    if (Show())
        if (engine::GameObject* p = poster.Get()) p->SetActive(true);
}

bool LocalPromo::Show() {
    try {
        if (currentPromo < 0 || currentPromo >= static_cast<int>(promo.size()))
            throw std::out_of_range("no current promotion");
        engine::Ref<LocalPromo> self(this);
        sp = std::make_shared<ShowPromo>(promoButton.Get(), promoPanel.Get(),
                                         promo[static_cast<size_t>(currentPromo)], parental.Get(), [self] {
                                             if (LocalPromo* l = self.Get()) l->Hide();
                                         });
        if (Assets::NorvAds::ShowAds* banner = ads.Get()) banner->Hide();
        // One entry while the poster is open: a second open replaces the first.
        if (auto* input = dynamic_cast<MainAppInput*>(InstanceOf<UserInput>())) {
            if (backToken_) input->RemoveBack(backToken_);
            backToken_ = input->AddBack([self] {
                if (LocalPromo* l = self.Get()) {
                    l->backToken_ = 0;
                    l->Hide();
                }
            });
        }
        return true;
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Error::LocalPromo::Show:: ") + e.what());
        return false;
    }
}

void LocalPromo::Hide() {
    if (engine::GameObject* p = poster.Get()) p->SetActive(false);
    sp.reset();
    if (backToken_) {
        // Closed another way: the back press must not be spent on a closed poster.
        if (auto* input = dynamic_cast<MainAppInput*>(InstanceOf<UserInput>())) input->RemoveBack(backToken_);
        backToken_ = 0;
    }
    if (Assets::NorvAds::ShowAds* banner = ads.Get()) banner->Show();
}

void LocalPromo::ParentalClick() {
    if (sp) {
        std::shared_ptr<ShowPromo> keep = sp;  // Hide forgets sp
        keep->ClickButton();
    }
}

void LocalPromo::Set() {
    if (engine::Image* icon = promoIcon.Get()) {
        icon->gameObject()->SetActive(true);
        if (currentPromo >= 0 && currentPromo < static_cast<int>(promo.size()))
            icon->sprite = promo[static_cast<size_t>(currentPromo)].icon;
    }
}

void LocalPromo::DisablePromo() {
    CancelInvoke("UpdateRoundPromo");
    if (engine::Image* icon = promoIcon.Get()) icon->gameObject()->SetActive(false);
}

bool LocalPromo::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<LocalPromo> table{
        {"ClickIcon", &LocalPromo::ClickIcon},
        {"ParentalClick", &LocalPromo::ParentalClick},
        {"PromoComplete", &LocalPromo::PromoComplete},
    };
    return table.Dispatch(*this, name, arg);
}
