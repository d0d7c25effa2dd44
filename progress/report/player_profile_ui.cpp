/*
 * Shows the child's profile in a popup and writes edits back to it. SetUI copies the profile into
 * the widgets; UpdateDetails checks the widgets, copies them back and saves. Until then edits live
 * only in the widgets, so going back to read mode through SetUI drops them. The userprofile
 * pointer refers to the profile manager's own object, so a saved change is seen by other holders
 * at once. Widget references are tested before use, so an unassigned one is skipped.
 */
#include "progress/report/player_profile_ui.h"

#include <algorithm>

#include "engine/debug/debug.h"
#include "framework/helpers/message_table.h"
#include "framework/singletons/instance.h"
#include "framework/startup/scene_delegates.h"
#include "progress/profile/profile_manager.h"

using Norv::Tessel::Profile::Gender;
using Norv::Tessel::Profile::ProfileManager;

namespace {

std::string FieldText(const engine::Ref<engine::InputField>& field) {
    engine::InputField* f = field.Get();
    return f ? f->text : std::string();
}

}  // namespace

bool PlayerProfileUI::ValidDetails(const std::string& nameText, const std::string& ageText, int genderIndex) {
    // The length limit and the digit test below keep std::stoi in UpdateDetails from throwing:
    // "07" passes and becomes 7, while "-3" and "100" are refused.
    if (nameText.empty() || ageText.empty() || ageText.size() > static_cast<size_t>(kAgeDigits)) return false;
    if (!std::all_of(ageText.begin(), ageText.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // Accepts 0 to 2, so the cast to Gender gives a named value; the -1 that UpdateDetails uses
    // for a missing dropdown fails here.
    return genderIndex >= 0 && genderIndex <= static_cast<int>(Gender::Other);
}

void PlayerProfileUI::Start() {
    if (SceneDelegates* d = InstanceOf<SceneDelegates>())
        d->MainScene.Subscribe([this] { MainSceneLoaded(); }, engine::Ref<engine::Object>(this));
    if (transform()->childCount() > 0) profile = transform()->GetChild(0)->gameObject();
    if (ProfileManager* m = ProfileManager::instance->Get()) userprofile = &m->profile;
    SetUI();
}

void PlayerProfileUI::SetEditable(bool on) {
    if (engine::InputField* f = name.Get()) f->interactable = on;
    if (engine::InputField* f = age.Get()) f->interactable = on;
    if (engine::Dropdown* d = gender.Get()) d->interactable = on;
}

void PlayerProfileUI::ShowAvatar(int option) {
    // Any option other than 1 or 2 falls back to the male picture.
    const engine::SpritePtr& sprite = option == 1 ? female : option == 2 ? other : male;
    if (engine::Image* i = profilePicture.Get()) i->sprite = sprite;
    if (engine::Image* i = profileButton.Get()) i->sprite = sprite;
}

void PlayerProfileUI::SetUI() {
    SetEditable(false);
    ProfileManager* m = ProfileManager::instance->Get();
    // Start may have found no manager yet, so the pointer is looked up again.
    if (!userprofile && m) userprofile = &m->profile;
    if (!userprofile) {
        engine::Debug::LogWarning("Error::PlayerProfileUI::SetUI:: no profile");
        return;
    }
    if (engine::InputField* f = name.Get()) f->SetText(userprofile->name, false);
    if (engine::InputField* f = age.Get()) f->SetText(std::to_string(userprofile->age), false);
    const int option = static_cast<int>(userprofile->gender);
    if (engine::Dropdown* d = gender.Get()) d->SetValue(option, false);
    if (engine::Text* t = score.Get()) {
        // Join-the-dots is left out of the total.
        const int total =
            m ? m->block.score + m->memory.score + m->puzzle.score + m->trivia.score + m->wordplay.score : 0;
        t->text = std::to_string(total);
    }
    ShowAvatar(option);
}

void PlayerProfileUI::ShowProfile() {
    if (engine::GameObject* p = profile.Get()) p->SetActive(true);
    if (engine::Animator* a = profileAnim.Get()) a->SetTrigger("Open");
}

void PlayerProfileUI::HidePopup() {
    if (engine::GameObject* p = profile.Get()) p->SetActive(false);
    // Closing in mid-edit restores the stored values, so the popup next opens in read mode.
    if (editMode) SwitchToReadMode();
}

void PlayerProfileUI::SwitchToEditMode() {
    SetEditable(true);
    if (engine::GameObject* g = readmode.Get()) g->SetActive(false);
    if (engine::GameObject* g = editmode.Get()) g->SetActive(true);
    // Save stays off until an edit arrives through ValueChanged or GenderChanged.
    if (engine::Button* b = saveButton.Get()) b->interactable = false;
    editMode = true;
}

void PlayerProfileUI::SwitchToReadMode() {
    SetUI();
    if (engine::GameObject* g = readmode.Get()) g->SetActive(true);
    if (engine::GameObject* g = editmode.Get()) g->SetActive(false);
    editMode = false;
}

void PlayerProfileUI::UpdateSaveButton() {
    // Looks only for empty fields; an age of "abc" enables the button and is refused later by
    // ValidDetails.
    if (engine::Button* b = saveButton.Get())
        b->interactable = !FieldText(name).empty() && !FieldText(age).empty();
}

void PlayerProfileUI::ValueChanged() {
    // Outside edit mode the widgets only mirror the profile, so a change must not enable Save.
    if (!editMode) return;
    UpdateSaveButton();
}

void PlayerProfileUI::GenderChanged() {
    if (!editMode) return;
    // Previews the picture from the dropdown alone; the profile's gender changes only in
    // UpdateDetails.
    if (engine::Dropdown* d = gender.Get()) ShowAvatar(d->value);
    UpdateSaveButton();
}

void PlayerProfileUI::UpdateDetails() {
    const std::string nameText = FieldText(name);
    const std::string ageText = FieldText(age);
    if (nameText.empty() || ageText.empty()) return;
    engine::Dropdown* d = gender.Get();
    const int option = d ? d->value : -1;
    // Every check comes before the first assignment, so a refusal leaves the profile whole. Edit
    // mode stays on with the typed text in place, and the next edit can enable Save again.
    if (!ValidDetails(nameText, ageText, option) || !userprofile) {
        engine::Debug::LogWarning("Error::PlayerProfileUI::UpdateDetails:: refused name '" + nameText +
                                  "', age '" + ageText + "', gender " + std::to_string(option));
        if (engine::Button* b = saveButton.Get()) b->interactable = false;
        return;
    }
    if (engine::Button* b = saveButton.Get()) b->interactable = false;
    userprofile->name = nameText;
    userprofile->age = std::stoi(ageText);
    userprofile->gender = static_cast<Gender>(option);
    // A failed write is only logged: the new details stay in the shared profile for this run, and
    // the popup still returns to read mode showing them.
    if (!userprofile->Save())
        engine::Debug::LogError("Error::PlayerProfileUI::UpdateDetails:: the profile was not saved");
    SwitchToReadMode();
    SetUI();
}

bool PlayerProfileUI::HandleMessage(std::string_view message, const engine::MessageArg& arg) {
    // Built on the first message and reused after that; a handler is reached by name only if it is
    // listed here.
    static const MessageTable<PlayerProfileUI> table{
        {"ShowProfile", &PlayerProfileUI::ShowProfile},
        {"HidePopup", &PlayerProfileUI::HidePopup},
        {"SwitchToEditMode", &PlayerProfileUI::SwitchToEditMode},
        {"SwitchToReadMode", &PlayerProfileUI::SwitchToReadMode},
        {"ValueChanged", &PlayerProfileUI::ValueChanged},
        {"GenderChanged", &PlayerProfileUI::GenderChanged},
        {"UpdateDetails", &PlayerProfileUI::UpdateDetails},
    };
    return table.Dispatch(*this, message, arg);
}
