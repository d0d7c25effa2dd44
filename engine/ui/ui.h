#pragma once
// The UI toolkit: canvases, rectangles, graphics and widgets, and the event system that turns the
// pointer into down, up, click, enter, exit and drag notices on them.
//
// [SECTION] Rectangles (RectTransform)
// [SECTION] Pointer notices (data and handler interfaces)
// [SECTION] Canvases and scaling
// [SECTION] Graphics (Graphic, Image, RawImage, Text, polyline)
// [SECTION] Groups, masks and effects
// [SECTION] Widgets (Button, Toggle, Slider, Scrollbar, two-state picture, InputField, Dropdown, ScrollRect)
// [SECTION] Layout (groups, fitters)
// [SECTION] Events (raycasts, ScrollRect, EventSystem)
//
// UI positions are canvas units; a screen-space overlay canvas's units are screen pixels divided by its
// scale factor, from the bottom left. A UI object's transform is a RectTransform: add one with
// `go->AddComponent<RectTransform>()` (it takes the place of the plain transform) or create the object
// with `CreateUIObject`.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/events.h"
#include "engine/render/render.h"

namespace engine {

// [SECTION] Rectangles --------------------------------------------------------------------------------

/// A transform with a rectangle laid out in its parent's rectangle. The anchors are normalised points
/// of the parent's rect; the pivot a normalised point of this rect; anchoredPosition the pivot's offset
/// from the anchor reference point (the anchors' rect, lerped by the pivot). localPosition stays the
/// truth for placement, so world moves and tweens of the transform work as for any transform.
class RectTransform : public Transform {
public:
    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    /// Changes the pivot keeping anchoredPosition (so the rect moves), as the original engine does.
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    Vector3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(Vector3 v);
    /// Lower-left and upper-right corners relative to the anchors.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    /// This rect in its own local space (x, y relative to the pivot).
    Rect rect() const;
    /// The parent's rect (the canvas's for a root), or an empty rect when there is no rect parent.
    Rect parentRect() const;
    enum class Axis { Horizontal, Vertical };
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    enum class Edge { Left, Right, Top, Bottom };
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    /// World corners: bottom left, top left, top right, bottom right (as the original engine orders them).
    void GetWorldCorners(Vector3 out[4]) const;
    void GetLocalCorners(Vector3 out[4]) const;
    /// Re-applies anchors to the parent's current rect (after the parent's size changed).
    void ApplyLayout();

private:
    Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f}, sizeDelta_{100, 100};
    Rect lastParentRect_{};
    friend class Canvas;
};

/// A new active object whose transform is a RectTransform, optionally under `parent`.
GameObject* CreateUIObject(std::string name, Transform* parent = nullptr);

/// Screen point (pixels from the bottom left) to a point in `rect`'s local space, through `camera`
/// (null for an overlay canvas). False when the point is not on the rect's plane.
bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen, const Camera* camera,
                                        Vector2& local);
bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screen, const Camera* camera,
                                        Vector3& world);
bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screen, const Camera* camera);
Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);

// [SECTION] Pointer notices (data and handler interfaces) ---------------------------------------------

/// What a pointer notice carries. Positions in screen pixels from the bottom left.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Ref<GameObject> pointerEnter;          ///< the object under the pointer that got enter
    Ref<GameObject> pointerPress;          ///< the object that got down
    Ref<GameObject> rawPointerPress;       ///< what was hit at press, before looking for a handler
    Ref<GameObject> pointerDrag;           ///< the object that gets drag notices
    Ref<GameObject> pointerCurrentRaycast; ///< topmost hit now
    Ref<Camera> pressEventCamera;
    Ref<Camera> enterEventCamera;
    bool dragging = false;  ///< moved past the drag threshold since the press
    bool eligibleForClick = false;
    int clickCount = 0;
    float clickTime = 0;
    bool used = false;
    void Use() { used = true; }
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IDropHandler {
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& e) = 0;
};

// [SECTION] Canvases and scaling ----------------------------------------------------------------------

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

/// The root of a UI tree. Root canvases draw after the cameras, overlay ones on top, in sortingOrder.
class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    float planeDistance = 100.0f;
    int sortingOrder = 0;
    bool overrideSorting = false;  ///< a nested canvas with its own order
    float scaleFactor = 1.0f;      ///< set by a CanvasScaler when present
    float referencePixelsPerUnit = 100.0f;
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    /// Screen-space overlay (also for a nested canvas under one).
    bool isScreenSpaceOverlay() const;
    /// The camera events and conversions use: null for overlay.
    Camera* eventCamera() const;
    /// Lays out the root's rect from the screen (and the camera); the UI does this every frame.
    void UpdateRootRect();
    /// Every enabled root canvas on an active object, in draw order.
    static std::vector<Canvas*> RootCanvases();
    /// Lays out every rect now (before a Start reads sizes, or after a change).
    static void ForceUpdateCanvases();
};

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0.0f;  ///< 0 width, 1 height, log-lerped
    float referencePixelsPerUnit = 100.0f;
    /// The factor for a screen of this size.
    float ComputeScaleFactor(int screenWidth, int screenHeight) const;
};

