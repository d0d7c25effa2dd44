// The menu's bar and the profile popup with its read and edit modes.
#include "content/scenes/main_bar.h"

#include <memory>
#include <string>
#include <vector>

#include "content/kit/burst.h"
#include "content/kit/kit.h"
#include "engine/anim/anim.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "framework/ambient/icon_animator.h"
#include "framework/main_menu/main_button.h"
#include "progress/report/player_profile_ui.h"
#include "services/rating/rate_us_process.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

// Builds three parts of the menu on a given canvas: the row of round-trip buttons at the bottom
// left, the small animated icons beside it, and the profile popup with the button that opens it.
// Clicks are sent by method name to a target object: the bar, which carries MainButton, or the
// popup's root, which carries PlayerProfileUI. The popup's report button also targets the bar, so
// the bar has to be built first and passed in. Animators get their controllers here in code, and
// other components start them.
constexpr float kBarY = 90;  // the options button's height
constexpr float kBarButton = 100;
// The distance between button centres; with buttons 100 wide it leaves gaps of 20.
constexpr float kBarStep = 120;
using kit::kInk;

// Scales x and y together in a straight line over `seconds` and leaves z at 1. From 0.85 to 1 in
// 0.3 seconds, for example, the scale is 0.925 after 0.15 seconds. The empty path aims the curve
// at the animated object itself.
std::shared_ptr<engine::AnimationClip> ScaleClip(const std::string& name, float from, float to,
                                                 float seconds) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = name;
    clip->length = seconds;
    clip->SetCurve("", "localScale", engine::AnimationCurve::Linear(0, from, seconds, to),
                   [](GameObject* go, float s) {
                       go->transform()->SetLocalScale({s, s, 1});
                   });
    return clip;
}

/// A button's "Enter": it grows from nothing.
std::shared_ptr<engine::AnimatorController> EnterController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "BarButton";
    c->AddEmptyState("Idle");
    // No trigger or transition leads to "Enter", so it has to be played by its state name. Until
    // then the button rests in the empty state, at its normal scale.
    c->AddState("Enter", ScaleClip("Enter", 0, 1, 0.3f));
    return c;
}

/// The bar's "PopIn": a small bounce of the whole bar.
std::shared_ptr<engine::AnimatorController> PopInController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "Bar";
    c->AddTrigger("PopIn");
    c->AddEmptyState("Idle");
    c->AddState("PopIn", ScaleClip("PopIn", 0.85f, 1, 0.3f));
    // The trigger is consulted only in Idle, and it shares its name with the state it leads to.
    // The clip acts on the bar's own scale, separately from the scale each button's "Enter"
    // changes.
    c->AddTransition("Idle", "PopIn", {{engine::AnimatorConditionMode::If, "PopIn", 0}});
    return c;
}

// `x` is the button's centre measured from the bar's left edge. The animator is returned, not the
// object, because MainButton keeps its buttons as animators.
engine::Animator* BarButton(GameObject* bar, const std::string& name, const std::string& sprite, float x,
                            Color missing, const std::string& method, engine::MessageArg arg = {}) {
    GameObject* go =
        kit::Child(bar, name, {.anchor = {0, 0.5f}, .size = {kBarButton, kBarButton}, .position = {x, 0}});
    // The click calls `method` on the bar, not on the button, so the name must match a method of a
    // component there. `missing` is the colour to show when the sprite isn't found.
    kit::AddButton(
        go,
        {.look = {.sprite = sprite, .missing = missing}, .target = bar, .method = method, .argument = arg});
    auto* anim = go->AddComponent<engine::Animator>();
    anim->runtimeAnimatorController = EnterController();
    return anim;
}

// Builds an input field with the two text objects it needs, one for what is typed and one for the
// hint. `limit` is the largest number of characters it accepts.
engine::InputField* Field(GameObject* parent, const std::string& name, const kit::RectDef& rect,
                          const std::string& hint, int limit) {
    GameObject* go = kit::Child(parent, name, rect);
    auto* face = kit::AddPicture(
        go,
        {.sprite = "UI/panel_hd", .color = Color{0.94f, 0.96f, 1, 1}, .type = engine::Image::Type::Sliced});
    (void)face;
    auto* field = go->AddComponent<engine::InputField>();
    field->characterLimit = limit;
    // Stretched over the field and 30 narrower, which leaves 15 free at each side. The placeholder
    // below uses the same rect, so the hint and the typed text start at the same point.
    GameObject* text =
        kit::Child(go, "Text", {.anchor = {0, 0}, .anchorMax = Vector2{1, 1}, .size = {-30, 0}});
    field->textComponent =
        kit::AddText(text, {.fontSize = 34, .color = kInk, .alignment = engine::TextAnchor::MiddleLeft});
    GameObject* placeholder =
        kit::Child(go, "Placeholder", {.anchor = {0, 0}, .anchorMax = Vector2{1, 1}, .size = {-30, 0}});
    field->placeholder = kit::AddText(placeholder, {.text = hint,
                                                    .fontSize = 30,
                                                    .color = Color{0.55f, 0.6f, 0.7f, 1},
                                                    .alignment = engine::TextAnchor::MiddleLeft});
    return field;
}

