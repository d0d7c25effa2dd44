// The settings popup, the FAQ panel, the rate-us, mail and love panels, the panel with the maker's
// developer page, and the tray's gated buttons.
#include "content/scenes/menu_settings.h"

#include <string>

#include "content/kit/kit.h"
#include "content/templates/dialog_templates.h"
#include "engine/scene/scene.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "framework/popups/faq_panel.h"
#include "framework/settings/settings_popup.h"
#include "services/build_settings.h"
#include "services/promotion/round_promo.h"
#include "services/rating/rate_us_panels.h"
#include "services/rating/rate_us_process.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

using kit::kInk;
// Tints for buttons, as red, green, blue and alpha from 0 to 1, all fully opaque. Several popups
// share them, so changing one recolours buttons in more than one panel; red, for instance, marks
// every close button as well as the erase button.
const Color kGreen{0.3f, 0.7f, 0.35f, 1};
const Color kOrange{0.95f, 0.6f, 0.2f, 1};
const Color kBlue{0.25f, 0.55f, 0.9f, 1};
const Color kGrey{0.6f, 0.63f, 0.68f, 1};
const Color kRed{0.85f, 0.3f, 0.3f, 1};
const Color kPurple{0.6f, 0.42f, 0.95f, 1};
const Color kPink{0.95f, 0.36f, 0.6f, 1};

// Returns the object rather than its text component, so a caller that must reach the text later
// has to fetch the component, as BuildSettings does for the version label.
GameObject* Label(GameObject* parent, const std::string& name, const std::string& text,
                  const kit::RectDef& rect, int size,
                  engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
    GameObject* go = kit::Child(parent, name, rect);
    kit::AddText(go, {.text = text, .fontSize = size, .color = kInk, .alignment = align});
    return go;
}

// The click is bound by the method's name as a string, so the compiler can't tell when a handler
// is renamed; the string here has to change with it. The popups pass their root as the target, and
// they do so before Finish has added the popup component.
GameObject* TextButton(GameObject* parent, const std::string& name, const std::string& label,
                       const kit::RectDef& rect, Color color, GameObject* target, const std::string& method,
                       int fontSize = 30) {
    GameObject* go = kit::Child(parent, name, rect);
    kit::AddButton(
        go, {.look = {.sprite = "UI/button_plain", .color = color, .type = engine::Image::Type::Sliced},
             .label = kit::LabelDef{.text = label, .fontSize = fontSize},
             .target = target,
             .method = method});
    return go;
}

// The anchor {1, 1} ties the button to the body's top right corner, so the same offset works for
// every body size used here. The handler "Close" is called on the popup root, not on the body that
// holds the button.
void CloseButton(GameObject* body, GameObject* popup) {
    TextButton(body, "CloseBtn", "X", {.anchor = {1, 1}, .size = {70, 70}, .position = {-45, -45}}, kRed,
               popup, "Close", 34);
}

// One link button as plain data. The pointers are not owned; the tables below fill them with
// string literals, which live as long as the program.
struct LinkDef {
    const char* name;
    const char* label;
    const char* method;
    Color color;
};

/// Buttons in two columns, row by row from `first` (the top left one), `dx` and `dy` apart.
template <size_t N>
void LinkGrid(GameObject* body, GameObject* target, const LinkDef (&links)[N], kit::RectDef first, float dx,
              float dy) {
    // The index gives the cell: the remainder by 2 picks the column and the whole division by 2
    // picks the row. An odd count simply leaves the last right-hand cell empty.
    for (size_t i = 0; i < N; ++i) {
        // Copying the first rectangle keeps its anchor and size for every cell, so only the
        // position changes.
        kit::RectDef r = first;
        // Rows go down by subtracting, since y grows upwards. In the settings grid, starting at
        // {-430, 150} with steps of 255 and 120, index 3 lands in column 1, row 1, at {-175, 30}.
        // The division has to happen on the integer, before the cast, or odd indices would sit
        // half a row lower.
        r.position = {first.position.x + (i % 2 == 0 ? 0 : dx),
                      first.position.y - dy * static_cast<float>(i / 2)};
        TextButton(body, links[i].name, links[i].label, r, links[i].color, target, links[i].method, 32);
    }
}

