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
// [SECTION] Tweens of UI values
//
// UI positions are canvas units; a screen-space overlay canvas's units are screen pixels divided by its
// scale factor, from the bottom left. A UI object's transform is a RectTransform: add one with
// `go->AddComponent<RectTransform>()` (it takes the place of the plain transform) or create the object
// with `CreateUIObject`.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/events.h"
#include "engine/render/render.h"
#include "engine/tween/tween.h"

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
    /// Re-applies anchors to the parent's current rect (after the parent's size changed), keeping
    /// anchoredPosition, then does the same for every rect below. A new parent is taken as it is.
    void ApplyLayout();

  private:
    Vector2 RefPoint(const Rect& parent) const;
    void ApplyChildren();
    void Remember();
    bool SameParentAsRemembered() const;
    Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f}, sizeDelta_{100, 100};
    Rect lastParentRect_{};
    // The parent lastParentRect_ belongs to. A handle, so that a copy made by Instantiate points at
    // its own copied parent and goes on tracking it, not the original's.
    Ref<Transform> lastParent_;
    bool lastHadParent_ = false;  // lastParent_ was set (it may be gone since)
    bool layoutKnown_ = false;    // lastParentRect_ is meaningful
    friend class Canvas;
};

/// A new active object whose transform is a RectTransform, optionally under `parent`.
GameObject* CreateUIObject(std::string name, Transform* parent = nullptr);

/// Screen point (pixels from the bottom left) to a point in `rect`'s local space, through `camera`
/// (null for an overlay canvas). False when the point is not on the rect's plane or the rect has no area
/// (scaled to nothing along x or y): such a rect contains no point.
bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen, const Camera* camera,
                                        Vector2& local);
bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screen, const Camera* camera,
                                        Vector3& world);
bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screen, const Camera* camera);
Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);
/// The on-screen centre (pixels from the bottom left) of the active object at `path`: the first active
/// object named by its first segment, then children by name ("Bubbles/GameWordplay"). A rect's centre goes
/// through its canvas's camera, any other object's position through the main camera. Empty, with the
/// reason in `why`, when there is no such object or (with `onScreenOnly`) its centre is off screen.
std::optional<Vector2> ScreenCenterOfObject(std::string_view path, std::string* why = nullptr,
                                            bool onScreenOnly = true);
/// As ScreenCenterOfObject, for an object in hand (null or inactive: empty).
std::optional<Vector2> ScreenCenterOf(const GameObject* go, std::string* why = nullptr);

// [SECTION] Pointer notices (data and handler interfaces) ---------------------------------------------

/// What a pointer notice carries. Positions in screen pixels from the bottom left.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Ref<GameObject> pointerEnter;           ///< the object under the pointer that got enter
    Ref<GameObject> pointerPress;           ///< the object that got down
    Ref<GameObject> rawPointerPress;        ///< what was hit at press, before looking for a handler
    Ref<GameObject> pointerDrag;            ///< the object that gets drag notices
    Ref<GameObject> pointerCurrentRaycast;  ///< topmost hit now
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
    /// Every enabled root canvas on an active object, in draw order: camera and world canvases by
    /// their camera's depth, then sortingOrder; overlay canvases after all of them, by sortingOrder;
    /// ties in the order the canvases were enabled.
    static std::vector<Canvas*> RootCanvases();
    /// Lays out every rect now (before a Start reads sizes, or after a change).
    static void ForceUpdateCanvases();
    /// The root canvas for an object: the canvas nearest the root among its ancestors, else the first
    /// canvas below its root object. Null when there is none.
    static Canvas* FindRootCanvas(const GameObject* object);
    /// Adds a RectTransform when the object has a plain transform.
    void Awake() override;
    /// Enabled canvases are kept in a list (RootCanvases reads it; ties draw in the order enabled).
    void OnEnable() override;
    void OnDisable() override;
};

