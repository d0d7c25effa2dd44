// Widgets: the selectable tint, buttons, toggles, sliders, scrollbars, two-state pictures, input fields
// and dropdowns, driven by the pointer notices the event system sends.
#include <algorithm>
#include <cmath>

#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "engine/time/time.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_detail.h"

namespace engine {

using ui_detail::RectOf;

namespace {

// Sliders and scrollbars reach this every frame through Update, so unchanged anchors are left
// alone. A null rect also returns false.
bool SetAnchorsIfChanged(RectTransform* rt, Vector2 min, Vector2 max) {
    if (!rt || (rt->anchorMin() == min && rt->anchorMax() == max)) return false;
    rt->SetAnchorMin(min);
    rt->SetAnchorMax(max);
    return true;
}

// The pointer along `axis` of `area`, as a point in its local space. False off the rect's plane.
bool PointerIn(const RectTransform* area, const PointerEventData& e, Vector2& local) {
    // A null area counts as a miss, so callers can pass the result of a failed RectOf lookup
    // straight in.
    return area && ScreenPointToLocalPointInRectangle(area, e.position, e.pressEventCamera.Get(), local);
}

// Centre of `rt`'s rect in `space`'s local space.
Vector2 CentreIn(const RectTransform* rt, const RectTransform* space) {
    // Goes through world space, so the two rects may differ in pivot, scale or rotation.
    Vector3 world = rt->TransformPoint(Vector3(rt->rect().center()));
    Vector3 local = space->InverseTransformPoint(world);
    return {local.x, local.y};
}

}  // namespace

// Selectable ------------------------------------------------------------------------------------------

void Selectable::Awake() {
    // Only fills an empty slot; a graphic assigned beforehand is kept.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

bool Selectable::IsInteractable() const {
    return interactable && ui_detail::GroupsInteractable(transform());
}

// Disabled wins over pressed, and pressed needs the pointer inside as well: dragging off a held
// widget shows the normal colour, and dragging back shows the pressed one again.
void Selectable::ApplyTint() {
    Graphic* g = targetGraphic.Get();
    if (!g || transition != Transition::ColorTint) return;
    g->SetCanvasColor(!IsInteractable() ? disabledColor : (pressed_ && inside_) ? pressedColor : normalColor);
}

// Sets inside_ too, since ApplyTint needs both flags to show the pressed colour. A press on a
// widget that is not interactable leaves no state behind.
void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = inside_ = true;
    ApplyTint();
}

// Has no interactable check, so a press is still cleared when the widget was switched off while
// held.
void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    ApplyTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    inside_ = true;
    ApplyTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
    inside_ = false;
    ApplyTint();
}

// Interactability also depends on the canvas groups above, which can change without any notice
// reaching this object, so the tint is worked out again each frame.
void Selectable::Update() {
    ApplyTint();
}

// Writes the normal colour directly, because ApplyTint would pick the disabled colour for a widget
// that is not interactable.
void Selectable::OnDisable() {
    pressed_ = inside_ = false;
    if (Graphic* g = targetGraphic.Get(); g && transition == Transition::ColorTint)
        g->SetCanvasColor(normalColor);
}

// EventTrigger ----------------------------------------------------------------------------------------

EventTrigger::Entry& EventTrigger::Add(EventTriggerType type) {
    // The returned reference points into `triggers`, so fill in the entry before adding another.
    // Duplicates of a type are accepted.
    triggers.push_back({});
    triggers.back().eventID = type;
    return triggers.back();
}

// With several entries of one type, the one added earliest wins; null means there is none.
EventTrigger::Entry* EventTrigger::First(EventTriggerType type) {
    for (Entry& e : triggers)
        if (e.eventID == type) return &e;
    return nullptr;
}

// Unlike First, this runs every entry of the type, in the order they were added.
void EventTrigger::Dispatch(EventTriggerType type, PointerEventData& e) {
    for (Entry& entry : triggers)
        if (entry.eventID == type) entry.callback.Invoke(e);
}

// Button ----------------------------------------------------------------------------------------------

void Button::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

// Toggle ----------------------------------------------------------------------------------------------

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn);
}

// The graphic's alpha is set even when the state stays the same, but listeners hear only real
// changes. isOn is stored before they run, so they read the new state.
void Toggle::SetIsOn(bool on, bool notify) {
    bool changed = on != isOn;
    isOn = on;
    if (Graphic* g = graphic.Get()) g->SetCanvasAlpha(isOn ? 1.0f : 0.0f);
    if (changed && notify) onValueChanged.Invoke(isOn);
}

