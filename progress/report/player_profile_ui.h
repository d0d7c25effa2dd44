#pragma once
// The main menu's profile popup: the child's name, age, gender and avatar and the total score, with an
// edit mode in which a parent changes and saves name, age and gender.
#include <string>

#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "engine/ui/ui.h"
#include "progress/profile/profile_class.h"

class PlayerProfileUI : public engine::Component {
  public:
    /// Age digits the field takes.
    static constexpr int kAgeDigits = 2;

    engine::Ref<engine::Animator> profileAnim;  ///< the popup's; trigger "Open"
    engine::Ref<engine::Text> score;
    engine::Ref<engine::GameObject> readmode, editmode;  ///< the two modes' button sets
    engine::Ref<engine::InputField> name, age;
    /// Options in the order of Gender: "Male", "Female", "Other".
    engine::Ref<engine::Dropdown> gender;
    engine::Ref<engine::Button> saveButton;
    engine::Ref<engine::Image> profilePicture, profileButton;  ///< the avatar in the popup and on the menu
    engine::SpritePtr male, female, other;
    /// The popup: this object's first child, found at start.
    engine::Ref<engine::GameObject> profile;
    engine::SpritePtr avatar;  ///< not used
    Norv::Tessel::Profile::ProfileClass* userprofile = nullptr;
    bool editMode = false;

    /// Subscribes to the menu's load for as long as this popup lives, and shows the profile at once (the
    /// menu's own load is raised before start steps run).
    void Start() override;
    void MainSceneLoaded() { SetUI(); }
    void InitializeUI() { SetUI(); }
    /// Read-only fields showing the stored profile, the total score and the avatar.
    void SetUI();
    void ShowProfile();
    void HidePopup();
    void SwitchToEditMode();
    void SwitchToReadMode();
    /// Name or age edited (edit mode only): save is enabled exactly when both are filled in.
    void ValueChanged();
    /// The dropdown changed (edit mode only): its avatar, then as ValueChanged.
    void GenderChanged();
    /// Save: checks name, age and gender first and changes nothing unless all three are good; then sets
    /// them, writes "/profile.dat" and returns to read mode.
    void UpdateDetails();
    /// A name, digits-only age of at most kAgeDigits and a gender option: what UpdateDetails accepts.
    static bool ValidDetails(const std::string& name, const std::string& age, int genderIndex);
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  private:
    void ShowAvatar(int option);
    void SetEditable(bool on);
    void UpdateSaveButton();
};
