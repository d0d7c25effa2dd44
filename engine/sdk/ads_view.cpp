// The ads stand-in's pictures: a surviving overlay canvas in screen pixels, holding banner strips and the
// interstitial panel with its close button.
#include <algorithm>
#include <map>
#include <string>

#include "engine/core/run.h"
#include "engine/core/world.h"
#include "engine/sdk/ads_internal.h"
#include "engine/time/time.h"
#include "engine/ui/ui.h"

namespace engine::sdk::detail {

namespace {

// These are handles, not ownership: an entry can outlast the object it names, so code that reuses
// one first checks Get() for null and then IsPendingDestroy().
struct ViewState {
    Ref<GameObject> overlay;
    std::map<uint64_t, Ref<GameObject>> strips;
    Ref<GameObject> panel;
};

ViewState& V() {
    static ViewState v;
    return v;
}

// Registered while statics are being initialised. V() builds its state on first use, so the hook
// does not depend on initialisation order. The reset only drops the handles; it destroys no
// objects.
const bool g_reset = [] {
    OnNewRun([] { V() = ViewState{}; });
    return true;
}();

// Objects may be made only inside a live run that is not ending.
bool CanBuild() {
    if (!World::current || World::current->shuttingDown) return false;
    Engine* e = Engine::Current();
    return e && !e->IsQuitting();
}

// Looser than CanBuild(): it does not ask whether the engine is quitting, so pictures can still be
// taken down then, as long as the world is not shutting down.
bool CanDestroy() {
    return World::current && !World::current->shuttingDown;
}

// Gives null when the transform is not a RectTransform. The callers here use the result unchecked
// and pass only objects made by CreateUIObject.
RectTransform* RT(GameObject* go) {
    return dynamic_cast<RectTransform*>(go->transform());
}

// With the anchors on opposite corners, a zero size delta means exactly the parent's size, and the
// object follows the parent when that is resized.
void Fill(GameObject* go) {
    RectTransform* rt = RT(go);
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
}

Text* Label(GameObject* parent, const std::string& text, int fontSize, Color color) {
    GameObject* go = CreateUIObject("Text", parent->transform());
    Fill(go);
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = TextAnchor::MiddleCenter;
    // Text must not take the tap meant for the graphic under it, such as the close button's image
    // below its X.
    t->raycastTarget = false;
    return t;
}

// Builds the canvas on first need and again if the old one is gone or on its way out. Callers
// check CanBuild() first, because this function does not.
GameObject* Overlay() {
    if (GameObject* go = V().overlay.Get(); go && !go->IsPendingDestroy()) return go;
    GameObject* go = CreateUIObject("AdsOverlay");
    auto* canvas = go->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = kAdsOverlaySortingOrder;
    DontDestroyOnLoad(go);
    V().overlay = go;
    return go;
}

// Anchor and pivot of a strip for each position, as (x, y) fractions of the screen.
Vector2 AnchorFor(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return {0.5f, 1};
        case AdPosition::TopLeft:
            return {0, 1};
        case AdPosition::TopRight:
            return {1, 1};
        case AdPosition::BottomLeft:
            return {0, 0};
        case AdPosition::BottomRight:
            return {1, 0};
        case AdPosition::Center:
            return {0.5f, 0.5f};
        case AdPosition::Bottom:
            break;
    }
    // Reached by Bottom, and by a value outside the enum. The switch has no default, so a compiler
    // can warn when a new position is left out.
    return {0.5f, 0};
}

GameObject* BuildStrip(const std::string& adUnitId, AdSize size, AdPosition position) {
    GameObject* go = CreateUIObject("Banner " + adUnitId, Overlay()->transform());
    RectTransform* rt = RT(go);
    Vector2 anchor = AnchorFor(position);
    rt->SetAnchorMin(anchor);
    rt->SetAnchorMax(anchor);
    // Using one point as anchor and pivot keeps the strip on screen without an offset: for
    // TopRight, (1, 1), its top right corner sits on the screen's, and it extends left and down.
    rt->SetPivot(anchor);
    rt->SetSizeDelta({static_cast<float>(size.width), static_cast<float>(size.height)});
    rt->SetAnchoredPosition({0, 0});
    auto* img = go->AddComponent<Image>();
    img->color = Color{0.93f, 0.95f, 0.98f, 1};  // taps on a banner belong to the ad, not the app below
    GameObject* border = CreateUIObject("Border", go->transform());
    RectTransform* b = RT(border);
    // Stretched along the strip's top edge: a width delta of 0 means the full width, the height is
    // 2, and the pivot at y = 1 hangs the line inside the strip.
    b->SetAnchorMin({0, 1});
    b->SetAnchorMax({1, 1});
    b->SetPivot({0.5f, 1});
    b->SetSizeDelta({0, 2});
    b->SetAnchoredPosition({0, 0});
    auto* line = border->AddComponent<Image>();
    line->color = Color{0.55f, 0.6f, 0.7f, 1};
    line->raycastTarget = false;
    // Integer arithmetic with a floor of 12: a height of 50 gives 50 * 2 / 5 = 20, while a height
    // of 20 gives 8 and so becomes 12.
    Label(go, "Ad  " + adUnitId, std::max(12, size.height * 2 / 5), Color{0.2f, 0.25f, 0.35f, 1});
    return go;
}

}  // namespace

