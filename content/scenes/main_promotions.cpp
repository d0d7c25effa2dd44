// The promotion icon at the top left (hidden until a catalogue picture arrives), the more-apps panel
// with one tile per app of the catalogue, the house poster with its icon at the top right, and the
// cross-promotion prompt, which lies off screen until its picture has arrived.
#include "content/scenes/main_promotions.h"

#include <memory>
#include <string>

#include "content/kit/kit.h"
#include "engine/anim/anim.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "framework/main_menu/main_button.h"
#include "framework/popups/slide_popup.h"
#include "services/promotion/cross_promotion.h"
#include "services/promotion/json_manager.h"
#include "services/promotion/local_promo.h"
#include "services/promotion/promo_parental.h"
#include "services/promotion/round_promo.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

using kit::kInk;
const Color kCard{0.99f, 0.96f, 0.88f, 1};
// Tile size in canvas units; the tile row takes its height from it. Three tiles with the row's
// spacing of 30 need 3 * 300 + 2 * 30 = 960 and fit the 1000 wide row; a fourth would need 1290,
// more than the 1040 wide card.
constexpr Vector2 kTileSize{300, 200};

/// Scales the animated object's first child, the panel's window; scaled to nothing it takes no taps.
std::shared_ptr<engine::AnimationClip> ScaleTo(const std::string& name, float from, float to) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = name;
    clip->length = 0.2f;
    // The empty path binds the curve to the animated object itself, and the setter then steps down
    // to the child. The curve's end time repeats the clip length, so change both together.
    clip->SetCurve("", "window.localScale", engine::AnimationCurve::Linear(0, from, 0.2f, to),
                   [](GameObject* go, float s) {
                       // Without a child there is nothing to scale, and GetChild(0) must not be
                       // reached.
                       if (go->transform()->childCount() == 0) return;
                       // The window is found by position, not by name, so it must stay the first
                       // child of the object that carries the animator.
                       GameObject* window = go->transform()->GetChild(0)->gameObject();
                       window->transform()->SetLocalScale({s, s, 1});
                   });
    return clip;
}

/// The panel's bool "show": it grows into view, and shrinks away (taking no taps) when cleared.
std::shared_ptr<engine::AnimatorController> PanelController() {
    using Mode = engine::AnimatorConditionMode;
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "MoreAppsPanel";
    c->AddBool("show");
    c->AddState("Hidden", ScaleTo("Hidden", 0, 0));
    // Opening starts at 0.6 instead of 0, so the window pops in: halfway through, at 0.1 s, it
    // stands at 0.8. Reopening during the shrink jumps to 0.6 as well.
    c->AddState("Shown", ScaleTo("Shown", 0.6f, 1));
    c->AddState("Hiding", ScaleTo("Hiding", 1, 0));
    c->AddTransition("Hidden", "Shown", {{Mode::If, "show", 0}});
    // Hiding ends at scale 0 and has no way back to Hidden, so it needs its own transition to
    // Shown. Without this one the panel could be opened just once.
    c->AddTransition("Hiding", "Shown", {{Mode::If, "show", 0}});
    c->AddTransition("Shown", "Hiding", {{Mode::IfNot, "show", 0}});
    return c;
}

// Adds a sliced, coloured button whose tap is bound to `method` on `target` by name. The name is a
// plain string, so renaming a handler in its component does not fail the build here; the strings
// have to be changed with it.
engine::Button* TextButton(GameObject* parent, const std::string& name, const std::string& label,
                           const kit::RectDef& rect, Color color, GameObject* target,
                           const std::string& method) {
    return kit::AddButton(
        kit::Child(parent, name, rect),
        {.look = {.sprite = "UI/button_plain", .color = color, .type = engine::Image::Type::Sliced},
         .label = kit::LabelDef{.text = label, .fontSize = 34},
         .target = target,
         .method = method});
}