// Shows the mark again each frame, which picks up an isOn written directly without SetIsOn. The
// tint has to be applied here too, as in Selectable::Update.
void Toggle::Update() {
    if (Graphic* g = graphic.Get()) g->SetCanvasAlpha(isOn ? 1.0f : 0.0f);
    ApplyTint();
}

// Slider ----------------------------------------------------------------------------------------------

namespace {
// A template because Slider and Scrollbar each pass their own direction type. Returns 0 for x and
// 1 for y, as Along and SetAxis expect.
template <class D>
int AxisOf(D d) {
    return d == D::LeftToRight || d == D::RightToLeft ? 0 : 1;
}
// True when the lowest value sits at the right or top end, against the direction in which local
// coordinates grow.
template <class D>
bool Reversed(D d) {
    return d == D::RightToLeft || d == D::TopToBottom;
}
}  // namespace

float Slider::normalizedValue() const {
    // An empty range has no position to compute, so it counts as the start.
    if (Mathf::Approximately(minValue, maxValue)) return 0;
    return Mathf::InverseLerp(minValue, maxValue, value);
}

// Follows minValue to maxValue even when they are swapped: n = 0.25 gives 12.5 for 10 to 20, and
// 7.5 for 10 to 0.
void Slider::SetNormalizedValue(float n, bool notify) {
    SetValue(Mathf::LerpUnclamped(minValue, maxValue, Mathf::Clamp01(n)), notify);
}

void Slider::SetValue(float v, bool notify) {
    // The bounds are sorted because minValue may be the larger one, while the clamp needs them in
    // order.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // Catches both infinities as well as NaN, so even positive infinity ends at the lower bound. A
    // NaN let through would differ from itself and count as a change on each call.
    if (!std::isfinite(v)) {
        Debug::LogWarning("Slider '" + name() + "': value is not a number; using the minimum");
        v = lo;
    }
    v = Mathf::Clamp(v, lo, hi);
    // In the default rounding mode ties go to the even number: 2.5 becomes 2 and 3.5 becomes 4.
    if (wholeNumbers) v = std::nearbyint(v);
    bool changed = v != value;
    value = v;
    // The visuals are brought up to date before the event, so listeners see the slider already
    // moved.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value);
}

// Places fill and handle by anchors alone, as fractions of their parents. For n = 0.3, the fill
// spans 0 to 0.3, or 0.7 to 1 when reversed. Both handle anchors land on the same point, 0.3 or
// 0.7, so its length along the axis does not depend on the value. Across the axis both stretch
// from 0 to 1.
void Slider::UpdateVisuals() {
    int axis = AxisOf(direction);
    bool reverse = Reversed(direction);
    float n = normalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 min = Vector2::zero(), max = Vector2::one();
        if (reverse)
            ui_detail::SetAxis(min, axis, 1 - n);
        else
            ui_detail::SetAxis(max, axis, n);
        SetAnchorsIfChanged(fill, min, max);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vector2 min = Vector2::zero(), max = Vector2::one();
        ui_detail::SetAxis(min, axis, reverse ? 1 - n : n);
        ui_detail::SetAxis(max, axis, reverse ? 1 - n : n);
        SetAnchorsIfChanged(handle, min, max);
    }
}

void Slider::Update() {
    // Passes the current value through SetValue again, so direct writes to the value, range or
    // direction are clamped and shown, without an event.
    SetValue(value, false);
    ApplyTint();
}

// Measures against the fill's parent, or the handle's parent when the fill gives no rect. With
// neither, PointerIn fails and the value stays.
void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* area =
        fillRect ? RectOf(fillRect->parent() ? fillRect->parent()->gameObject() : nullptr) : nullptr;
    if (!area && handleRect && handleRect->parent()) area = RectOf(handleRect->parent()->gameObject());
    Vector2 local;
    if (!PointerIn(area, e, local)) return;
    int axis = AxisOf(direction);
    Rect r = area->rect();
    float size = ui_detail::Along(r.size(), axis);
    // A track without length would divide by zero below.
    if (size <= 0) return;
    // For a track starting at x = -100 and 200 wide, a pointer at 50 without offset gives (50 +
    // 100) / 200 = 0.75, which becomes 0.25 when reversed.
    float n = (ui_detail::Along(local - dragOffset_, axis) - ui_detail::Along({r.x, r.y}, axis)) / size;
    n = Mathf::Clamp01(n);
    SetNormalizedValue(Reversed(direction) ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // The base method's own check only ends the base method, so it is repeated here.
    if (!IsInteractable()) return;
    // Cleared first, or the offset of an earlier handle grab would shift a press on the track.
    dragOffset_ = {};
    RectTransform* handle = handleRect.Get();
    RectTransform* area = handle && handle->parent() ? RectOf(handle->parent()->gameObject()) : nullptr;
    Vector2 local;
    // Grabbing the handle keeps the value where it is; elsewhere the value jumps to the pointer.
    if (handle && area && RectangleContainsScreenPoint(handle, e.position, e.pressEventCamera.Get()) &&
        PointerIn(area, e, local)) {
        // Grabbing 5 units right of the centre stores 5, which UpdateDrag subtracts, so the handle
        // follows the pointer without jumping to centre on it.
        dragOffset_ = local - CentreIn(handle, area);
        return;
    }
    UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (!IsInteractable()) return;
    UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData&) {}

