/*
 * Opens, closes and wires up the two kinds of message box through the virtual routines of
 * SlidePopup. The base Open starts PopupOpen and the base Close starts RunPopupDestroy; both kinds
 * route these to the shared routines in dialog_detail, so a closed box is destroyed instead of
 * parked off to the right. Button clicks lead into Close, where closing_ lets just the first call
 * through.
 */
#include "framework/popups/dialog_box.h"

#include "engine/core/core.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/singletons/instance.h"

namespace {
OtherAudioSources* Effects() {
    return InstanceOf<OtherAudioSources>();
}
}  // namespace

namespace dialog_detail {

engine::Routine OpenBox(SlidePopup& box) {
    if (OtherAudioSources* fx = Effects()) fx->PlayPlopIn();
    co_await engine::Seconds{0.2f};
    // The creator opens the box at scale zero, so it stays unseen until this step, 0.2 s after the
    // sound.
    box.transform()->SetLocalScale({1, 1, 1});
    if (engine::RectTransform* rt = box.rectTransform.Get()) {
        rt->SetOffsetMin({0, 0});
        rt->SetOffsetMax({0, 0});
    }
    box.AnimateBackground();
}

engine::Routine DestroyBox(SlidePopup& box) {
    co_await engine::Seconds{0.2f};
    if (OtherAudioSources* fx = Effects()) fx->PlayCloseButtonClick();
    engine::Destroy(box.gameObject());
}

}  // namespace dialog_detail

// DialogBox ---------------------------------------------------------------------------------------------

void DialogBox::Open(std::function<void()> /*onClosedAction*/, IPanelManager* /*manager*/) {
    // The wake-up step is empty, so record the rectangle here for the opening routine.
    rectTransform = dynamic_cast<engine::RectTransform*>(transform());
    SlidePopup::Open(nullptr, nullptr);
}

void DialogBox::Close() {
    if (closing_) return;
    closing_ = true;
    SlidePopup::Close();
}

engine::Routine DialogBox::PopupOpen() {
    return dialog_detail::OpenBox(*this);
}
engine::Routine DialogBox::RunPopupDestroy() {
    return dialog_detail::DestroyBox(*this);
}

void DialogBox::SetUpButton(engine::Button* button, ButtonClickType type, const std::string& text) {
    if (!button) return;
    button->gameObject()->SetActive(true);
    if (!text.empty())
        if (engine::Text* label = button->GetComponentInChildren<engine::Text>(true)) label->text = text;
    engine::Ref<DialogBox> self(this);
    // The listener holds a Ref and looks the box up at each click, so a click that comes after the
    // box is gone does nothing.
    button->onClick.AddListener([self, type] {
        DialogBox* box = self.Get();
        // One report per box: a second click, or any click once the close began, is ignored.
        if (!box || box->reported_ || box->closing_) return;
        box->reported_ = true;
        if (OtherAudioSources* fx = Effects()) {
            if (type == ButtonClickType::CLOSE)
                fx->PlayCloseButtonClick();
            else
                fx->PlayButtonClick();
        }
        box->Close();
        // Runs after Close, so the callback sees closing() as true. The box still exists here
        // because DestroyBox waits 0.2 s before it destroys the object.
        if (box->clickType) box->clickType(type);
    });
}

void DialogBox::SetUpCloseOnlyButton(engine::Button* button) {
    if (!button) return;
    button->gameObject()->SetActive(true);
    if (engine::Text* label = button->GetComponentInChildren<engine::Text>(true)) label->text = "OK";
    engine::Ref<DialogBox> self(this);
    // This click leaves reported_ and clickType alone; repeated clicks are stopped by closing_
    // inside Close.
    button->onClick.AddListener([self] {
        if (DialogBox* box = self.Get()) box->Close();
    });
}

void DialogBox::FitImage(const engine::SpritePtr& sprite) {
    engine::Image* img = image.Get();
    if (!img) return;
    img->sprite = sprite;
    // A null sprite, or a height that is zero, negative or NaN, leaves the size as it was and
    // avoids a bad division. Example: with maxHeight 450, a sprite of 800 by 600 gets the width
    // 450 * (800 / 600) = 600.
    if (!sprite || !(sprite->rect.height > 0)) return;
    if (engine::RectTransform* rt = img->rectTransform())
        rt->SetSizeDelta({maxHeight * (sprite->rect.width / sprite->rect.height), maxHeight});
}

// InfoBox -----------------------------------------------------------------------------------------------

void InfoBox::Open(std::function<void()> /*onClosedAction*/, IPanelManager* /*manager*/) {
    rectTransform = dynamic_cast<engine::RectTransform*>(transform());
    SlidePopup::Open(nullptr, nullptr);
}

void InfoBox::Close() {
    // The flag is set before the base Close runs, so a nested or repeated call cannot start a
    // second destruction routine.
    if (closing_) return;
    closing_ = true;
    SlidePopup::Close();
}

engine::Routine InfoBox::PopupOpen() {
    return dialog_detail::OpenBox(*this);
}
engine::Routine InfoBox::RunPopupDestroy() {
    return dialog_detail::DestroyBox(*this);
}