// Builds the panel in two layers: the outer object carries the animator and the JsonManager and
// keeps its scale, while its child, the window, is what the clips scale. The animator is returned
// and the JsonManager handed out through `manager`, because the caller still has to link both to
// the promotion icon.
engine::Animator* BuildMoreAppsPanel(GameObject* canvas, GameObject* icon, JsonManager*& manager) {
    GameObject* panel = kit::Child(canvas, "MoreApps", kit::kFill);
    auto* anim = panel->AddComponent<engine::Animator>();
    anim->runtimeAnimatorController = PanelController();
    GameObject* window = kit::Child(panel, "MoreAppsPanel", kit::kFill);
    kit::AddPicture(window, {.color = Color{0.05f, 0.1f, 0.2f, 0.7f}});  // blocks the menu behind
    // Starts at nothing, matching the Hidden state, so the window does not depend on the
    // animator's first step to be out of sight.
    window->transform()->SetLocalScale({0, 0, 1});

    GameObject* card = kit::Child(window, "MoreAppsCard", {.size = {1040, 440}});
    kit::AddPicture(card, {.sprite = "UI/panel_hd", .color = kCard, .type = engine::Image::Type::Sliced});
    GameObject* title =
        kit::Child(card, "MoreAppsTitle", {.anchor = {0.5f, 1}, .size = {800, 70}, .position = {0, -55}});
    kit::AddLabel(title, {.text = "More apps for you", .fontSize = 46, .color = kInk});
    // The close button calls the promotion icon, not the panel: the icon's PromoIconManger holds
    // this panel's animator as its MoreAppsPanel.
    TextButton(card, "MoreAppsClose", "X", {.anchor = {1, 1}, .size = {70, 70}, .position = {-50, -50}},
               Color{0.85f, 0.3f, 0.3f, 1}, icon, "HidePanel");

    GameObject* row = kit::Child(card, "Apps", {.size = {1000, kTileSize.y}, .position = {0, -10}});
    GameObject* hint =
        kit::Child(card, "MoreAppsHint", {.anchor = {0.5f, 0}, .size = {900, 50}, .position = {0, 45}});
    kit::AddLabel(hint, {.text = "Tap an app to see it in the store", .fontSize = 28, .color = kInk});
    // With both force-expand flags off the tiles are not spread over the row but stay together
    // around its middle, so one or two apps look centred too.
    auto* layout = row->AddComponent<engine::HorizontalLayoutGroup>();
    layout->spacing = 30;
    layout->childAlignment = engine::TextAnchor::MiddleCenter;
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;

    // The template for the catalogue's tiles. It is assembled once with picture, button and
    // OtherAppsPromoUIManger, and the JsonManager below receives it together with the row as
    // parent for the items.
    GameObject* tile = kit::Child(row, "AppTile", {.size = kTileSize});
    auto* picture = tile->AddComponent<engine::RawImage>();
    picture->texture = engine::Resources::Load<engine::Texture2D>("Menu/promo_default");
    kit::AddButton(tile, picture, {});
    tile->AddComponent<OtherAppsPromoUIManger>()->PromoImage = picture;
    // The template itself is not an app, so it stays inactive; otherwise an extra tile with the
    // default picture would show in the row.
    tile->SetActive(false);

    manager = panel->AddComponent<JsonManager>();
    manager->ItemTemplate = tile;
    manager->ItemParent = row->transform();
    return anim;
}

// Builds the prompt as a sheet as large as the canvas (anchors at opposite corners, size 0),
// shifted sideways by SlidePopup::OFF_SCREEN_X. The CrossPromotion component sits on the sheet
// itself, so the three answer buttons use the root as their target.
void BuildCrossPromotion(GameObject* canvas) {
    GameObject* root = kit::Child(canvas, "CrossPromotion",
                                  {.anchor = {0, 0},
                                   .anchorMax = Vector2{1, 1},
                                   .size = {0, 0},
                                   .position = {SlidePopup::OFF_SCREEN_X, 0}});
    engine::Image* dim = kit::AddPicture(root, {.color = Color{0.05f, 0.1f, 0.2f, 0.7f}});
    root->AddComponent<engine::CanvasGroup>();
    auto* prompt = root->AddComponent<CrossPromotion>();
    prompt->m_background = dim;
    // The same colour as the picture made above; change the two together, or the dimming will
    // differ between the built picture and the component's value.
    prompt->backgroundColor = Color{0.05f, 0.1f, 0.2f, 0.7f};

    GameObject* body = kit::Child(root, "CrossPromoBody", {.size = {760, 600}});
    kit::AddPicture(body, {.sprite = "UI/panel_hd", .color = kCard, .type = engine::Image::Type::Sliced});
    GameObject* title =
        kit::Child(body, "CrossPromoTitle", {.anchor = {0.5f, 1}, .size = {680, 70}, .position = {0, -55}});
    kit::AddLabel(title, {.text = "Try another app from us!", .fontSize = 42, .color = kInk});
    GameObject* picture = kit::Child(body, "CrossPromoPicture", {.size = {480, 320}, .position = {0, 20}});
    prompt->PromoThumbImage = picture->AddComponent<engine::RawImage>();
    // The thumbnail lets touches through to the card, so looking at the picture with a finger
    // answers nothing; the buttons below do that.
    prompt->PromoThumbImage->raycastTarget = false;
    const kit::RectDef button{.anchor = {0.5f, 0}, .size = {200, 80}};
    // Places a button by its distance from the card's centre line. Buttons 200 wide at -230, 0 and
    // 230 leave gaps of 30, and the outer edges at 330 stay inside the card's half width of 380.
    auto at = [&](float x) {
        kit::RectDef r = button;
        r.position = {x, 70};
        return r;
    };
    TextButton(body, "CrossPromoYes", "Yes", at(-230), Color{0.3f, 0.76f, 0.37f, 1}, root, "OpenPromoURL");
    TextButton(body, "CrossPromoLater", "Later", at(0), Color{0.3f, 0.6f, 1, 1}, root, "LaterPromoURL");
    TextButton(body, "CrossPromoNo", "No", at(230), Color{0.95f, 0.45f, 0.35f, 1}, root, "NotNowPromoURL");
}