// Scrollbar -------------------------------------------------------------------------------------------

void Scrollbar::SetValue(float v, bool notify) {
    // Anything not finite goes to the start of the range; the clamp then handles finite values
    // outside 0 to 1.
    if (!std::isfinite(v)) v = 0;
    v = Mathf::Clamp01(v);
    bool changed = v != value;
    value = v;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value);
}

// `size` is the share of the track the handle covers, so only the remaining 1 - size is left for
// travel. With size 0.2 and value 0.25 the handle starts at 0.25 * 0.8 = 0.2 and spans 0.2 to 0.4;
// reversed, it spans 0.6 to 0.8.
void Scrollbar::UpdateVisuals() {
    RectTransform* handle = handleRect.Get();
    if (!handle) return;
    int axis = AxisOf(direction);
    float s = Mathf::Clamp01(size);
    float move = value * (1 - s);
    Vector2 min = Vector2::zero(), max = Vector2::one();
    float lo = Reversed(direction) ? 1 - move - s : move;
    ui_detail::SetAxis(min, axis, lo);
    ui_detail::SetAxis(max, axis, lo + s);
    SetAnchorsIfChanged(handle, min, max);
}

void Scrollbar::Update() {
    SetValue(value, false);
    ApplyTint();
}

// The inverse of UpdateVisuals: finds the value that puts the handle's centre under the pointer,
// less the grab offset.
void Scrollbar::UpdateDrag(const PointerEventData& e) {
    RectTransform* handle = handleRect.Get();
    RectTransform* area = handle && handle->parent() ? RectOf(handle->parent()->gameObject()) : nullptr;
    Vector2 local;
    if (!PointerIn(area, e, local)) return;
    int axis = AxisOf(direction);
    Rect r = area->rect();
    float length = ui_detail::Along(r.size(), axis);
    float s = Mathf::Clamp01(size);
    float remaining = length * (1 - s);
    // A handle that fills the track has nowhere to go, so the value stays and the division below
    // is avoided.
    if (remaining <= 0) return;
    float pos =
        ui_detail::Along(local, axis) - dragOffset_ - ui_detail::Along({r.x, r.y}, axis) - length * s / 2;
    // On a track of length 200 with size 0.2, 160 units remain. A pointer 100 units from the
    // start, less half the handle (20), gives pos = 80 and n = 0.5.
    float n = Mathf::Clamp01(pos / remaining);
    SetValue(Reversed(direction) ? 1 - n : n);
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    dragOffset_ = 0;
    RectTransform* handle = handleRect.Get();
    RectTransform* area = handle && handle->parent() ? RectOf(handle->parent()->gameObject()) : nullptr;
    Vector2 local;
    if (handle && area && RectangleContainsScreenPoint(handle, e.position, e.pressEventCamera.Get()) &&
        PointerIn(area, e, local)) {
        // Only the part along the bar is kept, as a single number; movement across it has no
        // effect on the value.
        dragOffset_ = ui_detail::Along(local - CentreIn(handle, area), AxisOf(direction));
        return;
    }
    UpdateDrag(e);  // a press beside the handle moves it there
}

void Scrollbar::OnDrag(PointerEventData& e) {
    if (!IsInteractable()) return;
    UpdateDrag(e);
}

// TwoStateImage ---------------------------------------------------------------------------------------

void TwoStateImage::SetState(bool on) {
    isOn = on;
    // Without an assigned image, the one on this object is used. isOn is already stored, so the
    // state is kept even when there is no image.
    Image* img = image ? image.Get() : GetComponent<Image>();
    if (!img) return;
    // A state without a sprite keeps the picture currently shown; the colour changes either way.
    if (const SpritePtr& s = on ? onSprite : offSprite) img->sprite = s;
    img->color = on ? onColor : offColor;
}

