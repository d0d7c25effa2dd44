#pragma once
// The dialog API: creates a fresh DialogBox or InfoBox from its template under `panel`, sets it up,
// opens it; the box destroys itself when it closes. The last creator to wake is the Instance and
// answers AppHooks::CreateNewInfoBox.
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/run.h"
#include "engine/ui/ui.h"
#include "framework/popups/dialog_box.h"
#include "framework/popups/slide_popup.h"

class DialogBoxCreator : public engine::Component {
  public:
    using Callback = DialogBox::Callback;

    static inline engine::RunValue<engine::Ref<DialogBoxCreator>> Instance{};

    /// The object templates (prototypes from engine::Templates) boxes are copied from.
    engine::Ref<engine::GameObject> dialogBoxPrefab, infoBoxPrefab;
    /// The rectangle boxes are created under.
    engine::Ref<engine::RectTransform> panel;
    /// Headline and picture per type; the first one is the fallback.
    std::vector<DialogBoxTemplate> dialogBoxTemplates;
    /// Popups the back key may close; nothing pushes onto it.
    std::vector<engine::Ref<SlidePopup>> currentPopUp;

    /// Becomes Instance and answers the info-box hook.
    void Awake() override;
    /// Clears Instance when it is this creator.
    void OnDestroy() override;

    // Each returns the opened box, or null (logged) when the template is missing.
    /// Button1 (OPTION1, btn1), Button2 (OPTION2, btn2), CloseBtn (CLOSE) when showClose.
    engine::Ref<DialogBox> CreateNewDialogBox(const std::string& body, const std::string& btn1,
                                              const std::string& btn2, bool showClose, Callback callback,
                                              DialogBoxType dialogBoxType);
    /// Button1 (OPTION1, btn1), Button2 (OPTION2, btn2).
    engine::Ref<DialogBox> CreateNewDialogBox(const std::string& body, const std::string& btn1,
                                              const std::string& btn2, Callback callback,
                                              DialogBoxType dialogBoxType);
    /// Keeps a text literal as the second label (a literal would otherwise pick the bool overload).
    engine::Ref<DialogBox> CreateNewDialogBox(const std::string& body, const std::string& btn1,
                                              const char* btn2, Callback callback,
                                              DialogBoxType dialogBoxType) {
        return CreateNewDialogBox(body, btn1, std::string(btn2), std::move(callback), dialogBoxType);
    }
    /// Button1_Solo (OPTION1, btn1).
    engine::Ref<DialogBox> CreateNewDialogBox(const std::string& body, const std::string& btn1,
                                              Callback callback, DialogBoxType dialogBoxType);
    /// Button1_Solo (OPTION1, btn1), CloseBtn (CLOSE) when showClose.
    engine::Ref<DialogBox> CreateNewDialogBox(const std::string& body, const std::string& btn1,
                                              bool showClose, Callback callback, DialogBoxType dialogBoxType);
    /// Button1_Solo (OPTION1, "OK").
    engine::Ref<DialogBox> CreateNewDialogBox(const std::string& body, Callback callback,
                                              DialogBoxType dialogBoxType);
    /// Button1_Solo labelled "OK" that only closes the box: no sound, no report.
    engine::Ref<DialogBox> CreateNewDialogBox(const std::string& body, DialogBoxType dialogBoxType);
    /// A box with body and headline; its template closes it.
    engine::Ref<InfoBox> CreateNewInfoBox(const std::string& body, const std::string& headline);

    /// The first template of the type, else the first one; an empty record (logged) when there is none.
    DialogBoxTemplate GetDialogBoxType(DialogBoxType type) const;
    /// Closes the top of currentPopUp in "MainScene"; false elsewhere, when empty or when it is gone.
    bool CloseCurrentPopUp();

  private:
    /// Copies the template under panel and sets body, callback and headline; null when impossible.
    DialogBox* MakeBox(const std::string& body, Callback callback);
    /// Scales the box to zero and opens it.
    engine::Ref<DialogBox> OpenBox(DialogBox* box);
};