class CanvasScaler : public Component {
  public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{800, 600};
    /// How ScaleWithScreenSize fits the reference to the screen: by `matchWidthOrHeight`, or Expand,
    /// the largest factor at which the whole reference still fits (the canvas grows along the longer side).
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand };
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;  ///< 0 width, 1 height, log-lerped
    float referencePixelsPerUnit = 100.0f;
    /// The factor for a screen of this size. ConstantPhysicalSize: Screen::dpi() / 96. Bad sizes
    /// give 1 (logged once).
    float ComputeScaleFactor(int screenWidth, int screenHeight) const;

  private:
    mutable bool warned_ = false;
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
    /// Cross-fades the colour's alpha to `alpha` over `duration` seconds (a linear tween with this graphic
    /// as its target; a new cross-fade replaces a running one; 0 s sets it now).
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    /// Marks the graphic for redraw (kept for callers; drawing happens every frame).
    void SetAllDirty() {}
    void SetVerticesDirty() {}
    /// A multiplier on the colour that widgets set (the selectable tint), kept apart from `color`.
    Color canvasColor() const { return canvasColor_; }
    void SetCanvasColor(Color c) { canvasColor_ = c; }
    /// A multiplier on the alpha that widgets set (a toggle's check mark), kept apart from `color`.
    float canvasAlpha() const { return canvasAlpha_; }
    void SetCanvasAlpha(float a) { canvasAlpha_ = a; }
    /// Adds a RectTransform when the object has a plain transform.
    void Awake() override;

  protected:
    /// The colour quads get: color times the canvas tint, alpha times the context's.
    Color DrawColor(const UIDrawContext& ctx) const;

  private:
    Color canvasColor_ = Color::white();
    float canvasAlpha_ = 1.0f;
};

/// What a Graphic draws into: the frame's list plus the canvas's conversion to target pixels.
struct UIDrawContext {
    DrawList* list = nullptr;
    const Canvas* canvas = nullptr;
    /// World (canvas) point to target pixels.
    std::function<Vector2(Vector3)> toPixels;
    float alpha = 1.0f;        ///< product of the enclosing canvas groups
    std::optional<Rect> clip;  ///< enclosing masks, in target pixels
    /// Adds a quad with corners (bottom left, bottom right, top right, top left) in the local space of
    /// `localToWorld`; a fully transparent colour adds nothing.
    void AddQuad(const Matrix4x4& localToWorld, const Vector2 local[4], const Vector2 uvs[4],
                 TexturePtr texture, Color c, MaterialPtr material = nullptr);
    /// Target pixels per local unit along the local x axis (how big text should be rendered).
    float PixelsPerUnit(const Matrix4x4& localToWorld) const;
    /// toPixels, or the identity when unset.
    Vector2 ToPixels(Vector3 world) const { return toPixels ? toPixels(world) : Vector2{world.x, world.y}; }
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
    /// Sizes the rect to the sprite's pixels (scaled by the canvas's referencePixelsPerUnit over the
    /// sprite's pixelsPerUnit); the anchors close up to anchorMin.
    void SetNativeSize();
    /// The rect part the sprite covers (the whole rect unless preserveAspect), in local units.
    Rect DrawingRect() const;
    /// Sliced and Tiled draw as Simple; Filled cuts the quad (Horizontal, Vertical) or draws a fan of
    /// triangles (Radial90/180/360). fillOrigin follows the original engine's per-method origins.
    void Draw(UIDrawContext& ctx) override;
    bool IsRaycastLocationValid(Vector2 screen, const Camera* camera) const override;
};

class RawImage : public Graphic {
  public:
    TexturePtr texture;
    Rect uvRect{0, 0, 1, 1};
    void Draw(UIDrawContext& ctx) override;
};

/// A piece of text in one colour, as rich text splits a string.
struct TextRun {
    std::string text;
    Color color;
};
/// Splits rich text into runs: `<color=#RRGGBB[AA]>` or `<color=name>` … `</color>` (nested) give
/// their colour, `<b>`, `<i>` and `<size=N>` and their closings are dropped; anything else, a bad
/// colour included (logged), stays as literal text. Runs may hold '\n'.
std::vector<TextRun> ParseRichText(std::string_view text, Color base);

/// Text drawn with the default font; `<color=name>…</color>` runs are drawn in their colour while the
/// string is kept as set. Lines break at '\n' and, with Wrap, between words to fit the rect's width;
/// the block is aligned in the rect and may overflow it vertically.
class Text : public Graphic {
  public:
    std::string text;
    int fontSize = 14;  ///< canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    FontPtr font;  ///< the default font when null
    enum class HorizontalWrapMode { Wrap, Overflow };
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    float lineSpacing = 1.0f;  ///< times the font's line height
    /// Width of the widest unwrapped line and the height of the lines as wrapped at the rect's width,
    /// canvas units; zero without a font.
    Vector2 preferredSize() const;
    void Draw(UIDrawContext& ctx) override;