/// A popup frame whose root stays inactive until its component and fields are set.
PopupFrame Frame(engine::Transform* parent, const std::string& name, Vector2 bodySize) {
    PopupFrame f = MakePopupFrame(name, bodySize, parent);
    // Switched off before anything is added, so that the component Finish adds does not wake on a
    // half-built popup. A frame that never reaches Finish stays hidden.
    f.root->SetActive(false);
    // A body without an image is left as it is. White leaves the sprite's own colours unchanged,
    // and slicing keeps its corners from stretching over the different body sizes.
    if (auto* face = f.body->GetComponent<engine::Image>()) {
        face->sprite = engine::Resources::Load<engine::Sprite>("UI/panel_hd");
        face->type = engine::Image::Type::Sliced;
        face->color = engine::Color::white();
    }
    return f;
}

// Completes what Frame began: the component goes on while the root is still inactive, then the
// root is activated. Popup can't be deduced from the arguments, so callers name it. Fields that a
// builder sets through the returned pointer are assigned after this activation.
template <class Popup>
Popup* Finish(const PopupFrame& f) {
    auto* popup = AddPopup<Popup>(f);
    f.root->SetActive(true);
    return popup;
}

// [Settings] -------------------------------------------------------------------------------------------

template <class Slider>
Slider* Switch(GameObject* body, const std::string& name, const std::string& caption, float y) {
    // The template's Slider is the game's own switch class, such as SoundsSlider, while
    // engine::Slider below is the engine's widget; both end up on the same object. The caption's
    // left pivot makes every caption start at x 70, however long it is.
    Label(body, name + "Label", caption,
          {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .size = {240, 70}, .position = {70, y}}, 36,
          engine::TextAnchor::MiddleLeft);
    // Uses the caption's y and the same vertical anchor, which keeps the two on one row.
    GameObject* go = kit::Child(body, name, {.anchor = {0, 0.5f}, .size = {160, 80}, .position = {400, y}});
    engine::Image* track = kit::AddPicture(go, {.sprite = "UI/switch_track"});
    // The track shows its state by colour alone: both states share the sprite already loaded for
    // the picture, green for on and grey for off.
    auto* bg = go->AddComponent<engine::TwoStateImage>();
    bg->image = track;
    bg->onSprite = bg->offSprite = track->sprite;
    bg->onColor = Color{0.3f, 0.78f, 0.42f, 1};
    bg->offColor = Color{0.72f, 0.74f, 0.78f, 1};
    // The knob's object covers the whole switch, so it must not catch taps; they have to reach the
    // track, which is the button's graphic. Its two states differ by sprite, not by colour.
    GameObject* knobGo = kit::Child(go, "Knob", kit::kFill);
    engine::Image* knobImage =
        kit::AddPicture(knobGo, {.sprite = "UI/switch_knob_on", .raycastTarget = false});
    auto* knob = knobGo->AddComponent<engine::TwoStateImage>();
    knob->image = knobImage;
    knob->onSprite = engine::Resources::Load<engine::Sprite>("UI/switch_knob_on");
    knob->offSprite = engine::Resources::Load<engine::Sprite>("UI/switch_knob_off");
    // The widget is not interactable, so it can't be dragged; a tap on the button added below is
    // the way to flip the switch. Whole numbers rule out a value between two steps.
    auto* slider = go->AddComponent<engine::Slider>();
    slider->interactable = false;
    slider->transition = engine::Selectable::Transition::None;
    slider->wholeNumbers = true;
    auto* s = go->AddComponent<Slider>();
    s->bg = bg;
    s->button = knob;
    // No target is named, unlike in TextButton: the switch component that handles the click sits
    // on this same object. The transition is off because a press tint would disturb the track's
    // colour, which already tells on from off.
    kit::AddButton(go, track,
                   {.method = "OnClickHandle", .transition = engine::Selectable::Transition::None});
    return s;
}