// Unlike BarButton, this takes its target as a parameter, since the popup's buttons call both the
// popup's root and the bar. It returns the object so that a caller can fetch the Button from it.
GameObject* TextButton(GameObject* parent, const std::string& name, const std::string& label,
                       const kit::RectDef& rect, Color color, GameObject* target, const std::string& method,
                       engine::MessageArg arg = {}) {
    GameObject* go = kit::Child(parent, name, rect);
    kit::AddButton(
        go, {.look = {.sprite = "UI/button_primary", .color = color, .type = engine::Image::Type::Sliced},
             .label = kit::LabelDef{.text = label, .fontSize = 32},
             .target = target,
             .method = method,
             .argument = arg});
    return go;
}

}  // namespace

// Returns the bar because BuildProfilePopup needs it as the target of its report button. The bar's
// pivot is at the middle of its left edge, so the "PopIn" scaling leaves that edge in place.
GameObject* BuildMenuBar(GameObject* canvas) {
    GameObject* bar = kit::Child(
        canvas, "MenuBar",
        {.anchor = {0, 0}, .pivot = {0, 0.5f}, .size = {560, kBarButton}, .position = {30, kBarY}});
    auto* main = bar->AddComponent<MainButton>();
    main->panel = bar->AddComponent<engine::Animator>();
    main->panel->runtimeAnimatorController = PopInController();
    // Half a button, so the first one starts flush with the bar's left edge. The four centres fall
    // at 50, 170, 290 and 410.
    const float x0 = kBarButton / 2;
    main->backButton =
        BarButton(bar, "BackButton", "UI/nav_back", x0, Color{0.23f, 0.55f, 1, 1}, "OnBackButtonClick");
    main->town = BarButton(bar, "TownButton", "Menu/bar_town", x0 + kBarStep, Color{0.3f, 0.76f, 0.37f, 1},
                           "ChangeScene", std::string("Town"));
    main->reward = BarButton(bar, "RewardButton", "Menu/bar_reward", x0 + 2 * kBarStep,
                             Color{0.95f, 0.36f, 0.6f, 1}, "ChangeScene", std::string("RewardBook"));
    main->rateUs =
        BarButton(bar, "RateUsButton", "Menu/bar_rate", x0 + 3 * kBarStep, Color{0.6f, 0.42f, 0.95f, 1}, "");
    // Behind the gate, the button starts the rating flow.
    GameObject* rate = main->rateUs->gameObject();
    rate->AddComponent<RateUsAnimatorButton>();
    // This button's click goes to its own object, where RateUsAnimatorButton was just added, and
    // not to the bar like the others. The Button component exists already, because BarButton
    // created it.
    rate->GetComponent<engine::Button>()->onClick.AddPersistentCall(rate, "OnClickHandle");
    rate->SetActive(false);
    // The ads SDK's inspector, for testers with logging on.
    GameObject* testAd =
        kit::Child(canvas, "TestAdButton", {.anchor = {0, 1}, .size = {80, 80}, .position = {150, -60}});
    kit::AddButton(testAd, {.look = {.sprite = "Menu/bar_test_ad", .missing = Color{0.5f, 0.5f, 0.5f, 1}},
                            .target = bar,
                            .method = "OnAdsButtonClick"});
    // Starts hidden, and MainButton gets the reference so that it can still reach the inactive
    // object.
    testAd->SetActive(false);
    main->TestAdButton = testAd;
    return bar;
}