  private:
    struct Piece {
        std::string text;
        std::optional<Color> color;  // a rich-text colour; the text's own colour when empty
        float x = 0, width = 0;      // pixels from the line's start
        int line = 0;
    };
    struct Layout {
        std::string text;
        int pixelSize = 0;
        float wrapWidth = 0;
        bool rich = true, wrap = true;
        const Font* font = nullptr;
        std::vector<Piece> pieces;
        std::vector<float> lineWidths;
        float lineHeight = 0;
    };
    const Layout& LayOut(Font& f, int pixelSize, float wrapWidthPixels) const;
    mutable std::vector<Layout> layouts_;  // the few recent layouts (drawn and measured sizes)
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
/// A copy (as Instantiate makes) keeps the scene-bound calls and drops the listeners, as events do.
/// An object argument is held by handle: a copied tree's call sends the copy's object, a gone one
/// sends nothing.
template <class... Args>
class UIEvent {
  public:
    UIEvent() = default;
    UIEvent(const UIEvent& o) : persistent_(o.persistent_) {}
    /// A move (a list of entries growing) keeps the listeners too: it is the same event, not a copy.
    UIEvent(UIEvent&&) noexcept = default;
    UIEvent& operator=(UIEvent&&) noexcept = default;
    UIEvent& operator=(const UIEvent& o) {
        persistent_ = o.persistent_;
        listeners_.clear();
        return *this;
    }
    void AddListener(std::function<void(Args...)> f) { listeners_.push_back(std::move(f)); }
    void RemoveAllListeners() { listeners_.clear(); }
    /// A call the scene set up: `target->SendMessage(method, arg)` when invoked.
    void AddPersistentCall(Ref<GameObject> target, std::string method, MessageArg arg = {}) {
        persistent_.push_back({target, std::move(method), std::move(arg)});
    }
    size_t listenerCount() const { return listeners_.size(); }
    size_t persistentCount() const { return persistent_.size(); }
    void Invoke(Args... args) {
        for (auto& p : std::vector(persistent_)) {
            GameObject* g = p.target.Get();
            if (!g) continue;
            if (std::holds_alternative<Object*>(p.arg)) {
                // An object argument that is gone sends nothing rather than a dangling pointer.
                Object* o = p.objectArg.Get();
                if (o) g->SendMessage(p.method, MessageArg{o});
            } else {
                g->SendMessage(p.method, p.arg);
            }
        }
        auto snapshot = listeners_;
        for (auto& f : snapshot)
            if (f) f(args...);
    }

  private:
    struct Persistent {
        Persistent(Ref<GameObject> t, std::string m, MessageArg a) : target(t), method(std::move(m)), arg(a) {
            if (Object* const* o = std::get_if<Object*>(&arg)) objectArg = *o;
        }
        Ref<GameObject> target;
        std::string method;
        MessageArg arg;
        /// An object argument as a handle, so a copied tree's call points at the copy's object.
        Ref<Object> objectArg;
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
    /// Applies the tint for the current state.
    void Update() override;
    /// Takes the object's graphic as the target when none is set.
    void Awake() override;
    /// Back to the normal look, not pressed.
    void OnDisable() override;

  protected:
    /// Sets the target graphic's canvas tint for the current state.
    void ApplyTint();
    bool pressed_ = false, inside_ = false;
};

/// The pointer notices an EventTrigger entry answers.
enum class EventTriggerType {
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    BeginDrag,
    Drag,
    EndDrag,
};

/// Answers pointer notices on its object with the entries of their type, in list order. Entries carry
/// scene-bound calls (kept by a copy) and listeners (dropped by a copy); code may invoke an entry with
/// pointer data of its own making. A callback must not add or remove entries.
class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
  public:
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        /// Gets the notice's data, which lives for the call only.
        UIEvent<PointerEventData&> callback;
    };
    std::vector<Entry> triggers;

    /// A new entry of `type` at the end of the list.
    Entry& Add(EventTriggerType type);
    /// The first entry of `type`, or null.
    Entry* First(EventTriggerType type);

