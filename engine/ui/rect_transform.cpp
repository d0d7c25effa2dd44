// The rect solver: anchors, pivot and size against the parent's rect, and screen conversions.
#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_detail.h"

namespace engine {

using ui_detail::SetAxis;

namespace {
Vector2 Mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}
}  // namespace

Vector2 RectTransform::RefPoint(const Rect& parent) const {
    Vector2 t = anchorMin_ + Mul(anchorMax_ - anchorMin_, pivot_);
    return Vector2{parent.x, parent.y} + Mul(parent.size(), t);
}

// Notes the parent and parent rect that the current localPosition was worked out for. ApplyLayout
// measures later changes against this, so code that sets the position from the anchors has to call
// it.
void RectTransform::Remember() {
    lastParentRect_ = parentRect();
    lastParent_ = parent();
    lastHadParent_ = parent() != nullptr;
    layoutKnown_ = true;
}

bool RectTransform::SameParentAsRemembered() const {
    Transform* p = parent();
    // Having no parent now is a match only if there was none before, which the separate flag
    // answers without consulting lastParent_.
    return p ? lastParent_.Get() == p : !lastHadParent_;
}

// Reaches direct children that are RectTransforms. A plain Transform in between ends the walk
// there.
void RectTransform::ApplyChildren() {
    for (Transform* c : children())
        if (auto* r = dynamic_cast<RectTransform*>(c)) r->ApplyLayout();
}

// Keeps anchoredPosition steady when the parent's rect changes, by moving localPosition as far as
// the reference point moved. If a centred parent grows from 400 to 600 wide, a child anchored to
// its right edge sees that point go from 200 to 300 and moves by 100. On the first call, or under
// a new parent, there is no baseline to compare with, so the position stands and is just
// remembered.
void RectTransform::ApplyLayout() {
    Rect pr = parentRect();
    if (layoutKnown_ && SameParentAsRemembered()) {
        if (ui_detail::SameRect(pr, lastParentRect_)) return;  // nothing below can have changed either
        Vector2 delta = RefPoint(pr) - RefPoint(lastParentRect_);
        Vector3 p = localPosition();
        SetLocalPosition({p.x + delta.x, p.y + delta.y, p.z});
    }
    Remember();
    ApplyChildren();
}

Rect RectTransform::parentRect() const {
    // A parent that isn't a RectTransform, or no parent, counts as an empty rect; anchors then add
    // nothing and the size is sizeDelta alone.
    if (auto* p = dynamic_cast<const RectTransform*>(parent())) return p->rect();
    return {};
}

// In the element's own space, with the pivot at the origin: 100 by 40 with a centred pivot starts
// at (-50, -20). The size is the parent's share between the anchors plus sizeDelta, so anchors 0
// and 1 in a 400 wide parent with sizeDelta -20 give 380. Nothing is cached; the call climbs
// through the RectTransform parents.
Rect RectTransform::rect() const {
    Rect pr = parentRect();
    Vector2 size = Mul(pr.size(), anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// Derived from localPosition rather than stored. That is why the setters below read it before they
// touch an anchor or the pivot: afterwards the same localPosition would yield another value.
Vector2 RectTransform::anchoredPosition() const {
    Vector3 p = localPosition();
    return Vector2{p.x, p.y} - RefPoint(parentRect());
}

// Keeps z, and remembers the parent's rect so that the next ApplyLayout doesn't shift the position
// a second time. Children need no update, since a rect doesn't depend on where it sits.
void RectTransform::SetAnchoredPosition(Vector2 v) {
    Vector2 ref = RefPoint(parentRect());
    SetLocalPosition({v.x + ref.x, v.y + ref.y, localPosition().z});
    Remember();
}

Vector3 RectTransform::anchoredPosition3D() const {
    Vector2 a = anchoredPosition();
    return {a.x, a.y, localPosition().z};
}

void RectTransform::SetAnchoredPosition3D(Vector3 v) {
    Vector2 ref = RefPoint(parentRect());
    SetLocalPosition({v.x + ref.x, v.y + ref.y, v.z});
    Remember();
}

// The offset from the anchors is held while the anchor moves, so the element shifts in its parent.
// Its size may change as well, and the children have to follow that.
void RectTransform::SetAnchorMin(Vector2 v) {
    Vector2 a = anchoredPosition();
    anchorMin_ = v;
    SetAnchoredPosition(a);
    ApplyChildren();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    Vector2 a = anchoredPosition();
    anchorMax_ = v;
    SetAnchoredPosition(a);
    ApplyChildren();
}

// Holds anchoredPosition, not the visible place: the rect is laid out anew around the pivot, and
// the element can appear to move.
void RectTransform::SetPivot(Vector2 v) {
    Vector2 a = anchoredPosition();
    pivot_ = v;
    SetAnchoredPosition(a);
    ApplyChildren();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    Vector2 a = anchoredPosition();
    sizeDelta_ = v;
    SetAnchoredPosition(a);
    ApplyChildren();
}

// Where the lower left corner lies relative to the lower left anchor; offsetMax does the same for
// the upper right pair.
Vector2 RectTransform::offsetMin() const {
    return anchoredPosition() - Mul(sizeDelta_, pivot_);
}
Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + Mul(sizeDelta_, Vector2::one() - pivot_);
}

// Moves the lower left corner and leaves the opposite one in place. With a centred pivot,
// sizeDelta 100 and position 0, going from -50 to -30 makes off 20, the size 80 and the position
// 10, so the upper offset is still 10 + 40 = 50. The offset must be read before sizeDelta_
// changes, because it depends on it.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 off = v - offsetMin();
    Vector2 a = anchoredPosition() + Mul(off, Vector2::one() - pivot_);
    sizeDelta_ = sizeDelta_ - off;
    SetAnchoredPosition(a);
    ApplyChildren();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 off = v - offsetMax();
    // The counterpart for the upper right corner, weighted by the pivot itself: raising 50 to 80
    // in the same setup gives position 15 and size 130, and the lower offset stays at -50.
    Vector2 a = anchoredPosition() + Mul(off, pivot_);
    sizeDelta_ = sizeDelta_ + off;
    SetAnchoredPosition(a);
    ApplyChildren();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = axis == Axis::Horizontal ? 0 : 1;
    Vector2 sd = sizeDelta_;
    // Takes off what the anchors already contribute. In a 400 wide parent with anchors 0.25 and
    // 0.75 that is 200, so a width of 300 needs a sizeDelta of 100.
    SetAxis(sd, i,
            size - ui_detail::Along(parentRect().size(), i) * ui_detail::Along(anchorMax_ - anchorMin_, i));
    SetSizeDelta(sd);
}