// Puts the initial isOn on screen, since nothing else here draws it until SetState is called.
void TwoStateImage::Start() {
    SetState(isOn);
}

// InputField ------------------------------------------------------------------------------------------

namespace {
// Returns the byte offset at which to cut UTF-8 text to `limit` code points, never splitting one.
// Bytes of the form 10xxxxxx continue a character and are not counted: "héy" with limit 2 is cut
// at byte 3, which keeps both bytes of "é".
size_t CodepointCut(std::string_view s, size_t limit) {
    size_t count = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        if (count == limit) return i;
        ++count;
    }
    return s.size();
}
}  // namespace

void InputField::SetText(std::string t, bool notify) {
    // A limit of zero or less means no limit. Cutting before the comparison means that typing into
    // a full field changes nothing and sends no event.
    if (characterLimit > 0) t.resize(CodepointCut(t, static_cast<size_t>(characterLimit)));
    bool changed = t != text;
    text = std::move(t);
    if (Text* tc = textComponent.Get()) tc->text = text;
    if (changed && notify) onValueChanged.Invoke(text);
}

void InputField::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // Remembered so that Update does not take this same press for one outside the field and drop
    // the focus.
    pressFrame_ = Time::frameCount();
}

void InputField::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    ActivateInputField();
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    focused_ = true;
}

// The early return gives one onEndEdit per focus. The flag is cleared before the event, so a
// listener that calls this again returns at once.
void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    onEndEdit.Invoke(text);
}

void InputField::Update() {
    ApplyTint();
    if (focused_ && !IsInteractable()) DeactivateInputField();
    // Any press that did not land on this field in the current frame ends editing. This relies on
    // OnPointerDown running before Update within the frame.
    if (focused_ && Input::GetMouseButtonDown(0) && pressFrame_ != Time::frameCount()) DeactivateInputField();
    if (focused_) {
        // Edits go into a copy, so all keys of one frame reach SetText together and cause at most
        // one change event.
        std::string t = text;
        if (Input::GetKeyDown(KeyCode::Backspace) && !t.empty()) {
            // Steps back over continuation bytes to delete a whole character: for "hé", i goes
            // from 2 to 1 and both bytes of "é" are erased.
            size_t i = t.size() - 1;
            while (i > 0 && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) --i;
            t.erase(i);
        }
        bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
        // Relies on the key codes for A to Z being consecutive, as the next loop does for the
        // digits. Keys pressed in the same frame are added in loop order, not typing order.
        for (int k = 0; k < 26; ++k)
            if (Input::GetKeyDown(static_cast<KeyCode>(static_cast<int>(KeyCode::A) + k)))
                t += static_cast<char>((shift ? 'A' : 'a') + k);
        for (int k = 0; k < 10; ++k)
            if (Input::GetKeyDown(static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + k)))
                t += static_cast<char>('0' + k);
        if (Input::GetKeyDown(KeyCode::Space)) t += ' ';
        if (t != text) SetText(std::move(t));
        // Checked after SetText, so characters typed in the same frame are part of the text that
        // onEndEdit receives.
        if (Input::GetKeyDown(KeyCode::Return)) DeactivateInputField();
    }
    // Copied each frame because `text` can be written directly, without SetText.
    if (Text* tc = textComponent.Get()) tc->text = text;
    if (Graphic* p = placeholder.Get()) p->SetEnabled(text.empty());
}

// Disabling a focused field ends the edit, so onEndEdit still fires.
void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

// Dropdown --------------------------------------------------------------------------------------------

void Dropdown::SetValue(int v, bool notify) {
    int n = static_cast<int>(options.size());
    // An empty list needs its own case, because std::clamp is undefined when the upper bound, here
    // -1, is below the lower one.
    v = n == 0 ? 0 : std::clamp(v, 0, n - 1);
    bool changed = v != value;
    value = v;
    RefreshShownValue();
    if (changed && notify) onValueChanged.Invoke(value);
}

// The range is checked again because options may have shrunk since the value was set; an index
// outside it shows a blank caption.
void Dropdown::RefreshShownValue() {
    if (Text* t = captionText.Get())
        t->text =
            value >= 0 && value < static_cast<int>(options.size()) ? options[static_cast<size_t>(value)] : "";
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    if (IsExpanded())
        Hide();
    else
        Show();
}