// Lays out the popup in two halves: switches, version and erase button hang from the body's left
// edge, the link grid from its right edge. The widgets are made first and kept in locals, then
// handed to the popup component once Finish has created it.
void BuildSettings(engine::Transform* parent) {
    PopupFrame f = Frame(parent, "SettingsPopup", {1080, 640});
    GameObject* body = f.body;
    GameObject* root = f.root;
    Label(body, "Title", "Settings", {.anchor = {0.5f, 1}, .size = {600, 80}, .position = {0, -60}}, 52);
    CloseButton(body, root);

    // The three switches sit 100 units apart, at 150, 50 and -50 from the body's middle. The
    // template argument decides which setting a switch controls; the caption is only text.
    auto* sounds = Switch<SoundsSlider>(body, "SoundsSwitch", "Sounds", 150);
    auto* music = Switch<BackgroundMusicSlider>(body, "MusicSwitch", "Music", 50);
    auto* autoplay = Switch<AutoplaySlider>(body, "AutoPlaySwitch", "Auto play", -50);
    GameObject* version =
        Label(body, "Version", "",
              {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .size = {420, 50}, .position = {70, -140}}, 28,
              engine::TextAnchor::MiddleLeft);
    TextButton(body, "EraseButton", "Erase videos",
               {.anchor = {0, 0.5f}, .size = {300, 84}, .position = {230, -235}}, kRed, root,
               "OnDeleteOnAllContent");

    // The order here is the order on screen, left to right and then down. Six entries fill three
    // rows; a seventh would open a fourth row at y -210. Method names must match SettingsPopup
    // letter for letter, uneven capitals included.
    static const LinkDef kLinks[] = {
        {"RateUsButton", "Rate Us", "OnRateUsBttnClick", kPurple},
        {"LikeUsButton", "Like Us", "OnLikeUsBttnClick", kBlue},
        {"VisitUsButton", "Visit Us", "OnVisitUsBttnClick", kGreen},
        {"FAQButton", "FAQ", "OnFAQBttnClick", kOrange},
        {"MoreAppsButton", "More Apps", "OnMoreAppbttnClick", kPink},
        {"PrivacyButton", "Privacy", "Privacy", kGrey},
    };
    LinkGrid(body, root, kLinks, {.anchor = {1, 0.5f}, .size = {230, 96}, .position = {-430, 150}}, 255, 120);

    auto* popup = Finish<SettingsPopup>(f);
    popup->soundsSlider = sounds;
    popup->bgmSlider = music;
    popup->autoSlider = autoplay;
    popup->versionText = version->GetComponent<engine::Text>();
    // The addresses come from build settings macros, so a build can change them without touching
    // this layout.
    popup->privacyUrl = TESSEL_PRIVACY_URL;
    popup->socialUrl = TESSEL_SOCIAL_URL;
    popup->webSiteUrl = TESSEL_WEB_SITE_URL;
    popup->developerPageUrl = TESSEL_DEVELOPER_PAGE_URL;
}

// Shows fixed text and a close button. The panel has no fields to fill in here, so the pointer
// from Finish is dropped.
void BuildFAQ(engine::Transform* parent) {
    PopupFrame f = Frame(parent, "FAQPanel", {1000, 620});
    Label(f.body, "Title", "Questions and answers",
          {.anchor = {0.5f, 1}, .size = {760, 80}, .position = {0, -60}}, 46);
    CloseButton(f.body, f.root);
    // One string joined from adjacent literals, with a blank line between the pairs. It takes
    // eleven lines before any wrapping and has to fit the 880 by 460 box below, since no scrolling
    // is set up.
    static const char* const kText =
        "How do I turn the sounds or the music off?\n"
        "Open the settings through the grown-ups' button and tap the switch.\n\n"
        "Does the app need a connection?\n"
        "No. Every activity plays offline; only the maker's pages need one.\n\n"
        "How does my child leave an activity?\n"
        "With the back button at the top left, or the device's back key.\n\n"
        "Why does a grown-up have to hold a button?\n"
        "The hold keeps young children out of the settings, the links and the store.";
    GameObject* text = kit::Child(f.body, "Text", {.size = {880, 460}, .position = {0, -40}});
    kit::AddText(text,
                 {.text = kText, .fontSize = 27, .color = kInk, .alignment = engine::TextAnchor::UpperLeft});
    Finish<FAQPanel>(f);
}

// [Rating] ---------------------------------------------------------------------------------------------