// The unit id, size and position are read only when a strip is built. For a live strip only
// `visible` takes effect, so a new size or position needs RemoveBannerStrip() first.
void UpdateBannerStrip(uint64_t id, const std::string& adUnitId, AdSize size, AdPosition position,
                       bool visible) {
    auto it = V().strips.find(id);
    GameObject* strip = it != V().strips.end() ? it->second.Get() : nullptr;
    if (!strip || strip->IsPendingDestroy()) {
        if (!visible || !CanBuild()) return;  // a hidden banner needs no picture yet
        strip = BuildStrip(adUnitId, size, position);
        V().strips[id] = strip;
    }
    strip->SetActive(visible);
}

void RemoveBannerStrip(uint64_t id) {
    auto it = V().strips.find(id);
    if (it == V().strips.end()) return;
    // The entry is erased even when nothing may be destroyed, so a later update starts from a
    // fresh strip.
    if (CanDestroy()) Destroy(it->second);
    V().strips.erase(it);
}

void ShowInterstitialPanel(const std::string& adUnitId) {
    // Runs before the CanBuild() test, so an earlier panel's handle is dropped even when no new
    // panel can follow.
    RemoveInterstitialPanel();
    if (!CanBuild()) return;
    GameObject* panel = CreateUIObject("Interstitial " + adUnitId, Overlay()->transform());
    Fill(panel);
    auto* bg = panel->AddComponent<Image>();
    bg->color = Color{0.08f, 0.1f, 0.16f, 1};  // covers and blocks the app while it is up
    Label(panel, "Test Ad\n" + adUnitId, 44, Color::white());

    GameObject* close = CreateUIObject("CloseButton", panel->transform());
    RectTransform* rt = RT(close);
    // Both anchors sit on the top right corner, so the button keeps its 72 by 72 size and its
    // inset of 56 on any screen size.
    rt->SetAnchorMin({1, 1});
    rt->SetAnchorMax({1, 1});
    rt->SetSizeDelta({72, 72});
    rt->SetAnchoredPosition({-56, -56});
    auto* img = close->AddComponent<Image>();
    img->color = Color{0.85f, 0.87f, 0.9f, 1};
    auto* button = close->AddComponent<Button>();
    button->targetGraphic = img;
    // The listener captures nothing, so it holds no pointer to a panel that may be gone.
    button->onClick.AddListener([] { AdsFake::CloseShowing(); });
    Label(close, "X", 40, Color{0.1f, 0.1f, 0.12f, 1});
    V().panel = panel;
}

void RemoveInterstitialPanel() {
    if (CanDestroy()) Destroy(V().panel);
    V().panel = nullptr;
}

}  // namespace engine::sdk::detail
