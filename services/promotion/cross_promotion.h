#pragma once
// The cross-promotion prompt the main menu raises when its stopwatch says: the picture of a random app
// of the catalogue with yes, no and later. The prompt shows, and blocks the menu, only once its
// picture request has ended (at most IMAGE_TIMEOUT seconds); until then the menu stays usable.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/core.h"
#include "engine/core/run.h"
#include "engine/render/render.h"
#include "engine/time/routine.h"
#include "engine/ui/ui.h"
#include "framework/popups/slide_popup.h"

class CrossPromotion : public SlidePopup {
  public:
    /// The first prompt to wake; a later one removes its own component.
    static inline engine::RunValue<engine::Ref<CrossPromotion>> Instance{};
    /// Seconds the picture request may take.
    static constexpr int IMAGE_TIMEOUT = 10;

    engine::Ref<engine::RawImage> PromoThumbImage;
    /// What yes opens and the picture's address; replaced by every prompt.
    std::string promoURL;
    std::string thumbURL;
    /// The last downloaded picture.
    engine::TexturePtr texture;

    CrossPromotion();
    void Awake() override;
    /// Activates the first child and the popup's own image.
    void Start() override;
    /// The prompt: a random app of the cross-promotion lists, shown once its picture arrived; nothing
    /// without a connection or an empty list.
    engine::Routine startDelayCrossPromt();
    /// Yes: event, opens promoURL (an outside address), closes.
    void OpenPromoURL();
    /// No and later: event, closes.
    void NotNowPromoURL();
    void LaterPromoURL();
    /// A plain popup: both arguments are ignored.
    void Open(std::function<void()> onClosedAction, IPanelManager* manager = nullptr) override;

    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  private:
    engine::Routine setImage(std::string url);
    void DiaLogClose();
    /// The popup catches taps (and hides the menu below) or lets them through.
    void SetBlocking(bool on);
};