void BuildRateUs(engine::Transform* parent) {
    // Offers three answers, each with a handler of its own on the root. The close button is a
    // fourth way out and calls "Close", so leaving that way does not go through OnLater or
    // OnDecline.
    PopupFrame f = Frame(parent, "RateUsPanel", {860, 560});
    Label(f.body, "Title", "Rate us", {.anchor = {0.5f, 1}, .size = {600, 80}, .position = {0, -60}}, 52);
    CloseButton(f.body, f.root);
    GameObject* stars = kit::Child(f.body, "Stars", {.size = {520, 110}, .position = {0, 100}});
    kit::AddPicture(stars, {.sprite = "Menu/rate_stars",
                            .missing = Color{1, 0.8f, 0.2f, 1},
                            .raycastTarget = false,
                            .preserveAspect = true});
    Label(f.body, "Message", "If you enjoy the app, please give it five stars in the store!",
          {.size = {740, 100}, .position = {0, -20}}, 32);
    // The three buttons are 220 wide with centres 250 apart, which leaves gaps of 30; a wider
    // button needs a wider step as well.
    TextButton(f.body, "RateButton", "Rate", {.anchor = {0.5f, 0}, .size = {220, 90}, .position = {-250, 90}},
               kGreen, f.root, "OnRateUs", 34);
    TextButton(f.body, "LaterButton", "Later", {.anchor = {0.5f, 0}, .size = {220, 90}, .position = {0, 90}},
               kOrange, f.root, "OnLater", 34);
    TextButton(f.body, "DeclineButton", "No, thanks",
               {.anchor = {0.5f, 0}, .size = {220, 90}, .position = {250, 90}}, kGrey, f.root, "OnDecline",
               30);
    Finish<RateUsPanel>(f);
}

// Builds the feedback form: an input field made of a background, a text and a hint, with send and
// later buttons whose handlers are on the root.
void BuildMailUs(engine::Transform* parent) {
    PopupFrame f = Frame(parent, "MailUsPanel", {900, 560});
    Label(f.body, "Title", "Help us improve", {.anchor = {0.5f, 1}, .size = {640, 80}, .position = {0, -60}},
          48);
    CloseButton(f.body, f.root);
    GameObject* fieldGo = kit::Child(f.body, "Field", {.size = {760, 200}, .position = {0, 30}});
    kit::AddPicture(
        fieldGo,
        {.sprite = "UI/panel_hd", .color = Color{0.94f, 0.96f, 1, 1}, .type = engine::Image::Type::Sliced});
    auto* field = fieldGo->AddComponent<engine::InputField>();
    // Caps a message at 500 characters, counted on input and not by what fits in the box.
    field->characterLimit = 500;
    // With the anchors on opposite corners the size is relative to the parent, so {-40, -30}
    // insets the text: 760 by 200 becomes 720 by 170.
    GameObject* text =
        kit::Child(fieldGo, "Text", {.anchor = {0, 0}, .anchorMax = Vector2{1, 1}, .size = {-40, -30}});
    field->textComponent =
        kit::AddText(text, {.fontSize = 30, .color = kInk, .alignment = engine::TextAnchor::UpperLeft});
    // Has the same rectangle, font size and alignment as the typed text, so the hint stands
    // exactly where typing will begin.
    GameObject* hint = kit::Child(fieldGo, "Placeholder",
                                  {.anchor = {0, 0}, .anchorMax = Vector2{1, 1}, .size = {-40, -30}});
    field->placeholder = kit::AddText(hint, {.text = "Tell us what we could do better",
                                             .fontSize = 30,
                                             .color = Color{0.55f, 0.6f, 0.7f, 1},
                                             .alignment = engine::TextAnchor::UpperLeft});
    TextButton(f.body, "SendButton", "Send", {.anchor = {0.5f, 0}, .size = {240, 90}, .position = {-150, 90}},
               kGreen, f.root, "OnSendMail", 34);
    TextButton(f.body, "LaterButton", "Later",
               {.anchor = {0.5f, 0}, .size = {240, 90}, .position = {150, 90}}, kOrange, f.root, "OnLater",
               34);
    auto* panel = Finish<MailUsPanel>(f);
    // Joins the two halves of the form: OnSendMail is called on the panel, while the typed text
    // lives in this field.
    panel->field = field;
}

