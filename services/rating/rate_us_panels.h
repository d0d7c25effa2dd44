#pragma once
// The rating flow's panels: the rating question itself, the feedback mail, and the love panel with
// rating and the maker's pages.
#include <string>
#include <string_view>

#include "engine/core/run.h"
#include "engine/ui/ui.h"
#include "framework/popups/slide_popup.h"
#include "services/build_settings.h"

class RateUsPanel : public SlidePopup {
  public:
    static inline engine::RunValue<engine::Ref<RateUsPanel>> Instance{};
    void Awake() override;
    /// Opens like a plain popup, whatever is passed (no close action, no manager).
    void Open(std::function<void()> onClosedAction, IPanelManager* manager = nullptr) override;
    // Each restarts the rate-us stopwatch, logs its answer and closes the panel.
    void OnRateUs();
    void OnLater();
    void OnDecline();
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;
};

class MailUsPanel : public SlidePopup {
  public:
    static inline engine::RunValue<engine::Ref<MailUsPanel>> Instance{};
    /// The feedback text.
    engine::Ref<engine::InputField> field;
    std::string supportMail = TESSEL_SUPPORT_MAIL;

    void Awake() override;
    /// An empty text is refused (the panel stays); else "feedback_mail", the mail, the outcome, close.
    void OnSendMail();
    void OnLater();
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

    /// "<product> Ver: <version> (<store>)".
    static std::string Subject();
    /// Query escaping with every blank as "%20".
    static std::string MyEscapeURL(std::string_view text);
    /// "mailto:" + address + "?subject=" + escaped subject + "&body=" + escaped text.
    static std::string MailAddress(const std::string& address, const std::string& text);
};

class LovePanel : public SlidePopup {
  public:
    static inline engine::RunValue<engine::Ref<LovePanel>> Instance{};
    std::string socialUrl = TESSEL_SOCIAL_URL;
    std::string videoUrl = TESSEL_VIDEO_URL;
    std::string webSiteUrl = TESSEL_WEB_SITE_URL;

    void Awake() override;
    // Each plays the click, does its part and closes the panel.
    void OnRateUsBtnClick();
    void OnLikeUsBtnClick();
    void OnWatchUsBtnClick();
    void OnVisitUsBtnClick();
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;
};
