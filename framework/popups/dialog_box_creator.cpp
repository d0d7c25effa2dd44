/*
 * Builds message boxes on request and hands back a Ref to each opened one. A dialog request copies
 * the template object, sets text and callback, wires the buttons, applies the headline and picture
 * for its type, and opens the box last, so nothing is shown half filled. The shorter overloads
 * forward to the longer ones or repeat these steps with the single button. Info boxes take a
 * similar path without buttons or a type lookup, and can also be requested through the hook set at
 * wake-up.
 */
#include "framework/popups/dialog_box_creator.h"

#include "engine/debug/debug.h"
#include "engine/scene/scene.h"
#include "framework/hooks.h"
#include "framework/singletons/instance.h"

void DialogBoxCreator::Awake() {
    Instance = engine::Ref<DialogBoxCreator>(this);
    // The hook looks up the current Instance at each call instead of capturing this creator, so
    // the call reaches whichever creator is registered at that moment and does nothing when there
    // is none.
    AppHooks::CreateNewInfoBox.Set(
        [](const std::string& body, const std::string& headline) {
            if (DialogBoxCreator* c = InstanceOf<DialogBoxCreator>()) c->CreateNewInfoBox(body, headline);
        },
        this);
}

void DialogBoxCreator::OnDestroy() {
    // If another creator has taken over Instance in the meantime, it stays registered; only an
    // Instance that is this creator or already resolves to null is reset.
    if (InstanceOf<DialogBoxCreator>() == this || InstanceOf<DialogBoxCreator>() == nullptr) {
        Instance = engine::Ref<DialogBoxCreator>{};
    }
}

// The template must carry a DialogBox component, since the copy is made from that component and
// returned as one. Only body and callback are set here; the headline comes later from
// ApplyTemplate. Callers must check for null before they touch buttons.
DialogBox* DialogBoxCreator::MakeBox(const std::string& body, Callback callback) {
    engine::GameObject* prefab = dialogBoxPrefab.Get();
    DialogBox* proto = prefab ? prefab->GetComponent<DialogBox>() : nullptr;
    if (!proto) {
        engine::Debug::LogError("Error::DialogBoxCreator::CreateNewDialogBox:: no dialog box template");
        return nullptr;
    }
    DialogBox* box =
        engine::Instantiate(proto, panel.Get() ? static_cast<engine::Transform*>(panel.Get()) : nullptr);
    if (!box) return nullptr;
    if (engine::Text* t = box->messageBody.Get()) t->text = body;
    box->clickType = std::move(callback);
    return box;
}

engine::Ref<DialogBox> DialogBoxCreator::OpenBox(DialogBox* box) {
    if (!box) return {};
    // Scale zero hides the box until its opening routine sets the scale to one 0.2 s later. It has
    // to come before Open, which starts that routine.
    box->transform()->SetLocalScale({0, 0, 0});
    box->Open(nullptr, nullptr);
    return engine::Ref<DialogBox>(box);
}

namespace {
/// The headline and picture of the box's type.
void ApplyTemplate(DialogBox* box, const DialogBoxTemplate& tpl) {
    // The title replaces the template's headline even when it is empty.
    if (engine::Text* t = box->headlineText.Get()) t->text = tpl.title;
    if (tpl.image) {
        if (engine::GameObject* holder = box->imageObj.Get()) holder->SetActive(true);
        box->FitImage(tpl.image);
    } else if (engine::GameObject* holder = box->imageObj.Get()) {
        // Without a picture the holder is hidden, so an image left in the template does not show.
        holder->SetActive(false);
    }
}
}  // namespace

engine::Ref<DialogBox> DialogBoxCreator::CreateNewDialogBox(const std::string& body, const std::string& btn1,
                                                            const std::string& btn2, bool showClose,
                                                            Callback callback, DialogBoxType dialogBoxType) {
    DialogBox* box = MakeBox(body, std::move(callback));
    if (!box) return {};
    // Both option buttons are shown whatever their text; an empty text just keeps the label from
    // the template. CloseBtn is touched only when showClose is true, otherwise it keeps the
    // template's state.
    box->SetUpButton(box->Button1.Get(), ButtonClickType::OPTION1, btn1);
    box->SetUpButton(box->Button2.Get(), ButtonClickType::OPTION2, btn2);
    if (showClose) box->SetUpButton(box->CloseBtn.Get(), ButtonClickType::CLOSE, "");
    ApplyTemplate(box, GetDialogBoxType(dialogBoxType));
    return OpenBox(box);
}