// Adding an icon takes a name in the list and three sprites, "Menu/icon_<name>_0" to "_2". The
// parent is passed in and positions count from its lower left corner.
void BuildMenuIcons(GameObject* animator) {
    static const char* const kIcons[] = {"chick", "plant", "moon"};
    // The centres are at 700, 830 and 960. The first icon's left edge is then at 655, clear of the
    // bar, which ends at 30 + 560 = 590 when both parents share the same left edge.
    float x = 700;
    for (const char* name : kIcons) {
        GameObject* go = kit::Child(animator, std::string("Icon_") + name,
                                    {.anchor = {0, 0}, .size = {90, 90}, .position = {x, kBarY}});
        x += 130;
        engine::Image* face = kit::AddPicture(go, {.sprite = std::string("Menu/icon_") + name + "_0",
                                                   .raycastTarget = false,
                                                   .preserveAspect = true});
        // Starts at zero size, so the icon is invisible until something scales it up. Its sparkle
        // is a child and is subject to the same scale.
        go->transform()->SetLocalScale({0, 0, 1});
        auto* icon = go->AddComponent<IconAnimator>();
        icon->thumbnailImage = face;
        // The frames go in as 0, 1, 2, and the picture already shows frame 0, so the animation
        // starts from what is displayed.
        for (int i = 0; i < 3; ++i)
            icon->mediaAnimationSprites.push_back(engine::Resources::Load<engine::Sprite>(
                std::string("Menu/icon_") + name + "_" + std::to_string(i)));
        kit::MakeBurst({.name = "Sparkle",
                        .color = {1, 0.92f, 0.4f, 1},
                        .duration = 0.6f,
                        .lifetime = 0.6f,
                        .burst = 10,
                        .speed = 120,
                        .size = 12},
                       {.parent = go->transform(), .canvas = true});
    }
}