// Loads a house picture as a sprite, for Image components. The poster in BuildLocalPromo is loaded
// as a texture instead, because a RawImage shows it.
engine::SpritePtr HousePicture(const std::string& name) {
    return engine::Resources::Load<engine::Sprite>("HousePromo/" + name);
}

// One row per house app: the base name of its pictures, then its store id. A new row needs both
// "<name>_icon" and "<name>_poster" under HousePromo; for "music" these are "music_icon" and
// "music_poster". The first row supplies the round popup's starting store id, and its icon is also
// named directly in BuildLocalPromo.
constexpr const char* kHouseApps[][2] = {
    {"puzzles", "com.tessel.puzzles"}, {"music", "com.tessel.music"}, {"colours", "com.tessel.colours"}};

/// The round promotion button on the bar and its gated popup.
void BuildRoundPromo(GameObject* canvas, GameObject* bar) {
    auto* main = bar->GetComponent<MainButton>();
    // Slots on the bar are counted here from a first centre at 50 in steps of 120, so slot 4 lies
    // at 50 + 480 = 530. A button 100 wide leaves 20 to its neighbour slot.
    GameObject* button = kit::Child(bar, "RoundPromoButton",
                                    {.anchor = {0, 0.5f}, .size = {100, 100}, .position = {50 + 4 * 120, 0}});
    engine::Image* face = kit::AddPicture(button, {.preserveAspect = true});
    // A bar without a MainButton is tolerated: the button then gets no Animator, and the popup and
    // its data are still built.
    if (main) main->roundPromo = button->AddComponent<engine::Animator>();

    GameObject* root = kit::Child(canvas, "RoundPromo",
                                  {.anchor = {0, 0},
                                   .anchorMax = Vector2{1, 1},
                                   .size = {0, 0},
                                   .position = {SlidePopup::OFF_SCREEN_X, 0}});
    // Fully transparent at first, unlike the cross-promotion sheet; the popup receives it as its
    // background.
    engine::Image* dim = kit::AddPicture(root, {.color = Color{0.05f, 0.1f, 0.2f, 0}});
    GameObject* body = kit::Child(root, "RoundPromoBody", {.size = {760, 600}});
    kit::AddPicture(body, {.sprite = "UI/panel_hd", .color = kCard, .type = engine::Image::Type::Sliced});
    GameObject* picture = kit::Child(body, "RoundPromoPicture", {.size = {560, 350}, .position = {0, 60}});
    engine::Image* image = kit::AddPicture(picture, {.raycastTarget = false, .preserveAspect = true});
    auto* popup = root->AddComponent<RoundPromo>();
    popup->m_background = dim;
    popup->image = image;
    for (const auto& [name, id] : kHouseApps) {
        (void)id;
        // The popup gets the posters in table order, so the first image belongs to the store id
        // set right after the loop.
        popup->chosenPromo.images.push_back(HousePicture(std::string(name) + "_poster"));
    }
    popup->chosenPromo.promoId.googleMarketId = kHouseApps[0][1];
    const kit::RectDef row{.anchor = {0.5f, 0}, .size = {220, 80}};
    auto at = [&](float x) {
        kit::RectDef r = row;
        r.position = {x, 70};
        return r;
    };
    TextButton(body, "RoundPromoStore", "Store", at(-250), Color{0.3f, 0.76f, 0.37f, 1}, root,
               "OnClickHandle");
    TextButton(body, "RoundPromoNext", "Next", at(0), Color{0.3f, 0.6f, 1, 1}, root, "ScrollPromo");
    TextButton(body, "RoundPromoClose", "Close", at(250), Color{0.95f, 0.45f, 0.35f, 1}, root, "Close");

    // The panel lives on the bar button and shares `image` with the popup: what it puts in
    // mainImage is what the open popup displays. Replacing the popup's picture means updating both
    // pointers.
    auto* panel = button->AddComponent<RoundPromoPanel>();
    panel->roundPromoImage = face;
    panel->mainImage = image;
    for (const auto& [name, id] : kHouseApps) {
        RoundPromoInfo info;
        info.marketId = id;
        info.iconSprite = HousePicture(std::string(name) + "_icon");
        // The splash pictures are a list; each house app supplies one entry, its poster.
        info.splashImage = {HousePicture(std::string(name) + "_poster")};
        panel->allPromoData.push_back(std::move(info));
    }
    // A tap opens the popup, which asks the grown-ups' gate first.
    kit::AddButton(button, face, {.target = root, .method = "Open"});
}

