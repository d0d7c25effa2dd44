/*
 * Rotates a promotion icon on a timer and runs two sliding panels, one of which opens only once
 * the parental gate has passed. RoundPromo picks its picture and stores its store id before asking
 * the gate, and its button later opens that stored id, so Open has to come before a click. The
 * icon panel and the popup each hold their own chosen entry, and nothing here copies one to the
 * other.
 */
#include "services/promotion/round_promo.h"

#include <algorithm>
#include <string>

#include "engine/debug/debug.h"
#include "engine/platform/platform.h"
#include "engine/time/random.h"
#include "framework/audio/talker.h"
#include "framework/buttons/button_animator_handler.h"
#include "framework/helpers/message_table.h"
#include "framework/startup/app_constants.h"
#include "services/build_settings.h"

// [SECTION] RoundPromoPanel

void RoundPromoPanel::Start() {
    if (engine::Image* round = roundPromoImage.Get()) anim = round->GetComponent<engine::Animator>();
    // With no entries the timer is never started, so entries added later do not begin to rotate by
    // themselves.
    if (allPromoData.empty()) return;
    chosenPromo = allPromoData.front();
    InvokeRepeating("ChangeThePromoData", 0, AppConstants::PROMO_DELAY, [this] { ChangeThePromoData(); });
}

void RoundPromoPanel::ChangeThePromoData() {
    if (allPromoData.empty()) return;
    // The index outlives each call, so a list that has become shorter restarts from its first
    // entry.
    if (currentElement >= static_cast<int>(allPromoData.size())) currentElement = 0;
    chosenPromo = allPromoData[static_cast<size_t>(currentElement)];
    if (engine::Image* round = roundPromoImage.Get()) round->sprite = chosenPromo.iconSprite;
    // Points at the entry for the next tick: with three entries the index goes 0, 1, 2, 0.
    currentElement = (currentElement + 1) % static_cast<int>(allPromoData.size());
}

void RoundPromoPanel::ShowPromo() {
    marketUrl = chosenPromo.marketId;
    if (chosenPromo.splashImage.empty()) return;
    const int i = engine::Random::Range(0, static_cast<int>(chosenPromo.splashImage.size()));
    if (engine::Image* main = mainImage.Get()) main->sprite = chosenPromo.splashImage[static_cast<size_t>(i)];
}

void RoundPromoPanel::OnClickHandle() {
    if (ButtonAnimatorHandler* gate = ButtonAnimatorHandler::Live()) gate->OpenButtonHandler([](bool) {});
}

// [SECTION] RoundPromo

void RoundPromo::Awake() {
    *Instance = this;
    SlidePopup::Awake();
}

// Both arguments are ignored: the popup opens later, from the gate's answer, with no close action
// and no manager.
void RoundPromo::Open(std::function<void()> /*onClosedAction*/, IPanelManager* /*manager*/) {
    if (!chosenPromo.images.empty()) {
        const int i = engine::Random::Range(0, static_cast<int>(chosenPromo.images.size()));
        if (engine::Image* picture = image.Get())
            picture->sprite = chosenPromo.images[static_cast<size_t>(i)];
    }
    url = chosenPromo.promoId.googleMarketId;
    ButtonAnimatorHandler* gate = ButtonAnimatorHandler::Live();
    if (!gate) {
        engine::Debug::LogError("Error::RoundPromo::Open:: no parental gate");
        return;
    }
    // The gate may answer after this popup is gone, so the callback holds a Ref and checks it
    // instead of capturing this.
    engine::Ref<RoundPromo> self(this);
    gate->OpenButtonHandler([self](bool passed) {
        if (!passed) return;
        // Naming the base class skips the override; a plain Open would ask the gate again.
        if (RoundPromo* p = self.Get()) p->SlidePopup::Open({}, nullptr);
    });
}

void RoundPromo::OnClickHandle() {
    MarketURLHelper::OpenMarketUrl(url, PromotionType::RoundPromo);
}

void RoundPromo::ScrollPromo() {
    engine::Image* picture = image.Get();
    const auto& images = chosenPromo.images;
    if (!picture || images.empty()) return;
    const auto it = std::find(images.begin(), images.end(), picture->sprite);
    // The position is found from the sprite on display, so a picture from outside the list stays
    // as it is.
    if (it == images.end()) return;
    const auto next = std::next(it) == images.end() ? images.begin() : std::next(it);
    picture->sprite = *next;
}

bool RoundPromo::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    // Handled apart from the table because Open takes arguments, which a message does not supply
    // here.
    if (name == "Open") {  // the round button on the bar
        Open({}, nullptr);
        return true;
    }
    static const MessageTable<RoundPromo> table{
        {"OnClickHandle", &RoundPromo::OnClickHandle},
        {"ScrollPromo", &RoundPromo::ScrollPromo},
    };
    return table.Dispatch(*this, name, arg) || SlidePopup::HandleMessage(name, arg);
}

// [SECTION] MoreAppsPanel

void MoreAppsPanel::Awake() {
    *Instance = this;
    SlidePopup::Awake();
}

void MoreAppsPanel::Open(std::function<void()> /*onClosedAction*/, IPanelManager* manager) {
    SlidePopup::Open({}, manager);
    if (Talker* talker = Talker::Instance->Get()) talker->PlayMoreAppsAudio();
}

void MoreAppsPanel::OpenMoreAppsMarket() {
    engine::Application::OpenURL(TESSEL_DEVELOPER_PAGE_URL);
}

bool MoreAppsPanel::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<MoreAppsPanel> table{
        {"OpenMoreAppsMarket", &MoreAppsPanel::OpenMoreAppsMarket},
    };
    return table.Dispatch(*this, name, arg) || SlidePopup::HandleMessage(name, arg);
}