engine::Ref<DialogBox> DialogBoxCreator::CreateNewDialogBox(const std::string& body, const std::string& btn1,
                                                            const std::string& btn2, Callback callback,
                                                            DialogBoxType dialogBoxType) {
    // The false argument selects the full overload without setting up the close button.
    return CreateNewDialogBox(body, btn1, btn2, false, std::move(callback), dialogBoxType);
}

engine::Ref<DialogBox> DialogBoxCreator::CreateNewDialogBox(const std::string& body, const std::string& btn1,
                                                            bool showClose, Callback callback,
                                                            DialogBoxType dialogBoxType) {
    DialogBox* box = MakeBox(body, std::move(callback));
    if (!box) return {};
    // One option uses Button1_Solo and leaves Button1 and Button2 in the template's state, yet the
    // click is still reported as OPTION1.
    box->SetUpButton(box->Button1_Solo.Get(), ButtonClickType::OPTION1, btn1);
    if (showClose) box->SetUpButton(box->CloseBtn.Get(), ButtonClickType::CLOSE, "");
    ApplyTemplate(box, GetDialogBoxType(dialogBoxType));
    return OpenBox(box);
}

engine::Ref<DialogBox> DialogBoxCreator::CreateNewDialogBox(const std::string& body, const std::string& btn1,
                                                            Callback callback, DialogBoxType dialogBoxType) {
    return CreateNewDialogBox(body, btn1, false, std::move(callback), dialogBoxType);
}

engine::Ref<DialogBox> DialogBoxCreator::CreateNewDialogBox(const std::string& body, Callback callback,
                                                            DialogBoxType dialogBoxType) {
    // Unlike the overload without a callback, this "OK" button goes through SetUpButton, so its
    // click plays the button sound and reports OPTION1.
    return CreateNewDialogBox(body, std::string("OK"), false, std::move(callback), dialogBoxType);
}

engine::Ref<DialogBox> DialogBoxCreator::CreateNewDialogBox(const std::string& body,
                                                            DialogBoxType dialogBoxType) {
    // No callback is stored, and the close-only listener would not call one.
    DialogBox* box = MakeBox(body, nullptr);
    if (!box) return {};
    box->SetUpCloseOnlyButton(box->Button1_Solo.Get());
    ApplyTemplate(box, GetDialogBoxType(dialogBoxType));
    return OpenBox(box);
}

engine::Ref<InfoBox> DialogBoxCreator::CreateNewInfoBox(const std::string& body,
                                                        const std::string& headline) {
    engine::GameObject* prefab = infoBoxPrefab.Get();
    InfoBox* proto = prefab ? prefab->GetComponent<InfoBox>() : nullptr;
    if (!proto) {
        engine::Debug::LogError("Error::DialogBoxCreator::CreateNewInfoBox:: no info box template");
        return {};
    }
    InfoBox* box =
        engine::Instantiate(proto, panel.Get() ? static_cast<engine::Transform*>(panel.Get()) : nullptr);
    if (!box) return {};
    if (engine::Text* t = box->messageBody.Get()) t->text = body;
    // The headline comes from the caller, so dialogBoxTemplates is not consulted and the picture
    // stays as the template has it.
    if (engine::Text* t = box->headlineText.Get()) t->text = headline;
    box->transform()->SetLocalScale({0, 0, 0});
    box->Open(nullptr, nullptr);
    return engine::Ref<InfoBox>(box);
}

DialogBoxTemplate DialogBoxCreator::GetDialogBoxType(DialogBoxType type) const {
    // The first match wins when a type is listed twice. Example: with entries for Gift and Info, a
    // request for Feedback matches neither and gets the Gift entry, the front one.
    for (const auto& t : dialogBoxTemplates)
        if (t.type == type) return t;
    if (!dialogBoxTemplates.empty()) return dialogBoxTemplates.front();
    engine::Debug::LogError("Error::DialogBoxCreator::GetDialogBoxType:: no templates");
    return DialogBoxTemplate{type, "", nullptr};
}

bool DialogBoxCreator::CloseCurrentPopUp() {
    if (engine::SceneManager::GetActiveScene().name != "MainScene") return false;
    if (currentPopUp.empty()) return false;
    engine::Ref<SlidePopup> top = currentPopUp.back();
    // The entry is removed before it is checked, so a popup already gone leaves the list even
    // though the call returns false, and the next call reaches the one beneath it.
    currentPopUp.pop_back();
    SlidePopup* popup = top.Get();
    if (!popup || popup->IsPendingDestroy()) return false;
    popup->Close();
    return true;
}