// [SECTION] Graphics ----------------------------------------------------------------------------------

struct UIDrawContext;

/// Base of everything a canvas draws. Drawn in hierarchy order under its canvas (later on top).
class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;
    MaterialPtr material;
    /// Alpha from the colour times every enclosing CanvasGroup's alpha.
    float EffectiveAlpha() const;
    Canvas* canvas() const;
    RectTransform* rectTransform() const;
    /// Adds this graphic's quads; called while it is active and enabled.
    virtual void Draw(UIDrawContext& ctx) {}
    /// Whether a hit at this screen point counts (Image checks its alpha threshold).
    virtual bool IsRaycastLocationValid(Vector2 screen, const Camera* camera) const { return true; }
    /// Cross-fades the colour's alpha to `alpha` over `duration` seconds (through the tween module).
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    /// Marks the graphic for redraw (kept for callers; drawing happens every frame).
    void SetAllDirty() {}
    void SetVerticesDirty() {}
};

/// What a Graphic draws into: the frame's list plus the canvas's conversion to target pixels.
struct UIDrawContext {
    DrawList* list = nullptr;
    const Canvas* canvas = nullptr;
    /// World (canvas) point to target pixels.
    std::function<Vector2(Vector3)> toPixels;
    float alpha = 1.0f;             ///< product of the enclosing canvas groups
    std::optional<Rect> clip;       ///< enclosing masks, in target pixels
};

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    SpritePtr sprite;
    SpritePtr overrideSprite;  ///< drawn instead of sprite when set
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1.0f;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    /// A hit counts only where the sprite's alpha is at least this (0 = the whole rect).
    float alphaHitTestMinimumThreshold = 0.0f;
    SpritePtr activeSprite() const { return overrideSprite ? overrideSprite : sprite; }
    void SetNativeSize();
    void Draw(UIDrawContext& ctx) override;
    bool IsRaycastLocationValid(Vector2 screen, const Camera* camera) const override;
};

class RawImage : public Graphic {
public:
    TexturePtr texture;
    Rect uvRect{0, 0, 1, 1};
    void Draw(UIDrawContext& ctx) override;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                        LowerCenter, LowerRight };

/// Text drawn with the default font; `<color=name>…</color>` runs are drawn in their colour while the
/// string is kept as set.
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    FontPtr font;  ///< the default font when null
    Vector2 preferredSize() const;
    void Draw(UIDrawContext& ctx) override;
};

/// A line through points in the rect's local space, `lineThickness` wide.
class UIPolyline : public Graphic {
public:
    std::vector<Vector2> points;
    float lineThickness = 2.0f;
    void Draw(UIDrawContext& ctx) override;
};

// [SECTION] Groups, masks and effects ------------------------------------------------------------------

/// Alpha, interaction and raycast blocking for everything below it.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

/// Clips the children to this rect; `showMaskGraphic` draws its own graphic too.
class Mask : public Component {
public:
    bool showMaskGraphic = true;
};

class Shadow : public Component {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
};

class Outline : public Shadow {};

// [SECTION] Widgets ----------------------------------------------------------------------------------

/// A list of listeners plus scene-bound calls (an object, a method name sent as a message, an argument).
template <class... Args>
class UIEvent {
public:
    void AddListener(std::function<void(Args...)> f) { listeners_.push_back(std::move(f)); }
    void RemoveAllListeners() { listeners_.clear(); }
    /// A call the scene set up: `target->SendMessage(method, arg)` when invoked.
    void AddPersistentCall(Ref<GameObject> target, std::string method, MessageArg arg = {}) {
        persistent_.push_back({target, std::move(method), std::move(arg)});
    }
    size_t listenerCount() const { return listeners_.size(); }
    size_t persistentCount() const { return persistent_.size(); }
    void Invoke(Args... args) {
        for (auto& p : std::vector(persistent_))
            if (GameObject* g = p.target.Get()) g->SendMessage(p.method, p.arg);
        auto snapshot = listeners_;
        for (auto& f : snapshot)
            if (f) f(args...);
    }

private:
    struct Persistent {
        Ref<GameObject> target;
        std::string method;
        MessageArg arg;
    };
    std::vector<std::function<void(Args...)>> listeners_;
    std::vector<Persistent> persistent_;
};

/// Base of interactive widgets: interactable, and a colour-tint transition on a target graphic.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    bool interactable = true;
    enum class Transition { None, ColorTint };
    Transition transition = Transition::ColorTint;
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    /// Interactable and every enclosing CanvasGroup interactable.
    bool IsInteractable() const;
    /// Pressed look while held (with the pointer over it), normal otherwise, disabled when not interactable.
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void Update() override;

