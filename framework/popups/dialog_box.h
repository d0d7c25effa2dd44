#pragma once
// Message boxes built on SlidePopup: a DialogBox with up to two options and a close button that
// reports the pressed button to a callback, and an InfoBox with a message and a headline. Both are
// created from a template by the DialogBoxCreator and destroyed 0.2 s after they close.
#include <functional>
#include <string>

#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "framework/popups/slide_popup.h"

enum class ButtonClickType { OPTION1 = 0, OPTION2 = 1, CLOSE = 2 };
enum class DialogBoxType { Gift = 0, Settings = 1, Info = 2, ParentalControls = 3, Feedback = 4, Thanks = 5 };

/// The headline and picture of one kind of box (set on the creator by the scene).
struct DialogBoxTemplate {
    DialogBoxType type = DialogBoxType::Gift;
    std::string title;
    engine::SpritePtr image;  ///< may be null
};

class DialogBox : public SlidePopup {
  public:
    using Callback = std::function<void(ButtonClickType)>;

    engine::Ref<engine::Button> Button1, Button2, Button1_Solo, CloseBtn;
    engine::Ref<engine::Text> messageBody, headlineText;
    /// Gets the pressed button's type; at most once per box.
    Callback clickType;
    /// The headline picture and its holder.
    engine::Ref<engine::Image> image;
    engine::Ref<engine::GameObject> imageObj;
    /// Height of the picture, canvas units.
    float maxHeight = 450.0f;

    /// Empty: a box never has a panel manager and keeps its template's state.
    void Awake() override {}
    /// Opens with no onClosed, whatever is passed.
    void Open(std::function<void()> onClosedAction, IPanelManager* manager = nullptr) override;
    /// The first call closes; later ones (a second click during the close) do nothing.
    void Close() override;
    /// Plop, then full size and fade-in 0.2 s later.
    engine::Routine PopupOpen() override;
    /// Close sound and destruction 0.2 s after the close.
    engine::Routine RunPopupDestroy() override;

    /// Shows the button, labels it (an empty text keeps the template's label) and makes a click play
    /// its effect, close the box and report `type` to clickType.
    void SetUpButton(engine::Button* button, ButtonClickType type, const std::string& text);
    /// Shows the button labelled "OK"; a click only closes the box.
    void SetUpCloseOnlyButton(engine::Button* button);
    /// The picture at height maxHeight, width kept in proportion.
    void FitImage(const engine::SpritePtr& sprite);
    /// True once Close ran (the box is on its way out).
    bool closing() const { return closing_; }

  private:
    bool closing_ = false;
    bool reported_ = false;
};

class InfoBox : public SlidePopup {
  public:
    engine::Ref<engine::Text> messageBody, headlineText;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::GameObject> imageObj;
    float maxHeight = 450.0f;

    void Awake() override {}
    void Open(std::function<void()> onClosedAction, IPanelManager* manager = nullptr) override;
    void Close() override;
    engine::Routine PopupOpen() override;
    engine::Routine RunPopupDestroy() override;

  private:
    bool closing_ = false;
};

namespace dialog_detail {
/// The box opening shared by DialogBox and InfoBox: plop, 0.2 s, full size, fade-in.
engine::Routine OpenBox(SlidePopup& box);
/// 0.2 s, close sound, destroy the box's object.
engine::Routine DestroyBox(SlidePopup& box);
}  // namespace dialog_detail