/// The house poster: its icon beside the profile button shows the current house app and opens the
/// poster; the poster's store link waits behind a hold, its picture alone never leaves the app.
void BuildLocalPromo(GameObject* canvas) {
    GameObject* root = kit::Child(canvas, "LocalPromo", kit::kFill);
    root->SetActive(false);  // wakes once its fields are set
    auto* local = root->AddComponent<LocalPromo>();
    for (const auto& [name, id] : kHouseApps) {
        Promo p;
        p.marketID = id;
        p.icon = HousePicture(std::string(name) + "_icon");
        p.image = engine::Resources::Load<engine::Texture2D>("HousePromo/" + std::string(name) + "_poster");
        local->promo.push_back(std::move(p));
    }

    // The icon is a child of the same root as the poster and is made before it, so the open poster
    // covers the icon as well.
    GameObject* icon =
        kit::Child(root, "LocalPromoIcon", {.anchor = {1, 1}, .size = {110, 110}, .position = {-215, -75}});
    // At 126 against the icon's 110 the ring stands out by 8 on each side. It ignores touches, so
    // they reach the icon's button underneath.
    GameObject* frame = kit::Child(icon, "Frame", {.size = {126, 126}});
    kit::AddPicture(frame,
                    {.sprite = "Menu/ring", .color = Color{1, 0.85f, 0.3f, 1}, .raycastTarget = false});
    // Starts with the first house app's icon, so a picture is there before LocalPromo chooses one.
    local->promoIcon = kit::AddPicture(icon, {.sprite = "HousePromo/puzzles_icon", .preserveAspect = true});
    kit::AddButton(icon, local->promoIcon.Get(), {.target = root, .method = "ClickIcon"});

    GameObject* poster = kit::Child(root, "LocalPromoPoster", kit::kFill);
    kit::AddPicture(poster, {.color = Color{0.05f, 0.1f, 0.2f, 0.7f}});  // blocks the menu behind
    local->poster = poster;
    GameObject* card = kit::Child(poster, "PosterCard", {.size = {760, 620}});
    kit::AddPicture(card, {.sprite = "UI/panel_hd", .color = kCard, .type = engine::Image::Type::Sliced});
    GameObject* title =
        kit::Child(card, "PosterTitle", {.anchor = {0.5f, 1}, .size = {600, 70}, .position = {0, -55}});
    kit::AddLabel(title, {.text = "More fun from us!", .fontSize = 42, .color = kInk});
    TextButton(card, "PosterClose", "X", {.anchor = {1, 1}, .size = {70, 70}, .position = {-50, -50}},
               Color{0.85f, 0.3f, 0.3f, 1}, root, "PromoComplete");
    GameObject* picture = kit::Child(card, "PosterPicture", {.size = {480, 300}, .position = {0, 30}});
    local->promoPanel = picture->AddComponent<engine::RawImage>();
    local->promoPanel->raycastTarget = false;

    // Held by a grown-up, the ring fills and the store page opens.
    GameObject* hold =
        kit::Child(card, "PosterStore", {.anchor = {0.5f, 0}, .size = {440, 90}, .position = {0, 80}});
    kit::AddPicture(hold, {.sprite = "UI/button_plain",
                           .color = Color{0.3f, 0.76f, 0.37f, 1},
                           .type = engine::Image::Type::Sliced});
    GameObject* track =
        kit::Child(hold, "Track", {.anchor = {0, 0.5f}, .size = {60, 60}, .position = {50, 0}});
    kit::AddPicture(track, {.sprite = "Menu/ring", .color = Color{1, 1, 1, 0.35f}, .raycastTarget = false});
    GameObject* ring = kit::Child(track, "Ring", kit::kFill);
    engine::Image* fill = kit::AddPicture(ring, {.sprite = "Menu/ring",
                                                 .color = Color{1, 0.95f, 0.6f, 1},
                                                 .raycastTarget = false,
                                                 .type = engine::Image::Type::Filled});
    // The bright ring is drawn as a growing arc over the pale track and starts empty, so an
    // untouched button shows the track alone.
    fill->fillMethod = engine::Image::FillMethod::Radial360;
    fill->fillAmount = 0;
    GameObject* label = kit::Child(hold, "Label", {.size = {340, 80}, .position = {35, 0}});
    kit::AddLabel(label, {.text = "Hold for the store", .fontSize = 30});
    auto* gate = hold->AddComponent<PromoParental>();
    gate->timer = fill;
    gate->speed = 0.6f;
    // The callback keeps a Ref and checks it on each call, so it does nothing when the reference
    // no longer yields a LocalPromo.
    engine::Ref<LocalPromo> promo(local);
    gate->callback = [promo] {
        if (LocalPromo* l = promo.Get()) l->ParentalClick();
    };
    // A button reports a finished tap, but a hold needs its beginning and its end, hence separate
    // pointer-down and pointer-up calls.
    auto* trigger = hold->AddComponent<engine::EventTrigger>();
    trigger->Add(engine::EventTriggerType::PointerDown).callback.AddPersistentCall(hold, "Press");
    trigger->Add(engine::EventTriggerType::PointerUp).callback.AddPersistentCall(hold, "Release");
    local->parental = gate;
    // Must stay last: the promo list, icon, poster, picture and gate have to be in place before
    // LocalPromo wakes.
    root->SetActive(true);
}

}  // namespace