protected:
    bool pressed_ = false, inside_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;
    /// Invokes onClick when interactable.
    void OnPointerClick(PointerEventData& e) override;
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    void OnPointerClick(PointerEventData& e) override;
    bool isOn = true;
    Ref<Graphic> graphic;  ///< shown while on
    UIEvent<bool> onValueChanged;
    void SetIsOn(bool on, bool notify = true);
};

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    float minValue = 0, maxValue = 1, value = 0;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect, handleRect;
    UIEvent<float> onValueChanged;
    void SetValue(float v, bool notify = true);
    float normalizedValue() const;
};

class Scrollbar : public Selectable, public IDragHandler {
public:
    void OnDrag(PointerEventData& e) override;
    float value = 0, size = 0.2f;
    UIEvent<float> onValueChanged;
};

/// A picture with an on and an off look (sprite or colour) that flips on request.
class TwoStateImage : public Component {
public:
    Ref<Image> image;
    SpritePtr onSprite, offSprite;
    Color onColor = Color::white(), offColor = Color::white();
    bool isOn = true;
    void SetState(bool on);
    void Flip() { SetState(!isOn); }
};

/// Takes typed text while selected (a click selects it); the desktop types through the keyboard.
class InputField : public Selectable, public IPointerClickHandler {
public:
    void OnPointerClick(PointerEventData& e) override;
    std::string text;
    int characterLimit = 0;  ///< 0 = none
    Ref<Text> textComponent;
    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;
    void SetText(std::string t, bool notify = true);
};

/// Shows its options as a list when clicked; choosing one sets value.
class Dropdown : public Selectable, public IPointerClickHandler {
public:
    void OnPointerClick(PointerEventData& e) override;
    std::vector<std::string> options;
    int value = 0;
    Ref<Text> captionText;
    UIEvent<int> onValueChanged;
    void SetValue(int v, bool notify = true);
    void RefreshShownValue();
};

class ScrollRect;

// [SECTION] Layout ----------------------------------------------------------------------------------

class LayoutGroup : public Component {
public:
    struct Padding {
        float left = 0, right = 0, top = 0, bottom = 0;
    } padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    /// Places the active children now; runs every frame while enabled.
    virtual void SetLayout() {}
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false, childControlHeight = false;
    bool childForceExpandWidth = true, childForceExpandHeight = true;
};
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void SetLayout() override;
};
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void SetLayout() override;
};
class GridLayoutGroup : public LayoutGroup {
public:
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    enum class Axis { Horizontal, Vertical };
    Axis startAxis = Axis::Horizontal;
    void SetLayout() override;
};

class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained, verticalFit = FitMode::Unconstrained;
};

class AspectRatioFitter : public Component {
public:
    enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 1.0f;
};

/// Lays out every layout group, fitter and rect under the root canvases (the UI does this every frame,
/// before events and again before drawing).
void UpdateLayout();

// [SECTION] Events ----------------------------------------------------------------------------------

class EventSystem;

/// One hit of a raycast: the object, its graphic (or none for a collider hit), the camera, depth order.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Ref<Camera> camera;
    int sortingOrder = 0;
    int depth = 0;  ///< draw index within its canvas
};

/// Scroll view: drags its content inside the viewport, with inertia and elasticity.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  ///< the object's own rect when null
    bool horizontal = true, vertical = true;
    enum class MovementType { Unrestricted, Elastic, Clamped };
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1.0f;
    Vector2 velocity;
    UIEvent<Vector2> onValueChanged;
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v);
    void SetVerticalNormalizedPosition(float v);
    void StopMovement() { velocity = {}; }
    bool isDragging() const { return dragging_; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    /// Subclasses that snap override this and call the base.
    void OnEndDrag(PointerEventData& e) override;
    void LateUpdate() override;

private:
    bool dragging_ = false;
    Vector2 pointerStartLocal_, contentStartPosition_, prevPosition_;
};

/// Reads the pointer each frame (the event-system phase) and sends the notices above to the topmost
/// object under it that handles them (or its nearest ancestor that does). One per run is enough; the
/// UI creates it on demand.
class EventSystem : public Component {
public:
    float dragThreshold = 10.0f;  ///< pixels
    static EventSystem* current();
    /// Every hit at a screen point, topmost first: graphics of root canvases (overlay above camera
    /// canvases, then by sortingOrder, then draw order), honouring raycastTarget, alpha thresholds and
    /// blocking canvas groups.
    static std::vector<RaycastResult> RaycastAll(Vector2 screen);
    /// True while the primary pointer is over a UI graphic that catches raycasts.
    static bool IsPointerOverGameObject();
    /// Processes this frame's pointer (the frame loop calls it in the event-system phase).
    static void Process();
    /// Extra raycasters (the physics module adds collider hits) consulted after the graphics.
    static void AddRaycaster(std::function<void(Vector2 screen, std::vector<RaycastResult>& out)> raycaster);
};

}  // namespace engine