void BuildLove(engine::Transform* parent) {
    PopupFrame f = Frame(parent, "LovePanel", {900, 520});
    Label(f.body, "Title", "Do you love Tessel World?",
          {.anchor = {0.5f, 1}, .size = {700, 80}, .position = {0, -60}}, 44);
    CloseButton(f.body, f.root);
    static const LinkDef kItems[] = {
        {"RateButton", "Rate us", "OnRateUsBtnClick", kPurple},
        {"LikeButton", "Like us", "OnLikeUsBtnClick", kBlue},
        {"WatchButton", "Watch us", "OnWatchUsBtnClick", kRed},
        {"VisitButton", "Visit us", "OnVisitUsBtnClick", kGreen},
    };
    // Four entries make two rows of two, with columns at x -150 and 150 and rows at y 40 and -90,
    // evenly placed about the body's vertical middle line.
    LinkGrid(f.body, f.root, kItems, {.size = {260, 96}, .position = {-150, 40}}, 300, 130);
    auto* panel = Finish<LovePanel>(f);
    // Three addresses serve four buttons; the rating button gets none here.
    panel->socialUrl = TESSEL_SOCIAL_URL;
    panel->videoUrl = TESSEL_VIDEO_URL;
    panel->webSiteUrl = TESSEL_WEB_SITE_URL;
}

// [More apps] ------------------------------------------------------------------------------------------

/// The link to every app of the maker in the store; it lies ready for whoever opens it.
void BuildMoreApps(engine::Transform* parent) {
    // The object is named DeveloperPagePanel while its component is MoreAppsPanel, so a search by
    // object name and one by type need different words.
    PopupFrame f = Frame(parent, "DeveloperPagePanel", {860, 520});
    Label(f.body, "Title", "More apps from us",
          {.anchor = {0.5f, 1}, .size = {640, 80}, .position = {0, -60}}, 48);
    CloseButton(f.body, f.root);
    GameObject* picture = kit::Child(f.body, "Picture", {.size = {130, 130}, .position = {0, 60}});
    kit::AddPicture(picture,
                    {.sprite = "HousePromo/puzzles_icon", .raycastTarget = false, .preserveAspect = true});
    Label(f.body, "Message", "Every app we make, on one page of the store.",
          {.size = {740, 80}, .position = {0, -50}}, 32);
    TextButton(f.body, "StoreButton", "See them all",
               {.anchor = {0.5f, 0}, .size = {300, 90}, .position = {0, 90}}, kPink, f.root,
               "OpenMoreAppsMarket", 34);
    Finish<MoreAppsPanel>(f);
}

}  // namespace

// All popups share one canvas, whose sorting order of 100 puts it over canvases with a lower one.
// Siblings draw in the order they are built, so the FAQ panel, built after the settings popup,
// lies over it when both are open.
void BuildMenuPopups() {
    GameObject* canvas = kit::MakeCanvas({.name = "MenuPopupCanvas", .sortingOrder = 100});
    engine::Transform* t = canvas->transform();
    BuildSettings(t);
    BuildFAQ(t);
    BuildRateUs(t);
    BuildMailUs(t);
    BuildLove(t);
    BuildMoreApps(t);
}

void AddTrayButtons(GameObject* tray, float rightX, float step, float size) {
    // Makes a square button centred vertically in the tray and returns it, so that the caller can
    // add the component that decides what a click does. OnClickHandle is bound without a target,
    // as in Switch, because that component joins the same object.
    auto gated = [&](const char* name, const char* sprite, Color missing, float x) {
        GameObject* go = kit::Child(tray, name, {.size = {size, size}, .position = {x, 0}});
        engine::Image* look = kit::AddPicture(go, {.sprite = sprite, .missing = missing});
        kit::AddButton(go, look, {.method = "OnClickHandle"});
        return go;
    };
    // Settings takes rightX itself and love lies one step to its left: with rightX 200 and step
    // 120 they stand at 200 and 80.
    gated("SettingsButton", "Menu/settings", kBlue, rightX)->AddComponent<SettingsAnimatorButton>();
    gated("LoveButton", "Menu/heart", Color{0.95f, 0.4f, 0.85f, 1}, rightX - step)
        ->AddComponent<LoveAnimatorButton>();
}

}  // namespace content