void Dropdown::Show() {
    if (IsExpanded() || !isActiveAndEnabled()) return;
    Canvas* root = Canvas::FindRootCanvas(gameObject());
    RectTransform* canvasRt = root ? RectOf(root) : nullptr;
    RectTransform* self = RectOf(this);
    if (!canvasRt || !self) {
        Debug::LogWarning("Dropdown '" + name() + "': no canvas to open the list on");
        return;
    }
    // The blocker and the list hang under the root canvas and not under this object, so their
    // listeners hold a Ref and check it before use.
    Ref<Dropdown> me(this);

    // An invisible button stretched over the whole canvas, made before the list, so that a click
    // beside the list closes it.
    GameObject* blocker = CreateUIObject("Blocker", canvasRt);
    auto* brt = RectOf(blocker);
    brt->SetAnchorMin(Vector2::zero());
    brt->SetAnchorMax(Vector2::one());
    brt->SetSizeDelta(Vector2::zero());
    brt->SetAnchoredPosition(Vector2::zero());
    blocker->AddComponent<Image>()->color = Color::clear();
    blocker->AddComponent<Button>()->onClick.AddListener([me] {
        if (Dropdown* d = me.Get()) d->Hide();
    });

    // The list hangs from this rect's bottom edge, in the canvas's space.
    Vector3 corners[4];
    // Corners 0, 1 and 3 are bottom left, top left and bottom right. Converting them to canvas
    // space makes the list match this rect's size even when something between the two is scaled.
    self->GetWorldCorners(corners);
    Vector3 bl = canvasRt->InverseTransformPoint(corners[0]);
    Vector3 tl = canvasRt->InverseTransformPoint(corners[1]);
    Vector3 br = canvasRt->InverseTransformPoint(corners[3]);
    float width = br.x - bl.x;
    // Without a positive itemHeight, rows are as tall as the dropdown itself: at 30 units, four
    // options make a list of 120.
    float h = itemHeight > 0 ? itemHeight : tl.y - bl.y;
    GameObject* list = CreateUIObject("Dropdown List", canvasRt);
    auto* lrt = RectOf(list);
    // With the pivot at the top left, the position set below is the list's top left corner, and
    // its height extends downwards.
    lrt->SetPivot({0, 1});
    lrt->SetSizeDelta({width, h * static_cast<float>(options.size())});
    lrt->SetLocalPosition({bl.x, bl.y, 0});
    list->AddComponent<Image>()->color = {0.95f, 0.95f, 0.95f, 1};

    Text* caption = captionText.Get();
    for (size_t i = 0; i < options.size(); ++i) {
        GameObject* item = CreateUIObject("Item " + std::to_string(i), lrt);
        auto* irt = RectOf(item);
        // Row i starts i row heights below the top: with h = 30, row 2 begins at 60.
        irt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, h * static_cast<float>(i), h);
        irt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 0, width);
        auto* bg = item->AddComponent<Image>();
        bg->color = static_cast<int>(i) == value ? Color{0.8f, 0.9f, 1.0f, 1} : Color::white();
        // Captured by value, so each button keeps its own row number after the loop ends.
        int index = static_cast<int>(i);
        item->AddComponent<Button>()->onClick.AddListener([me, index] {
            if (Dropdown* d = me.Get()) {
                d->SetValue(index);
                d->Hide();
            }
        });
        GameObject* label = CreateUIObject("Item Label", irt);
        auto* trt = RectOf(label);
        trt->SetAnchorMin(Vector2::zero());
        trt->SetAnchorMax(Vector2::one());
        // The anchors stretch the label over the row, so -20 makes it 20 units narrower than the
        // row.
        trt->SetSizeDelta({-20, 0});
        trt->SetAnchoredPosition(Vector2::zero());
        auto* t = label->AddComponent<Text>();
        t->text = options[i];
        t->alignment = TextAnchor::MiddleLeft;
        // Keeps the label from taking the click meant for the row's button beneath it.
        t->raycastTarget = false;
        t->color = caption ? caption->color : Color::black();
        if (caption) {
            t->fontSize = caption->fontSize;
            t->font = caption->font;
        }
    }
    // Hide finds the two objects through these references, so they must be stored for the list to
    // be closed.
    list_.ref = list;
    blocker_.ref = blocker;
}

// Does nothing when the list is closed, as both references are then null. Objects already being
// destroyed are skipped; the others are deactivated first, so they disappear without waiting for
// the destruction.
void Dropdown::Hide() {
    for (OwnRef* r : {&list_, &blocker_}) {
        if (GameObject* g = r->ref.Get(); g && !g->IsPendingDestroy()) {
            g->SetActive(false);
            Destroy(g);
        }
        r->ref = nullptr;
    }
}

// The list is not a child of this object, so disabling the dropdown would otherwise leave it open
// on the canvas.
void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

}  // namespace engine