// Pins both anchors to one edge, so sizeDelta becomes the true size on that axis; the other axis
// is untouched. The fields are written directly, which means one position update and one walk over
// the children instead of one per setter.
void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    Vector2 a = anchoredPosition();
    SetAxis(anchorMin_, i, end ? 1.0f : 0.0f);
    SetAxis(anchorMax_, i, end ? 1.0f : 0.0f);
    SetAxis(sizeDelta_, i, size);
    float p = ui_detail::Along(pivot_, i);
    // Turns the inset into a pivot position. From the top, inset 10 and size 40 with a centred
    // pivot give -10 - 20 = -30; from the left they give 10 + 20 = 30.
    SetAxis(a, i, end ? -inset - size * (1.0f - p) : inset + size * p);
    SetAnchoredPosition(a);
    ApplyChildren();
}

// Goes round from the lower left: upper left, upper right, lower right. Indices 0 and 2 are
// therefore opposite corners, which ScreenCenter uses to find the middle.
void RectTransform::GetLocalCorners(Vector3 out[4]) const {
    Rect r = rect();
    out[0] = {r.xMin(), r.yMin(), 0};
    out[1] = {r.xMin(), r.yMax(), 0};
    out[2] = {r.xMax(), r.yMax(), 0};
    out[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    GetLocalCorners(out);
    Matrix4x4 m = localToWorldMatrix();
    for (int i = 0; i < 4; ++i) out[i] = m.MultiplyPoint3x4(out[i]);
}

GameObject* CreateUIObject(std::string name, Transform* parent) {
    GameObject* go = GameObject::Create(std::move(name));
    auto* rt = go->AddComponent<RectTransform>();
    if (parent) rt->SetParent(parent, false);
    // Ensures the parent's rect is on record, so a later change of that rect moves the new object
    // along with it.
    rt->ApplyLayout();
    return go;
}

namespace ui_detail {

void EnsureRect(Component* c) {
    if (c->gameObject() && !RectOf(c)) c->gameObject()->AddComponent<RectTransform>();
}

// Intersects a ray through the screen point with the plane of the transform's face. Without a
// camera, screen coordinates are taken as world x and y and the ray runs along z.
bool ScreenToWorld(const Transform& t, Vector2 screen, const Camera* camera, Vector3& world) {
    Vector3 origin, dir;
    if (camera) {
        origin = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
        dir = camera->transform()->forward();
    } else {
        origin = {screen.x, screen.y, 0};
        dir = Vector3::forward();
    }
    Vector3 normal = t.forward();
    float denom = Vector3::Dot(normal, dir);
    // A face seen edge-on has no single point under the pointer. `world` is left unwritten in that
    // case.
    if (std::fabs(denom) < 1e-6f) return false;
    // s may be negative: without a camera the ray starts at z 0, and an element at z -5 is still
    // found with s = -5.
    float s = Vector3::Dot(t.position() - origin, normal) / denom;
    world = origin + dir * s;
    return true;
}

bool ScreenToLocal(const Transform& t, Vector2 screen, const Camera* camera, Vector2& local) {
    Vector3 world;
    if (!ScreenToWorld(t, screen, camera, world)) return false;
    // Solved in the element's own face, not through the 4x4 inverse: that falls back to the identity
    // for an element scaled to nothing, which then seemed to cover the screen. A face without area has
    // no local point; a zero z scale leaves the face whole.
    const Matrix4x4 m = t.localToWorldMatrix();
    // Where the local unit x and y end up in the world. Their lengths carry the scale, and under
    // skew they need not be perpendicular.
    const Vector3 ax = m.MultiplyVector(Vector3::right());
    const Vector3 ay = m.MultiplyVector(Vector3::up());
    const Vector3 d = world - m.MultiplyPoint3x4(Vector3::zero());
    auto dot = [](Vector3 a, Vector3 b) {
        return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
               static_cast<double>(a.z) * b.z;
    };
    // Solves local.x * ax + local.y * ay = d by its 2 by 2 normal equations. With ax (2, 0, 0), ay
    // (0, 2, 0) and d (10, 6, 0) the products are xx = yy = 4, dx = 20 and dy = 12, which gives
    // (5, 3).
    const double xx = dot(ax, ax), xy = dot(ax, ay), yy = dot(ay, ay);
    const double det = xx * yy - xy * xy;
    // The limit is relative to the axis lengths, so a very small element still passes while
    // collapsed or parallel axes fail. The negated comparison also rejects NaN and the case of 0
    // against 0.
    if (!(det > 1e-12 * xx * yy)) return false;
    const double dx = dot(ax, d), dy = dot(ay, d);
    local = {static_cast<float>((yy * dx - xy * dy) / det), static_cast<float>((xx * dy - xy * dx) / det)};
    return true;
}

}  // namespace ui_detail

bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen, const Camera* camera,
                                        Vector2& local) {
    if (!rect) {
        Debug::LogError("ScreenPointToLocalPointInRectangle: no rect");
        return false;
    }
    return ui_detail::ScreenToLocal(*rect, screen, camera, local);
}

bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screen, const Camera* camera,
                                        Vector3& world) {
    if (!rect) {
        Debug::LogError("ScreenPointToWorldPointInRectangle: no rect");
        return false;
    }
    return ui_detail::ScreenToWorld(*rect, screen, camera, world);
}

// A null rect is an ordinary miss here and isn't logged, unlike in the two conversions above.
bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screen, const Camera* camera) {
    if (!rect) return false;
    Vector2 local;
    return ui_detail::ScreenToLocal(*rect, screen, camera, local) && rect->rect().Contains(local);
}

Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world) {
    // Mirrors ScreenToWorld: without a camera, world x and y already are screen coordinates.
    if (!camera) return {world.x, world.y};
    Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
}

namespace {

// `label` names the object in the reason.
std::optional<Vector2> ScreenCenter(const GameObject* go, const std::string& label, std::string* why,
                                    bool onScreenOnly = true) {
    // Gives the caller a reason if it asked for one; `why` isn't touched on success.
    auto fail = [&](std::string reason) -> std::optional<Vector2> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (!go || !go->activeInHierarchy()) return fail("no active object '" + label + "'");
    Vector2 screen;
    if (auto* rt = dynamic_cast<RectTransform*>(go->transform())) {
        // Canvases are brought up to date before the corners are read, so the result doesn't come
        // from an outdated layout.
        Canvas::ForceUpdateCanvases();
        Vector3 c[4];
        rt->GetWorldCorners(c);
        Canvas* canvas = Canvas::FindRootCanvas(go);
        // The midpoint of two opposite corners is the visible centre wherever the pivot lies.
        // Without a root canvas the world position is used as screen coordinates.
        screen = WorldToScreenPoint(canvas ? canvas->eventCamera() : nullptr, (c[0] + c[2]) * 0.5f);
    } else {
        Camera* cam = Camera::main();
        if (!cam) return fail("no main camera to see '" + label + "'");
        screen = WorldToScreenPoint(cam, go->transform()->position());
    }
    // The upper limits are exclusive: on a screen 1920 wide, x = 1920 is already off.
    if (onScreenOnly &&
        (screen.x < 0 || screen.y < 0 || screen.x >= Screen::width() || screen.y >= Screen::height()))
        return fail("'" + label + "' is off screen");
    return screen;
}

}  // namespace

// The part before the first slash is looked up as an object, and the rest is a path below its
// transform: "HUD/Panel/Ok" finds "HUD", then "Panel/Ok" under it. Without a slash the whole path
// is the object's name. A failed lookup becomes null, which ScreenCenter reports with the full
// path.
std::optional<Vector2> ScreenCenterOfObject(std::string_view path, std::string* why, bool onScreenOnly) {
    size_t slash = path.find('/');
    GameObject* go = GameObject::Find(path.substr(0, slash));
    if (go && slash != std::string_view::npos) {
        Transform* t = go->transform()->Find(path.substr(slash + 1));
        go = t ? t->gameObject() : nullptr;
    }
    return ScreenCenter(go, std::string(path), why, onScreenOnly);
}

std::optional<Vector2> ScreenCenterOf(const GameObject* go, std::string* why) {
    // A null object is passed on with an empty label, so it ends in the usual failure and not in a
    // crash over its name.
    return ScreenCenter(go, go ? go->name() : std::string(), why);
}

}  // namespace engine
