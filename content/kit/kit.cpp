/*
 * Turns the kit's definitions into engine objects and components. The builders stack: Child
 * creates a UI object and lays it out through Place, which gets the rect from RectOf; AddButton
 * adds a picture and perhaps a label, then hands over to the overload that wires the click. Layout
 * on a null or non-UI object is logged and skipped, while the Add functions need an existing
 * object.
 */
#include "content/kit/kit.h"

#include <utility>

#include "engine/debug/debug.h"
#include "engine/storage/storage.h"

namespace content::kit {

engine::RectTransform* RectOf(engine::GameObject* go, const char* caller) {
    if (!go) {
        engine::Debug::LogError(std::string("Error::Kit::") + caller + ":: no object to lay out");
        return nullptr;
    }
    auto* rt = dynamic_cast<engine::RectTransform*>(go->transform());
    if (!rt)
        engine::Debug::LogError(std::string("Error::Kit::") + caller + ":: " + go->name() +
                                " has a plain transform, not a rect; create it as a UI object");
    return rt;
}

// With a single anchor point, size is the real size: anchor {1, 1}, size 100 and position -70 span
// 20 to 120 units in from the parent's corner. With two anchors, size is added to the span between
// them, which is why kFill uses zero.
engine::RectTransform* Place(engine::GameObject* go, const RectDef& def) {
    engine::RectTransform* rt = RectOf(go, "Place");
    if (!rt) return nullptr;
    rt->SetAnchorMin(def.anchor);
    rt->SetAnchorMax(def.anchorMax.value_or(def.anchor));
    rt->SetPivot(def.pivot);
    rt->SetSizeDelta(def.size);
    rt->SetAnchoredPosition(def.position);
    return rt;
}

engine::GameObject* Child(engine::Transform* parent, std::string name, const RectDef& rect) {
    engine::GameObject* go = engine::CreateUIObject(std::move(name), parent);
    Place(go, rect);
    return go;
}

// A null parent is accepted and gives an object without a parent.
engine::GameObject* Child(engine::GameObject* parent, std::string name, const RectDef& rect) {
    return Child(parent ? parent->transform() : nullptr, std::move(name), rect);
}

engine::GameObject* Root(std::string name, const RectDef& rect) {
    // The cast picks the Transform overload; a bare nullptr would fit both and not compile.
    return Child(static_cast<engine::Transform*>(nullptr), std::move(name), rect);
}

engine::Image* AddPicture(engine::GameObject* go, const PictureDef& def) {
    auto* img = go->AddComponent<engine::Image>();
    img->color = def.color;
    if (!def.sprite.empty()) {
        img->sprite = engine::Resources::Load<engine::Sprite>(def.sprite);
        // The replacement colour applies only when a path was given and nothing loaded; without
        // one, the tint stays and colours the empty rect.
        if (!img->sprite && def.missing) img->color = *def.missing;
    }
    img->raycastTarget = def.raycastTarget;
    img->preserveAspect = def.preserveAspect;
    img->type = def.type;
    img->alphaHitTestMinimumThreshold = def.alphaHitThreshold;
    return img;
}

engine::Text* AddText(engine::GameObject* go, const LabelDef& def) {
    auto* t = go->AddComponent<engine::Text>();
    t->text = def.text;
    t->fontSize = def.fontSize;
    t->color = def.color;
    t->alignment = def.alignment;
    t->raycastTarget = def.raycastTarget;
    return t;
}

engine::Text* AddLabel(engine::GameObject* go, const LabelDef& def) {
    return AddText(Child(go, "Text", kFill), def);
}

// A null face leaves the button's targetGraphic unset here. An empty method adds no call, so the
// caller attaches its own.
engine::Button* AddButton(engine::GameObject* go, engine::Graphic* face, const ButtonDef& def) {
    auto* button = go->AddComponent<engine::Button>();
    if (face) button->targetGraphic = face;
    button->transition = def.transition;
    if (!def.method.empty())
        button->onClick.AddPersistentCall(def.target ? def.target : go, def.method, def.argument);
    return button;
}

engine::Button* AddButton(engine::GameObject* go, const ButtonDef& def) {
    engine::Image* face = AddPicture(go, def.look);
    if (def.label && !(def.labelOnlyWithoutPicture && face->sprite)) AddLabel(go, *def.label);
    return AddButton(go, face, def);
}

engine::GameObject* MakeCanvas(const CanvasDef& def) {
    engine::GameObject* go = engine::CreateUIObject(def.name, def.parent);
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = def.sortingOrder;
    // A camera replaces the overlay mode set above; planeDistance matters only in this case.
    if (def.camera) {
        canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
        canvas->worldCamera = def.camera;
        canvas->planeDistance = def.planeDistance;
    }
    auto* scaler = go->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // Expand takes the smaller of the two scale factors: a 1024 x 768 screen gives 0.8 and 1.07,
    // so 0.8 is used and the canvas becomes 1280 x 960 units.
    scaler->referenceResolution = {1280, 720};
    // The whole reference stays on screen from 4:3 to 21:9; the spare room is at the edges.
    scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
    return go;
}

engine::Camera* MakeMainCamera(engine::Color background) {
    engine::GameObject* go = engine::GameObject::Create("Main Camera");
    // The engine's main camera is looked up by this tag, not by the object's name.
    go->SetTag("MainCamera");
    go->transform()->SetPosition({0, 0, -10});
    auto* cam = go->AddComponent<engine::Camera>();
    // Half the view's height: the camera shows 10 world units from top to bottom.
    cam->orthographicSize = 5.0f;
    cam->backgroundColor = background;
    return cam;
}

// On the default 200 unit panel the coin spans 15 to 65 from the left and the count 63 to 193. A
// panel of another width moves the count, which is anchored to the middle, but not the coin, which
// is anchored to the left edge.
CoinPanel AddCoinPanel(engine::Transform* parent, const CoinPanelDef& def) {
    CoinPanel out;
    engine::GameObject* panel = out.panel = Child(parent, def.name, def.rect);
    out.face =
        AddPicture(panel, {.sprite = "UI/panel_hd", .color = {1, 0.97f, 0.86f, 1}, .raycastTarget = false});
    engine::GameObject* coin =
        Child(panel, "Coin", {.anchor = {0, 0.5f}, .size = {50, 50}, .position = {40, 0}});
    AddPicture(coin,
               {.sprite = "Town/coin", .missing = engine::Color{1, 0.76f, 0.03f, 1}, .raycastTarget = false});
    engine::GameObject* count = Child(panel, "CoinsText", {.size = {130, 60}, .position = {28, 0}});
    // The returned text sits on the child "Text" of "CoinsText", not on "CoinsText" itself.
    out.count = AddLabel(count, {.text = "0", .fontSize = def.fontSize, .color = def.ink});
    return out;
}

}  // namespace content::kit