// Adds the promotions in drawing order, with the cross-promotion sheet last so it lies above the
// others. The promotion icon and the more-apps panel need each other: the icon's component is
// added first, then the panel is built with the icon as its close target, and finally both are
// linked.
void BuildMenuPromotions(GameObject* canvas, GameObject* bar) {
    BuildRoundPromo(canvas, bar);

    GameObject* icon =
        kit::Child(canvas, "PromoIcon", {.anchor = {0, 1}, .size = {120, 120}, .position = {95, -90}});
    GameObject* frame = kit::Child(icon, "Frame", {.size = {136, 136}});
    kit::AddPicture(frame,
                    {.sprite = "Menu/ring", .color = Color{1, 0.85f, 0.3f, 1}, .raycastTarget = false});
    frame->SetActive(false);
    auto* thumbnail = icon->AddComponent<engine::RawImage>();
    thumbnail->texture = engine::Resources::Load<engine::Texture2D>("Menu/promo_default");
    auto* promo = icon->AddComponent<PromoIconManger>();
    promo->Thumbnail = thumbnail;
    // The default picture is the very texture the thumbnail starts with, so the resource is loaded
    // once.
    promo->DefaultIcon = thumbnail->texture;
    kit::AddButton(icon, thumbnail, {.method = "OnClickHandle"});

    JsonManager* manager = nullptr;
    promo->MoreAppsPanel = BuildMoreAppsPanel(canvas, icon, manager);
    // BuildMoreAppsPanel has to run first, since it sets `manager`; before that call the pointer
    // is null.
    manager->_PromoIconManger = promo;
    // Shown once a picture of the catalogue has arrived.
    icon->SetActive(false);

    BuildLocalPromo(canvas);
    BuildCrossPromotion(canvas);
}

}  // namespace content