    void OnPointerEnter(PointerEventData& e) override { Dispatch(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Dispatch(EventTriggerType::PointerExit, e); }
    void OnPointerDown(PointerEventData& e) override { Dispatch(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Dispatch(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Dispatch(EventTriggerType::PointerClick, e); }
    void OnBeginDrag(PointerEventData& e) override { Dispatch(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Dispatch(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Dispatch(EventTriggerType::EndDrag, e); }

  private:
    void Dispatch(EventTriggerType type, PointerEventData& e);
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
    /// Changes isOn; onValueChanged only on a change and with `notify`.
    void SetIsOn(bool on, bool notify = true);
    /// Shows the graphic per isOn (also when isOn was written directly), then the tint.
    void Update() override;
};

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
  public:
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    float minValue = 0, maxValue = 1, value = 0;
    bool wholeNumbers = false;
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    Direction direction = Direction::LeftToRight;
    /// The fill stretches from the start to the value; the handle sits at the value. The pointer is read
    /// along the fill's parent rect (the fill area), else the handle's parent.
    Ref<RectTransform> fillRect, handleRect;
    UIEvent<float> onValueChanged;
    /// Clamps (and rounds with wholeNumbers); onValueChanged only on a change and with `notify`.
    void SetValue(float v, bool notify = true);
    float normalizedValue() const;
    void SetNormalizedValue(float n, bool notify = true);
    /// Keeps value in range and the fill and handle where it says, then the tint.
    void Update() override;

  private:
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    Vector2 dragOffset_;  // pointer offset from the handle's centre at the press, handle-parent units
};

class Scrollbar : public Selectable, public IDragHandler {
  public:
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    float value = 0, size = 0.2f;  ///< both 0..1
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    Direction direction = Direction::LeftToRight;
    /// The handle, placed in its parent (the sliding area) by value and size.
    Ref<RectTransform> handleRect;
    UIEvent<float> onValueChanged;
    void SetValue(float v, bool notify = true);
    void Update() override;

  private:
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    float dragOffset_ = 0;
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
    /// Shows the state isOn holds.
    void Start() override;
};

/// Takes typed text while selected (a click selects it; a press elsewhere or Return ends it): keys A-Z
/// (upper case with shift), digits, space and backspace from engine/input.
class InputField : public Selectable, public IPointerClickHandler {
  public:
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    std::string text;
    int characterLimit = 0;  ///< characters; 0 = none
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;  ///< shown while the text is empty
    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;
    /// Cuts to characterLimit; onValueChanged only on a change and with `notify`.
    void SetText(std::string t, bool notify = true);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    /// Ends editing (onEndEdit when it was focused).
    void DeactivateInputField();
    /// Takes this frame's keys while focused; shows the text and the placeholder.
    void Update() override;
    void OnDisable() override;

  private:
    bool focused_ = false;
    int pressFrame_ = -1;  // frame of the last press on this field
};

/// Shows its options as a list when clicked; choosing one sets value.
class Dropdown : public Selectable, public IPointerClickHandler {
  public:
    void OnPointerClick(PointerEventData& e) override;
    std::vector<std::string> options;
    int value = 0;
    Ref<Text> captionText;
    UIEvent<int> onValueChanged;
    float itemHeight = 0;  ///< canvas units of one option in the list; 0 = the dropdown's height
    /// Clamps to the options; onValueChanged only on a change and with `notify`.
    void SetValue(int v, bool notify = true);
    void RefreshShownValue();
    /// Opens the list ("Dropdown List", one "Item i" button per option, under the root canvas, below
    /// this rect) over a full-canvas "Blocker" that closes it when clicked.
    void Show();
    void Hide();
    bool IsExpanded() const { return list_.ref != nullptr; }
    GameObject* list() const { return list_.ref.Get(); }
    void OnDisable() override;

  private:
    // Copies of a dropdown do not share the original's open list.
    struct OwnRef {
        Ref<GameObject> ref;
        OwnRef() = default;
        OwnRef(const OwnRef&) {}
        OwnRef& operator=(const OwnRef&) { return *this; }
    };
    OwnRef list_, blocker_;
};

class ScrollRect;

// [SECTION] Layout ----------------------------------------------------------------------------------

/// Overrides a rect's sizes for the layout groups and fitters (negative = not set), or keeps it out.
class LayoutElement : public Component {
  public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

/// What a rect asks of a layout (axis 0 horizontal, 1 vertical), canvas units: from its LayoutElement,
/// else its layout group, Text (preferredSize) or Image (the sprite's native size), else 0.
struct LayoutUtility {
    static float GetMinSize(const RectTransform* rect, int axis);
    static float GetPreferredSize(const RectTransform* rect, int axis);
    static float GetFlexibleSize(const RectTransform* rect, int axis);
    static float GetPreferredWidth(const RectTransform* rect) { return GetPreferredSize(rect, 0); }
    static float GetPreferredHeight(const RectTransform* rect) { return GetPreferredSize(rect, 1); }
};

class LayoutGroup : public Component {
  public:
    struct Padding {
        float left = 0, right = 0, top = 0, bottom = 0;
    } padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    /// Places the active children now; runs every frame while enabled.
    virtual void SetLayout() {}
    /// What the group needs to hold its children (padding included), canvas units.
    virtual float MinSize(int axis) const { return 0; }
    virtual float PreferredSize(int axis) const { return 0; }
    virtual float FlexibleSize(int axis) const { return 0; }

  protected:
    /// Active children with a rect that take part (not ignoreLayout), in sibling order.
    std::vector<RectTransform*> LayoutChildren() const;
    /// Where content of `requiredSpace` (padding excluded) starts along `axis` for childAlignment,
    /// measured from the left (axis 0) or top (axis 1) edge.
    float StartOffset(int axis, float requiredSpace) const;
    float AlignmentOnAxis(int axis) const;
    /// Anchors the child to the top left and places it `pos` from the left or top edge (sizing it too
    /// when `size` >= 0).
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size = -1);
};

/// A row or a column: cells of the children's sizes (their preferred sizes when the group controls
/// them), surplus space to the flexible cells (all of them with force-expand), childAlignment for the
/// rest; a child keeps its size inside a larger cell unless the group controls it.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  public:
    float spacing = 0;
    bool childControlWidth = false, childControlHeight = false;
    bool childForceExpandWidth = true, childForceExpandHeight = true;
    float MinSize(int axis) const override { return Calc(axis).min; }
    float PreferredSize(int axis) const override { return Calc(axis).preferred; }
    float FlexibleSize(int axis) const override { return Calc(axis).flexible; }

  protected:
    struct Totals {
        float min = 0, preferred = 0, flexible = 0;
    };
    Totals Calc(int axis) const;
    void Place(int axis);
    virtual bool Vertical() const = 0;
    void ChildSizes(RectTransform* child, int axis, float& min, float& preferred, float& flexible) const;
};
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    void SetLayout() override;

  protected:
    bool Vertical() const override { return false; }
};
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    void SetLayout() override;

  protected:
    bool Vertical() const override { return true; }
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
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    Corner startCorner = Corner::UpperLeft;
    void SetLayout() override;
    float MinSize(int axis) const override { return PreferredSize(axis); }
    float PreferredSize(int axis) const override;

  private:
    int Count() const;  // constraintCount, at least 1 (logged once when not)
    mutable bool warned_ = false;
};

/// Sizes its own rect to what it asks of a layout (its group's or its Text's preferred size).
class ContentSizeFitter : public Component {
  public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained, verticalFit = FitMode::Unconstrained;
    /// Fits now; UpdateLayout does it every frame while enabled.
    void SetLayout();
};

/// Keeps its rect at aspectRatio (width / height) from its width, its height, or the parent's rect.
class AspectRatioFitter : public Component {
  public:
    enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 1.0f;
    /// Fits now; UpdateLayout does it every frame while enabled.
    void SetLayout();