// `bar` must be the object from BuildMenuBar, since "ChangeScene" is called on it. PlayerProfileUI
// gets its references as the parts are built, and the calls by name require its methods to keep
// the names used here.
void BuildProfilePopup(GameObject* canvas, GameObject* bar) {
    auto avatar = [](const char* name) {
        return engine::Resources::Load<engine::Sprite>(std::string("Menu/") + name);
    };
    // The component sits on this root, which stays active, while only the popup below it is
    // switched off. That way the profile button always has an active target to call.
    GameObject* root = kit::Child(canvas, "Profile", kit::kFill);
    auto* ui = root->AddComponent<PlayerProfileUI>();
    ui->male = avatar("avatar_male");
    ui->female = avatar("avatar_female");
    ui->other = avatar("avatar_other");

    // The popup is the first child.
    GameObject* popup = kit::Child(root, "ProfilePopup", kit::kFill);
    kit::AddPicture(popup, {.color = Color{0, 0, 0, 0.55f}});  // blocks the menu behind
    GameObject* card = kit::Child(popup, "Card", {.size = {760, 560}});
    kit::AddPicture(card, {.sprite = "UI/panel_hd", .type = engine::Image::Type::Sliced});
    auto* anim = popup->AddComponent<engine::Animator>();
    {
        auto c = std::make_shared<engine::AnimatorController>();
        c->name = "ProfilePopup";
        c->AddTrigger("Open");
        c->AddEmptyState("Idle");
        c->AddState("Open", ScaleClip("Open", 0.8f, 1, 0.25f));
        c->AddTransition("Idle", "Open", {{engine::AnimatorConditionMode::If, "Open", 0}});
        // Lets the opening play again while the machine is still in Open. With the transition from
        // Idle alone, the trigger would have no effect after the first time.
        c->AddTransition("Open", "Open", {{engine::AnimatorConditionMode::If, "Open", 0}});
        anim->runtimeAnimatorController = c;
    }
    ui->profileAnim = anim;

    GameObject* title =
        kit::Child(card, "Title", {.anchor = {0.5f, 1}, .size = {600, 70}, .position = {0, -50}});
    kit::AddLabel(title, {.text = "My Profile", .fontSize = 46, .color = kInk});
    GameObject* picture =
        kit::Child(card, "Avatar", {.anchor = {0, 1}, .size = {200, 200}, .position = {150, -200}});
    ui->profilePicture = kit::AddPicture(picture, {.sprite = "Menu/avatar_male", .preserveAspect = true});
    GameObject* scoreLabel =
        kit::Child(card, "ScoreLabel", {.anchor = {0, 1}, .size = {240, 50}, .position = {150, -330}});
    kit::AddLabel(scoreLabel, {.text = "Score", .fontSize = 30, .color = kInk});
    GameObject* score =
        kit::Child(card, "Score", {.anchor = {0, 1}, .size = {240, 60}, .position = {150, -375}});
    ui->score = kit::AddText(score, {.text = "0", .fontSize = 44, .color = Color{0.95f, 0.55f, 0.1f, 1}});

    // Captions begin at x = 290 and are 120 wide, so they end at 410, exactly where the fields
    // start. The `y` values given to `caption` and `at` have to agree for a caption to line up
    // with its field.
    auto caption = [&](const std::string& text, float y) {
        GameObject* go =
            kit::Child(card, text + "Label",
                       {.anchor = {0, 1}, .pivot = {0, 0.5f}, .size = {120, 60}, .position = {290, y}});
        kit::AddText(
            go, {.text = text, .fontSize = 30, .color = kInk, .alignment = engine::TextAnchor::MiddleLeft});
    };
    caption("Name", -150);
    caption("Age", -240);
    caption("Gender", -330);
    // The shared shape of the three inputs; `at` copies it and sets the row. They run from 410 to
    // 730, which leaves 30 to the right edge of the card.
    const kit::RectDef fieldRect{.anchor = {0, 1}, .pivot = {0, 0.5f}, .size = {320, 70}};
    auto at = [&](float y) {
        kit::RectDef r = fieldRect;
        r.position = {410, y};
        return r;
    };
    ui->name = Field(card, "NameField", at(-150), "Name", 16);
    ui->age = Field(card, "AgeField", at(-240), "Age", PlayerProfileUI::kAgeDigits);
    // Both fields report to the same method, so a change in either one leads to the same handler.
    ui->name->onValueChanged.AddPersistentCall(root, "ValueChanged");
    ui->age->onValueChanged.AddPersistentCall(root, "ValueChanged");

    GameObject* genderGo = kit::Child(card, "GenderDropdown", at(-330));
    kit::AddPicture(
        genderGo,
        {.sprite = "UI/panel_hd", .color = Color{0.94f, 0.96f, 1, 1}, .type = engine::Image::Type::Sliced});
    auto* gender = genderGo->AddComponent<engine::Dropdown>();
    // A choice is known by its place in this list: Male is 0, Female 1 and Other 2. Reordering the
    // options changes what each index stands for.
    gender->options = {"Male", "Female", "Other"};
    gender->itemHeight = 64;
    GameObject* genderText =
        kit::Child(genderGo, "Label", {.anchor = {0, 0}, .anchorMax = Vector2{1, 1}, .size = {-30, 0}});
    // The first caption matches the option at index 0 and the male avatar that the picture starts
    // with.
    gender->captionText = kit::AddText(
        genderText,
        {.text = "Male", .fontSize = 34, .color = kInk, .alignment = engine::TextAnchor::MiddleLeft});
    gender->onValueChanged.AddPersistentCall(root, "GenderChanged");
    ui->gender = gender;

    // Measured from the middle of the card's bottom edge. Three buttons at -230, 0 and 230 leave
    // gaps of 30, and the two of the edit mode at -120 and 120 leave a gap of 40.
    const kit::RectDef buttonRow{.anchor = {0.5f, 0}, .size = {200, 80}};
    auto button = [&](float x) {
        kit::RectDef r = buttonRow;
        r.position = {x, 75};
        return r;
    };
    // Each mode is a layer over the whole card that holds only its buttons, while the fields
    // belong to the card and stay in both modes. The layers overlap, so just one should be active
    // at a time.
    GameObject* read = kit::Child(card, "ReadMode", kit::kFill);
    TextButton(read, "EditButton", "Edit", button(-230), Color{0.3f, 0.6f, 1, 1}, root, "SwitchToEditMode");
    // The one button here that calls the bar, because changing scenes is MainButton's task.
    TextButton(read, "ReportButton", "Report", button(0), Color{0.3f, 0.76f, 0.37f, 1}, bar, "ChangeScene",
               std::string("Progress Report"));
    TextButton(read, "CloseButton", "Close", button(230), Color{0.95f, 0.45f, 0.35f, 1}, root, "HidePopup");
    GameObject* edit = kit::Child(card, "EditMode", kit::kFill);
    GameObject* save = TextButton(edit, "SaveButton", "Save", button(-120), Color{0.3f, 0.76f, 0.37f, 1},
                                  root, "UpdateDetails");
    // Handed over as a Button, not as an object, so the profile code can work on the button
    // itself.
    ui->saveButton = save->GetComponent<engine::Button>();
    TextButton(edit, "CancelButton", "Cancel", button(120), Color{0.95f, 0.45f, 0.35f, 1}, root,
               "SwitchToReadMode");
    // The starting state is read mode. Hiding the edit layer comes after its buttons have been
    // made and the save button fetched.
    edit->SetActive(false);
    ui->readmode = read;
    ui->editmode = edit;
    // Hidden last, once everything inside is built and wired.
    popup->SetActive(false);

    GameObject* profileButton =
        kit::Child(canvas, "ProfileButton", {.anchor = {1, 1}, .size = {110, 110}, .position = {-80, -75}});
    // The picture is kept in PlayerProfileUI so that the button's face can change with the chosen
    // avatar.
    ui->profileButton =
        kit::AddPicture(profileButton, {.sprite = "Menu/avatar_male", .preserveAspect = true});
    // Passes the picture that already exists as the button's face, where the other buttons have
    // AddButton create one from a look.
    kit::AddButton(profileButton, ui->profileButton.Get(), {.target = root, .method = "ShowProfile"});
}

}  // namespace content
