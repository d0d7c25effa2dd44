// Canvases: root rects from the screen or a camera, scaling, draw order, and the overlay pass that draws
// every canvas's graphics into the frame.
#include <algorithm>
#include <cmath>

#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "engine/time/time.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_detail.h"

namespace engine {

using ui_detail::RectOf;

// Canvas ----------------------------------------------------------------------------------------------

namespace {
// The enabled canvases of this run, in the order they were enabled.
std::vector<Ref<Canvas>>& Enabled() {
    // A function-local static is built on the first call, so registration from other static
    // initialisers can't reach it before it exists.
    static std::vector<Ref<Canvas>> list;
    return list;
}
const bool g_enabledReset = [] {
    OnNewRun([] { Enabled().clear(); });
    return true;
}();
}  // namespace

void Canvas::Awake() {
    ui_detail::EnsureRect(this);
}

// Appending gives the draw order among equals: RootCanvases sorts stably, so a canvas switched off
// and on again moves behind its peers in the list and is drawn over them.
void Canvas::OnEnable() {
    Enabled().emplace_back(this);
}

// Also sweeps out refs whose canvas is already gone, so the list doesn't collect dead entries.
void Canvas::OnDisable() {
    std::erase_if(Enabled(), [this](const Ref<Canvas>& r) { return r.Get() == this || r == nullptr; });
}

// The walk starts at the parent, so the canvas's own enabled state plays no part. Disabled
// canvases above are skipped: an enabled canvas whose only canvas ancestor is disabled counts as a
// root.
bool Canvas::isRootCanvas() const {
    for (Transform* t = transform() ? transform()->parent() : nullptr; t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

// Each enabled canvas found on the way up replaces the last, so the topmost one wins. With none
// above, the result is this canvas itself, never null.
Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (Transform* t = transform() ? transform()->parent() : nullptr; t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) root = c;
    return root;
}

// The root decides, so a nested canvas's own renderMode has no effect here. A ScreenSpaceCamera
// root without a camera falls back to overlay, matching the screen size that UpdateRootRect then
// uses.
bool Canvas::isScreenSpaceOverlay() const {
    const Canvas* r = rootCanvas();
    return r->renderMode == RenderMode::ScreenSpaceOverlay ||
           (r->renderMode == RenderMode::ScreenSpaceCamera && !r->worldCamera);
}

// Null has two meanings: a screen canvas that works without a camera, or a world canvas for which
// not even Camera::main() exists. Callers tell them apart by the root's renderMode, as DrawCamera
// does.
Camera* Canvas::eventCamera() const {
    const Canvas* r = rootCanvas();
    switch (r->renderMode) {
        case RenderMode::ScreenSpaceOverlay:
            return nullptr;
        case RenderMode::ScreenSpaceCamera:
            return r->worldCamera.Get();
        case RenderMode::WorldSpace:
            return r->worldCamera ? r->worldCamera.Get() : Camera::main();
    }
    return nullptr;
}

Canvas* Canvas::FindRootCanvas(const GameObject* object) {
    if (!object) return nullptr;
    Canvas* found = nullptr;
    for (Transform* t = object->transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) found = c;
    if (found) return found;
    // No enabled canvas on the object or above it: search down from the top of its hierarchy
    // instead, so an object that sits beside or above a canvas can still find one.
    Canvas* below = object->transform()->root()->gameObject()->GetComponentInChildren<Canvas>();
    return below ? below->rootCanvas() : nullptr;
}

// Sizes a root screen canvas so that units times scale cover the target. A 1920x1080 screen at
// scale factor 2 gives a 960x540 rect, centred at (960, 540) and scaled by 2. Nested and
// world-space canvases keep the rect they have.
void Canvas::UpdateRootRect() {
    if (!isRootCanvas()) return;
    RectTransform* rt = RectOf(this);
    if (!rt || renderMode == RenderMode::WorldSpace) return;
    Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.Get() : nullptr;
    int w = cam ? cam->pixelWidth() : Screen::width();
    int h = cam ? cam->pixelHeight() : Screen::height();
    // Without a usable size the last rect stays; a zero height would also divide by zero in the
    // camera branch below.
    if (w <= 0 || h <= 0) return;
    // An enabled scaler overwrites both fields on every call, so values set by hand last only
    // without one.
    if (CanvasScaler* sc = GetComponent<CanvasScaler>(); sc && sc->enabled()) {
        scaleFactor = sc->ComputeScaleFactor(w, h);
        referencePixelsPerUnit = sc->referencePixelsPerUnit;
    }
    // Written as a negated test so that NaN is caught as well; `scaleFactor <= 0` would let it
    // through to the divisions below.
    if (!(scaleFactor > 0)) {
        Debug::LogWarning("Canvas '" + name() + "': scale factor must be positive; using 1");
        scaleFactor = 1;
    }
    float s = scaleFactor;
    rt->anchorMin_ = rt->anchorMax_ = Vector2::zero();
    rt->pivot_ = {0.5f, 0.5f};
    rt->sizeDelta_ = {static_cast<float>(w) / s, static_cast<float>(h) / s};
    // Example: orthographicSize 5, height 1000 and s 2 give k = 2 * 5 * 2 / 1000 = 0.02. The rect
    // is 500 units high, and 500 * 0.02 = 10, twice the orthographicSize.
    if (cam) {
        // Canvas units times this scale make the camera's view height.
        float k = 2.0f * cam->orthographicSize * s / static_cast<float>(h);
        Transform* ct = cam->transform();
        rt->SetPosition(ct->position() + ct->forward() * planeDistance);
        rt->SetRotation(ct->rotation());
        rt->SetLocalScale({k, k, k});
    } else {
        rt->SetPosition({static_cast<float>(w) / 2, static_cast<float>(h) / 2, 0});
        rt->SetRotation(Quaternion::identity());
        rt->SetLocalScale({s, s, s});
    }
    rt->Remember();
    rt->ApplyChildren();
}

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> out;
    for (const Ref<Canvas>& r : Enabled())
        if (Canvas* c = r.Get(); c && !c->IsPendingDestroy() && c->isActiveAndEnabled() && c->isRootCanvas())
            out.push_back(c);
    // A canvas without an event camera sorts as depth 0.
    auto depth = [](const Canvas* c) {
        Camera* cam = c->eventCamera();
        return cam ? cam->depth : 0.0f;
    };
    // Back to front: camera canvases come first, so an overlay with sortingOrder 0 still covers a
    // camera canvas with 100. Camera canvases compare by camera depth before sortingOrder;
    // overlays use sortingOrder alone. The event system walks this list in reverse to find the
    // topmost hit, so a change here also changes which object takes a press.
    std::stable_sort(out.begin(), out.end(), [&](const Canvas* a, const Canvas* b) {
        bool oa = a->isScreenSpaceOverlay(), ob = b->isScreenSpaceOverlay();
        if (oa != ob) return !oa;
        if (!oa && depth(a) != depth(b)) return depth(a) < depth(b);
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

void Canvas::ForceUpdateCanvases() {
    UpdateLayout();
}

// CanvasScaler ----------------------------------------------------------------------------------------

float CanvasScaler::ComputeScaleFactor(int screenWidth, int screenHeight) const {
    // One flag serves all the reasons, so a scaler logs just its first problem, while each bad
    // input still yields 1.
    auto bad = [&](const char* what) {
        if (!warned_) Debug::LogWarning(std::string("CanvasScaler '") + name() + "': " + what + "; using 1");
        warned_ = true;
        return 1.0f;
    };
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize:
            return scaleFactor > 0 ? scaleFactor : bad("scale factor must be positive");
        case ScaleMode::ScaleWithScreenSize: {
            if (referenceResolution.x <= 0 || referenceResolution.y <= 0)
                return bad("bad reference resolution");
            if (screenWidth <= 0 || screenHeight <= 0) return bad("bad screen size");
            // The smaller ratio keeps the canvas at least as large as the reference on both axes.
            // Reference 800x600 on a 1600x900 screen: min(2, 1.5) = 1.5, a canvas about 1067x600.
            if (screenMatchMode == ScreenMatchMode::Expand)
                return std::min(static_cast<float>(screenWidth) / referenceResolution.x,
                                static_cast<float>(screenHeight) / referenceResolution.y);
            // Blending logarithms treats doubling and halving as equal and opposite. Ratios 2 and
            // 0.5 give logs 1 and -1; at match 0.5 they meet at 0, so the scale is 1, where a
            // plain average would give 1.25. Match 0 follows the width alone, 1 the height alone.
            float logW = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
            float logH = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
            return std::exp2(Mathf::Lerp(logW, logH, matchWidthOrHeight));
        }
        case ScaleMode::ConstantPhysicalSize:
            return Screen::dpi() > 0 ? Screen::dpi() / 96.0f : bad("bad screen dpi");
    }
    return 1.0f;
}

// Groups ----------------------------------------------------------------------------------------------

namespace ui_detail {

// Multiplies the enabled groups from `t` itself upwards: 0.5 under 0.8 gives 0.4. The stop flag is
// read after the inner loop, so every enabled group on the object that ends the walk still counts.
float GroupAlpha(const Transform* t) {
    float a = 1.0f;
    for (; t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            a *= g->alpha;
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) break;
    }
    return a;
}

bool GroupsInteractable(const Transform* t) {
    for (; t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            // Checked before ignoreParentGroups, so a group that cuts off its parents can still
            // forbid interaction itself.
            if (!g->interactable) return false;
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) break;
    }
    return true;
}

// `drawable` separates the two null results: a screen canvas draws without a camera, a world
// canvas can't and is skipped by DrawCanvases.
Camera* DrawCamera(const Canvas& root, bool& drawable) {
    drawable = true;
    switch (root.renderMode) {
        case RenderMode::ScreenSpaceOverlay:
            return nullptr;
        case RenderMode::ScreenSpaceCamera:
            return root.worldCamera.Get();
        case RenderMode::WorldSpace: {
            Camera* cam = root.eventCamera();
            drawable = cam != nullptr;
            return cam;
        }
    }
    return nullptr;
}

}  // namespace ui_detail

// Drawing ---------------------------------------------------------------------------------------------

void UIDrawContext::AddQuad(const Matrix4x4& localToWorld, const Vector2 local[4], const Vector2 uvs[4],
                            TexturePtr texture, Color c, MaterialPtr mat) {
    if (!list || c.a <= 0) return;
    Quad q;
    q.texture = std::move(texture);
    for (int i = 0; i < 4; ++i) {
        q.corners[i] = ToPixels(localToWorld.MultiplyPoint3x4(Vector3(local[i])));
        q.uvs[i] = uvs[i];
    }
    q.color = c;
    q.clip = clip;
    q.material = std::move(mat);
    list->Add(std::move(q));
}

// Measures the local x axis only. If the origin lands on pixel (100, 50) and (1, 0, 0) on (102,
// 50), the result is 2.
float UIDrawContext::PixelsPerUnit(const Matrix4x4& m) const {
    Vector2 a = ToPixels(m.MultiplyPoint3x4({0, 0, 0}));
    Vector2 b = ToPixels(m.MultiplyPoint3x4({1, 0, 0}));
    return (b - a).magnitude();
}

namespace {

// An empty `a` means no clip so far, so `b` is taken whole. Rects that don't meet give size 0
// rather than a negative one: x ranges 0..10 and 20..30 give x0 = 20, x1 = 10, width 0.
std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
    if (!a) return b;
    float x0 = std::max(a->xMin(), b.xMin()), y0 = std::max(a->yMin(), b.yMin());
    float x1 = std::min(a->xMax(), b.xMax()), y1 = std::min(a->yMax(), b.yMax());
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// A shadow or outline draws offset copies of the graphic's quads in its colour, behind them.
void DrawWithEffects(Graphic& g, UIDrawContext& ctx) {
    std::vector<Shadow*> effects;
    for (Shadow* s : g.gameObject()->GetComponents<Shadow>())
        if (s->enabled()) effects.push_back(s);
    if (effects.empty()) {
        g.Draw(ctx);
        return;
    }
    // The graphic draws once into a private list, whose quads are then replayed for each effect.
    // Effects copy these originals, not one another's output, so several on one object don't
    // compound.
    DrawList own;
    UIDrawContext inner = ctx;
    inner.list = &own;
    g.Draw(inner);
    Matrix4x4 m = g.transform()->localToWorldMatrix();
    Vector2 origin = ctx.ToPixels(m.MultiplyPoint3x4({0, 0, 0}));
    for (Shadow* s : effects) {
        Vector2 d = s->effectDistance;
        std::vector<Vector2> offsets{d};
        // Outline is a kind of Shadow, so the query above returns both and the cast tells them
        // apart. A distance of (1, -1) becomes the four diagonals (1, -1), (1, 1), (-1, -1) and
        // (-1, 1).
        if (dynamic_cast<Outline*>(s)) offsets = {d, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
        for (Vector2 o : offsets) {
            // Subtracting the mapped origin leaves a pure offset in pixels, which still follows
            // the graphic's rotation and scale.
            Vector2 px = ctx.ToPixels(m.MultiplyPoint3x4({o.x, o.y, 0})) - origin;
            for (const Quad& q : own.quads()) {
                Quad copy = q;
                for (Vector2& c : copy.corners) c += px;
                copy.color = s->effectColor;
                // A faded graphic fades its shadow too: effect alpha 0.5 on a quad with 0.4 gives
                // 0.2.
                copy.color.a *= q.color.a;
                ctx.list->Add(std::move(copy));
            }
        }
    }
    for (const Quad& q : own.quads()) ctx.list->Add(q);
}

// Particles in a canvas: sized in the root canvas's units, clipped by the masks and faded by the groups
// around them.
void DrawParticles(ParticleSystem& ps, const UIDrawContext& ctx) {
    DrawList own;
    own.worldToPixels = [&ctx](Vector3 p) { return ctx.ToPixels(p); };
    // The absolute value keeps the unit size positive on a mirrored canvas.
    const float units = ctx.canvas ? std::fabs(ctx.canvas->transform()->lossyScale().x) : 1.0f;
    ps.DrawInCanvas(own, units);
    for (const Quad& q : own.quads()) {
        Quad copy = q;
        copy.color.a *= ctx.alpha;
        copy.clip = ctx.clip;
        if (copy.color.a > 0) ctx.list->Add(std::move(copy));
    }
}

// `ctx` is passed by value on purpose: the alpha and clip set here reach this object's subtree but
// not its siblings. Children draw after their parent and so appear over it.
void DrawObject(GameObject* go, UIDrawContext ctx, bool isRoot) {
    if (!go->activeInHierarchy()) return;
    if (!isRoot)
        if (Canvas* nested = go->GetComponent<Canvas>(); nested && !nested->enabled()) return;
    for (CanvasGroup* g : go->GetComponents<CanvasGroup>())
        if (g->enabled()) ctx.alpha = g->ignoreParentGroups ? g->alpha : ctx.alpha * g->alpha;
    Mask* mask = go->GetComponent<Mask>();
    if (mask && !mask->enabled()) mask = nullptr;
    for (Graphic* g : go->GetComponents<Graphic>()) {
        if (!g->enabled() || (mask && !mask->showMaskGraphic)) continue;
        // An exception costs only this graphic; the rest of the canvas still draws.
        try {
            DrawWithEffects(*g, ctx);
        } catch (const std::exception& e) {
            Debug::LogError("UI draw of '" + go->name() + "' failed: " + e.what());
        } catch (...) {
            Debug::LogError("UI draw of '" + go->name() + "' failed");
        }
    }
    for (ParticleSystem* ps : go->GetComponents<ParticleSystem>())
        if (ps->enabled() && ps->DrawnByCanvas()) DrawParticles(*ps, ctx);
    // Comes after the object's own graphics and particles, so the mask clips its children only.
    // The clip is the upright pixel box around the four corners: a 100x100 mask turned by 45
    // degrees clips to about 141x141.
    if (mask) {
        if (RectTransform* rt = ui_detail::RectOf(go)) {
            Vector3 corners[4];
            rt->GetWorldCorners(corners);
            float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
            for (Vector3 c : corners) {
                Vector2 p = ctx.ToPixels(c);
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x),
                y1 = std::max(y1, p.y);
            }
            ctx.clip = Intersect(ctx.clip, Rect{x0, y0, x1 - x0, y1 - y0});
            if (ctx.clip->width <= 0 || ctx.clip->height <= 0) return;  // everything below is clipped away
        }
    }
    for (Transform* child : go->transform()->children()) DrawObject(child->gameObject(), ctx, false);
}

}  // namespace

void DrawCanvases(DrawList& list) {
    // Must come first: the draw below reads the rects and transforms that layout settles.
    UpdateLayout();
    for (Canvas* c : Canvas::RootCanvases()) {
        bool drawable = false;
        Camera* cam = ui_detail::DrawCamera(*c, drawable);
        if (!drawable) continue;
        // A fresh context per root, so no clip or alpha carries over from the canvas before.
        UIDrawContext ctx;
        ctx.list = &list;
        ctx.canvas = c;
        if (cam)
            ctx.toPixels = [cam](Vector3 p) {
                Vector3 s = cam->WorldToScreenPoint(p);
                return Vector2{s.x, s.y};
            };
        DrawObject(c->gameObject(), ctx, true);
    }
}

// Install ---------------------------------------------------------------------------------------------

namespace {
RunValue<bool> g_installed{false};
}

void InstallUI() {
    // A second install in the same run would add another overlay pass and draw every canvas twice.
    // The flag is set only once an engine is found, so a call that came too early can be repeated.
    if (*g_installed) return;
    Engine* engine = Engine::Current();
    if (!engine) {
        Debug::LogError("InstallUI: no engine is running");
        return;
    }
    g_installed = true;
    ParticleSystem::SetUIObjectTest(
        [](const Transform* t) { return dynamic_cast<const RectTransform*>(t) != nullptr; });
    // A pass left from an earlier run (when the render module keeps its passes) does nothing.
    const int run = RunCount();
    RenderSystem::AddOverlayPass([run](DrawList& list) {
        if (RunCount() == run) DrawCanvases(list);
    });
    // Pointer raycasts test rects as the last layout left them, so layout runs in this phase as
    // well as in DrawCanvases.
    engine->AddPhaseHook(FramePhase::EventSystem, [] { UpdateLayout(); });
}

}  // namespace engine