  private:
    bool warned_ = false;
};

/// Lays out every layout group, fitter and rect under the root canvases (the UI does this every frame,
/// before events and again before drawing): root rects from the screen, content size fitters bottom
/// up, then aspect fitters and groups top down.
void UpdateLayout();

/// Wires the UI into the running engine, once per run (later calls do nothing): the canvases' overlay
/// pass (RenderSystem::AddOverlayPass) and UpdateLayout in the EventSystem phase (before the event
/// system's own hook when that is registered after this call).
void InstallUI();
/// Draws every root canvas into `list` (what the overlay pass runs; tests call it on their own list).
void DrawCanvases(DrawList& list);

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
    /// The rect the content moves in.
    RectTransform* viewRect() const;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    /// Subclasses that snap override this and call the base.
    void OnEndDrag(PointerEventData& e) override;
    void LateUpdate() override;

  private:
    void UpdateBounds();
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 p);
    void SetNormalizedAxis(float value, int axis);
    void UpdatePrevData();
    bool dragging_ = false;
    Vector2 pointerStartLocal_, contentStartPosition_, prevPosition_;
    Rect viewBounds_, contentBounds_, prevViewBounds_, prevContentBounds_;
    bool hasPrev_ = false;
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

// [SECTION] Tweens of UI values ------------------------------------------------------------------------

/// Tweens of UI values, built on Tweens::To with the component as the target (so they end silently
/// with it). Durations in seconds; a null component is logged and answered with a dead tween.
struct UITweens {
    /// CanvasGroup alpha.
    static TweenRef Fade(CanvasGroup* group, float end, float duration);
    /// The graphic's colour alpha (images, text).
    static TweenRef Fade(Graphic* graphic, float end, float duration);
    static TweenRef ColorTo(Graphic* graphic, Color end, float duration);
    /// anchoredPosition, canvas units.
    static TweenRef AnchorPos(RectTransform* rect, Vector2 end, float duration);
    static TweenRef AnchorPosX(RectTransform* rect, float end, float duration);
    static TweenRef AnchorPosY(RectTransform* rect, float end, float duration);
    static TweenRef SizeDelta(RectTransform* rect, Vector2 end, float duration);
    /// Image fillAmount.
    static TweenRef FillAmount(Image* image, float end, float duration);
};

}  // namespace engine
