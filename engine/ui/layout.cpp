// Layout: what rects ask of a layout, rows, columns and grids, size and aspect fitters, and the
// per-frame pass over every canvas.
#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/debug/debug.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_detail.h"

namespace engine {

using ui_detail::Along;
using ui_detail::RectOf;

// LayoutUtility ---------------------------------------------------------------------------------------

namespace {

// Picks which of the three sizes a query wants, so Own and Get serve min, preferred and flexible
// alike. Axis 0 is width and axis 1 is height throughout.
enum class Ask { Min, Preferred, Flexible };

// Returns the first component of type T that is switched on, or null. A disabled one is passed
// over rather than ending the search, so it can't hide an enabled one further along.
template <class T>
T* Enabled(const GameObject* go) {
    for (T* c : go->GetComponents<T>())
        if (c->enabled()) return c;
    return nullptr;
}

// The size a rect asks for by itself, before a LayoutElement has its say. The order decides: an
// enabled group answers for all three sizes, and Text or Image on the same object are then not
// consulted. Text comes before Image, and both of these have just a preferred size.
float Own(const RectTransform* rt, int axis, Ask ask) {
    const GameObject* go = rt->gameObject();
    if (LayoutGroup* g = Enabled<LayoutGroup>(go)) {
        switch (ask) {
            case Ask::Min:
                return g->MinSize(axis);
            case Ask::Preferred:
                return g->PreferredSize(axis);
            case Ask::Flexible:
                return g->FlexibleSize(axis);
        }
    }
    if (ask != Ask::Preferred) return 0;
    if (Text* t = Enabled<Text>(go)) return Along(t->preferredSize(), axis);
    if (Image* img = Enabled<Image>(go)) {
        SpritePtr sp = img->activeSprite();
        // Simple and Filled images ask for their sprite's size; with another type, or with no
        // sprite, the image asks for nothing.
        if (!sp || (img->type != Image::Type::Simple && img->type != Image::Type::Filled)) return 0;
        Canvas* c = img->canvas();
        float ref = c ? c->rootCanvas()->referencePixelsPerUnit : 100.0f;
        // Sprite pixels become canvas units through the ratio of the two densities. A sprite 200
        // pixels wide at 200 pixels per unit, on a canvas with reference 100, gives ppu 2 and asks
        // for 100 units. If either density isn't positive the ratio is 1, which avoids dividing by
        // zero.
        float ppu = sp->pixelsPerUnit > 0 && ref > 0 ? sp->pixelsPerUnit / ref : 1.0f;
        return Along(sp->rect.size(), axis) / ppu;
    }
    return 0;
}

// The single path behind the three LayoutUtility getters. A LayoutElement value overrides the
// rect's own answer, one size and one axis at a time, so an element may set minWidth and leave the
// rest to the group, text or image.
float Get(const RectTransform* rt, int axis, Ask ask) {
    if (!rt) return 0;
    LayoutElement* le = Enabled<LayoutElement>(rt->gameObject());
    // Negative means not set, which is why 0 still counts as a real override further down.
    float set = -1;
    if (le) {
        switch (ask) {
            case Ask::Min:
                set = axis == 0 ? le->minWidth : le->minHeight;
                break;
            case Ask::Preferred:
                set = axis == 0 ? le->preferredWidth : le->preferredHeight;
                break;
            case Ask::Flexible:
                set = axis == 0 ? le->flexibleWidth : le->flexibleHeight;
                break;
        }
    }
    float v = set >= 0 ? set : Own(rt, axis, ask);
    // Keeps preferred from falling below min, even when they come from different sources:
    // preferredWidth 50 with minWidth 80 gives 80. The inner call asks for Min, so the recursion
    // ends after one step.
    if (ask == Ask::Preferred) v = std::max(v, Get(rt, axis, Ask::Min));
    return v;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
    return Get(rect, axis, Ask::Min);
}
float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
    return Get(rect, axis, Ask::Preferred);
}
float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
    return Get(rect, axis, Ask::Flexible);
}

// LayoutGroup -----------------------------------------------------------------------------------------

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* t : transform()->children()) {
        auto* rt = dynamic_cast<RectTransform*>(t);
        // Looks at the child's own active flag, not the state of its ancestors. Inactive children
        // take no cell and no spacing.
        if (!rt || !rt->gameObject()->activeSelf()) continue;
        // ignoreLayout counts only while its LayoutElement is enabled; switching the element off
        // brings the child back into the layout.
        if (LayoutElement* le = Enabled<LayoutElement>(rt->gameObject()); le && le->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

// Reads childAlignment as a cell number in a 3 by 3 table, row by row, and returns 0 for start,
// 0.5 for middle and 1 for end. Value 5 gives 5 % 3 = 2, so 1 on x, and 5 / 3 = 1, so 0.5 on y.
// Reordering the enum would break this.
float LayoutGroup::AlignmentOnAxis(int axis) const {
    int a = static_cast<int>(childAlignment);
    return static_cast<float>(axis == 0 ? a % 3 : a / 3) * 0.5f;
}

// Distance from the left or top edge to where content of `requiredSpace` begins. Pass the space
// without padding, since it is added here. In a width of 200 with padding 10 on both sides,
// content of 100 leaves a surplus of 80; centred, it starts at 10 + 40 = 50. When content is too
// large the surplus is negative, so centred or end-aligned content moves back over the leading
// edge.
float LayoutGroup::StartOffset(int axis, float requiredSpace) const {
    RectTransform* rt = RectOf(this);
    float available = rt ? Along(rt->rect().size(), axis) : 0;
    float pad = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
    float surplus = available - (requiredSpace + pad);
    return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

// `pos` runs from the left or top edge of the parent. A negative size means the child keeps its
// current sizeDelta; the callers that don't control a child's size rely on that by leaving the
// argument out. The call also pins the child's anchors to that edge, which makes sizeDelta equal
// to its actual size on this axis.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    if (size < 0) size = Along(child->sizeDelta(), axis);
    child->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top,
                                         pos, size);
}

// Rows and columns ------------------------------------------------------------------------------------

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform* child, int axis, float& min, float& preferred,
                                                 float& flexible) const {
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    // A child whose size isn't controlled reports its present size as both min and preferred, so
    // the group can't squeeze or stretch it.
    if (!control) {
        min = preferred = Along(child->sizeDelta(), axis);
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = std::max(min, LayoutUtility::GetPreferredSize(child, axis));
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Forced expansion gives a flexible weight of at least 1 to uncontrolled children too. Their
    // cell then grows while they keep their size, and Place aligns them within it.
    if (expand) flexible = std::max(flexible, 1.0f);
}

// Adds up what the children ask for. Along the group's direction sizes and spacing are summed;
// across it the largest child decides. A row with 10 of padding, spacing 5 and children of min 20
// and 30 needs 10 + 25 + 35 - 5 = 65.
HorizontalOrVerticalLayoutGroup::Totals HorizontalOrVerticalLayoutGroup::Calc(int axis) const {
    // True when `axis` is the one the children are lined up on: height for a vertical group, width
    // for a horizontal one.
    bool along = (axis == 1) == Vertical();
    float pad = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
    Totals t{pad, pad, 0};
    std::vector<RectTransform*> children = LayoutChildren();
    for (RectTransform* c : children) {
        float mn, pr, fl;
        ChildSizes(c, axis, mn, pr, fl);
        if (along) {
            t.min += mn + spacing;
            t.preferred += pr + spacing;
            t.flexible += fl;
        } else {
            t.min = std::max(t.min, mn + pad);
            t.preferred = std::max(t.preferred, pr + pad);
            t.flexible = std::max(t.flexible, fl);
        }
    }
    // The loop adds spacing after each child, so one gap too many is taken back. Without children
    // none was added, and the total stays at the padding.
    if (along && !children.empty()) {
        t.min -= spacing;
        t.preferred -= spacing;
    }
    t.preferred = std::max(t.min, t.preferred);
    return t;
}

void HorizontalOrVerticalLayoutGroup::Place(int axis) {
    RectTransform* rt = RectOf(this);
    if (!rt) return;
    float size = Along(rt->rect().size(), axis);
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool along = (axis == 1) == Vertical();
    float align = AlignmentOnAxis(axis);
    float pad = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
    std::vector<RectTransform*> children = LayoutChildren();
    // Across the group's direction children don't compete for space, so they are sized and aligned
    // one by one.
    if (!along) {
        float inner = size - pad;
        for (RectTransform* c : children) {
            float mn, pr, fl;
            ChildSizes(c, axis, mn, pr, fl);
            // With size 100, padding 20, min 20 and preferred 50, a rigid child gets 50 and a
            // flexible one the full inner 80. A min larger than the inner space wins and the child
            // overflows. The inner std::max keeps the upper bound from dropping below the lower
            // one, which std::clamp requires.
            float required = std::clamp(inner, mn, std::max(mn, fl > 0 ? size : pr));
            float start = StartOffset(axis, required);
            // A controlled child is resized to the space it was given. Otherwise it keeps its size
            // and the leftover is split by the alignment.
            if (control)
                SetChildAlongAxis(c, axis, start, required);
            else
                SetChildAlongAxis(c, axis, start + (required - Along(c->sizeDelta(), axis)) * align);
        }
        return;
    }
    Totals t = Calc(axis);
    float pos = axis == 0 ? padding.left : padding.top;
    float perFlexible = 0;
    float surplus = size - t.preferred;
    // Space beyond the preferred total goes to the flexible children by weight: a surplus of 60
    // over weights 1 and 2 is 20 per unit, so 20 and 40. If nobody is flexible the whole run is
    // aligned as one block instead. The padding is subtracted there because t.preferred includes
    // it and StartOffset adds it again.
    if (surplus > 0) {
        if (t.flexible == 0)
            pos = StartOffset(axis, t.preferred - pad);
        else
            perFlexible = surplus / t.flexible;
    }
    // How far the children may grow from min towards preferred. With min 100, preferred 200 and
    // size 150 they get half of the difference. Below min the result is 0, so they keep their min
    // and run past the edge. Equal totals are handled apart to avoid dividing by zero.
    float minToPreferred = t.min != t.preferred ? Mathf::Clamp01((size - t.min) / (t.preferred - t.min)) : 0;
    for (RectTransform* c : children) {
        float mn, pr, fl;
        ChildSizes(c, axis, mn, pr, fl);
        float cell = Mathf::LerpUnclamped(mn, pr, minToPreferred) + fl * perFlexible;
        if (control)
            SetChildAlongAxis(c, axis, pos, cell);
        else
            SetChildAlongAxis(c, axis, pos + (cell - Along(c->sizeDelta(), axis)) * align);
        // Advances by the cell, not by the child's own size, so an uncontrolled child in a wide
        // cell doesn't pull the next one closer.
        pos += cell + spacing;
    }
}

// Widths go first because a height can depend on them: a nested grid with no fixed count works out
// its columns from its current width when asked for its preferred height.
void HorizontalLayoutGroup::SetLayout() {
    Place(0);
    Place(1);
}

// Width before height here too, for the same reason, although the children are stacked along the
// height.
void VerticalLayoutGroup::SetLayout() {
    Place(0);
    Place(1);
}

// Grid ------------------------------------------------------------------------------------------------

int GridLayoutGroup::Count() const {
    // A count below 1 is treated as 1 and reported once per grid. The flag matters because this
    // runs in every layout pass and would otherwise flood the log.
    if (constraintCount >= 1) return constraintCount;
    if (!warned_) Debug::LogWarning("GridLayoutGroup '" + name() + "': constraintCount must be at least 1");
    warned_ = true;
    return 1;
}

namespace {
// Integer division rounded up, as in the lines needed for a number of items: 7 items in rows of 3
// take 3 rows.
int CeilDiv(int a, int b) {
    return b > 0 ? (a + b - 1) / b : a;
}
int FitCount(float space, float cell, float spacing) {
    if (cell + spacing <= 0) return INT_MAX;
    // How many cells fit. One spacing is added to the space because n cells have n - 1 gaps: 320
    // with cells of 100 and spacing 10 gives 330 / 110 = 3. The 0.001 keeps an exact fit from
    // rounding down to 2. At least one cell is placed, even where it doesn't fit.
    return std::max(1, static_cast<int>(std::floor((space + spacing + 0.001f) / (cell + spacing))));
}
}  // namespace

// The width of a grid without a fixed count aims for a square block, so 10 children ask for 4
// columns. Its height instead follows from the columns that fit the current width, so the width
// must be settled before the height is asked for.
float GridLayoutGroup::PreferredSize(int axis) const {
    int n = static_cast<int>(LayoutChildren().size());
    float pad = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
    if (n == 0) return pad;
    int cells;
    if (axis == 0) {
        cells = constraint == Constraint::FixedColumnCount ? Count()
                : constraint == Constraint::FixedRowCount  ? CeilDiv(n, Count())
                                                           : static_cast<int>(std::ceil(std::sqrt(n)));
    } else {
        int columns;
        if (constraint == Constraint::FixedColumnCount) {
            columns = Count();
        } else if (constraint == Constraint::FixedRowCount) {
            columns = CeilDiv(n, Count());
        } else {
            RectTransform* rt = RectOf(this);
            float width = rt ? rt->rect().width : 0;
            columns = FitCount(width - padding.left - padding.right, cellSize.x, spacing.x);
        }
        cells = constraint == Constraint::FixedRowCount ? Count() : CeilDiv(n, columns);
    }
    float cell = Along(cellSize, axis), gap = Along(spacing, axis);
    // Three cells of 100 with gaps of 10 and padding 20 give 20 + 330 - 10 = 340. The last
    // subtraction removes the gap after the final cell.
    return pad + (cell + gap) * static_cast<float>(cells) - gap;
}

void GridLayoutGroup::SetLayout() {
    RectTransform* rt = RectOf(this);
    if (!rt) return;
    std::vector<RectTransform*> children = LayoutChildren();
    int n = static_cast<int>(children.size());
    if (n == 0) return;
    Rect r = rt->rect();
    int countX, countY;
    if (constraint == Constraint::FixedColumnCount) {
        countX = Count();
        countY = CeilDiv(n, countX);
    } else if (constraint == Constraint::FixedRowCount) {
        countY = Count();
        countX = CeilDiv(n, countY);
    } else {
        countX = FitCount(r.width - padding.left - padding.right, cellSize.x, spacing.x);
        countY = FitCount(r.height - padding.top - padding.bottom, cellSize.y, spacing.y);
    }
    // The corner is read as two bits: odd values start from the right, values of 2 and above from
    // the bottom.
    int cornerX = static_cast<int>(startCorner) % 2, cornerY = static_cast<int>(startCorner) / 2;
    // perMain is how many cells a line holds before the next one starts. actualX and actualY count
    // the cells in use, so the block is aligned by what it shows: 5 children with room for 4
    // columns and 10 rows make a block of 4 by 2. The early return for n == 0 keeps these clamps
    // valid.
    int perMain, actualX, actualY;
    if (startAxis == Axis::Horizontal) {
        perMain = countX;
        actualX = std::clamp(countX, 1, n);
        actualY = std::clamp(countY, 1, CeilDiv(n, perMain));
    } else {
        perMain = countY;
        actualY = std::clamp(countY, 1, n);
        actualX = std::clamp(countX, 1, CeilDiv(n, perMain));
    }
    float requiredX = static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x;
    float requiredY = static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y;
    float startX = StartOffset(0, requiredX), startY = StartOffset(1, requiredY);
    for (int i = 0; i < n; ++i) {
        int x, y;
        if (startAxis == Axis::Horizontal) {
            x = i % perMain;
            y = i / perMain;
        } else {
            x = i / perMain;
            y = i % perMain;
        }
        // Mirrors inside the occupied block, so with 4 columns the first child goes to column 3
        // and an incomplete line still begins at the chosen corner.
        if (cornerX == 1) x = actualX - 1 - x;
        if (cornerY == 1) y = actualY - 1 - y;
        SetChildAlongAxis(children[static_cast<size_t>(i)], 0,
                          startX + (cellSize.x + spacing.x) * static_cast<float>(x), cellSize.x);
        SetChildAlongAxis(children[static_cast<size_t>(i)], 1,
                          startY + (cellSize.y + spacing.y) * static_cast<float>(y), cellSize.y);
    }
}

// Fitters ---------------------------------------------------------------------------------------------

void ContentSizeFitter::SetLayout() {
    RectTransform* rt = RectOf(this);
    if (!rt) return;
    for (int axis = 0; axis < 2; ++axis) {
        FitMode mode = axis == 0 ? horizontalFit : verticalFit;
        if (mode == FitMode::Unconstrained) continue;
        float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                              : LayoutUtility::GetPreferredSize(rt, axis);
        // A rect that already fits is left alone. A write would recompute its position and walk
        // down its children even in frames where nothing changed.
        if (std::fabs(Along(rt->rect().size(), axis) - size) > 1e-4f)
            rt->SetSizeWithCurrentAnchors(
                axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
    }
}

void AspectRatioFitter::SetLayout() {
    RectTransform* rt = RectOf(this);
    if (!rt || aspectMode == AspectMode::None) return;
    float ratio = aspectRatio;
    // Written as a negated comparison so that NaN is caught along with zero and negatives. The
    // field itself isn't changed; 1 stands in for this call.
    if (!(ratio > 0) || !std::isfinite(ratio)) {
        if (!warned_)
            Debug::LogWarning("AspectRatioFitter '" + name() + "': aspectRatio must be positive; using 1");
        warned_ = true;
        ratio = 1;
    }
    Rect r = rt->rect();
    switch (aspectMode) {
        case AspectMode::WidthControlsHeight:
            if (std::fabs(r.height - r.width / ratio) > 1e-4f)
                rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, r.width / ratio);
            break;
        case AspectMode::HeightControlsWidth:
            if (std::fabs(r.width - r.height * ratio) > 1e-4f)
                rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, r.height * ratio);
            break;
        default: {
            Vector2 ps = rt->parentRect().size();
            // A parent without area gives nothing to fit into, so the rect stays as it was.
            if (ps.x <= 0 || ps.y <= 0) return;
            // Both remaining modes pick between matching the parent's height and matching its
            // width. In a 400 by 300 parent with ratio 2, full height would need a width of 600,
            // so `wider` is false: FitInParent takes 400 by 200, while the other mode takes 600 by
            // 300 and covers the parent.
            bool wider = ps.y * ratio < ps.x;
            Vector2 size = (wider == (aspectMode == AspectMode::FitInParent)) ? Vector2{ps.y * ratio, ps.y}
                                                                              : Vector2{ps.x, ps.x / ratio};
            // With anchors at the parent's corners the size is the parent's plus sizeDelta, hence
            // the difference: 400 by 200 in 400 by 300 is (0, -100). The comparisons avoid the
            // setters, which update the children, once things have settled.
            if (!(rt->anchorMin() == Vector2::zero())) rt->SetAnchorMin(Vector2::zero());
            if (!(rt->anchorMax() == Vector2::one())) rt->SetAnchorMax(Vector2::one());
            if (!(rt->sizeDelta() == size - ps)) rt->SetSizeDelta(size - ps);
            if (!(rt->anchoredPosition() == Vector2::zero())) rt->SetAnchoredPosition(Vector2::zero());
            break;
        }
    }
}

// The per-frame pass ----------------------------------------------------------------------------------

namespace {

// Runs one component's layout and turns an exception into a log entry, so a failing component
// doesn't stop the pass for the remaining objects.
template <class F>
void Guarded(Component* c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogError(std::string(what) + " on '" + c->name() + "' failed: " + e.what());
    } catch (...) {
        Debug::LogError(std::string(what) + " on '" + c->name() + "' failed");
    }
}

// Children are fitted before their parent, because the parent's size may be computed from theirs.
// An inactive object ends the walk for its whole subtree.
void FitPass(GameObject* go) {
    if (!go->activeInHierarchy()) return;
    for (Transform* c : go->transform()->children()) FitPass(c->gameObject());
    for (ContentSizeFitter* f : go->GetComponents<ContentSizeFitter>())
        if (f->enabled()) Guarded(f, "ContentSizeFitter", [&] { f->SetLayout(); });
}

// Works from the parent down: a group sizes its children here, and they use that size when their
// turn comes.
void GroupPass(GameObject* go) {
    if (!go->activeInHierarchy()) return;
    // The order within one object matters. It first follows a change of its parent's rect, then
    // the aspect fitter may resize it, and only then does a group divide the final size among the
    // children.
    if (RectTransform* rt = RectOf(go)) rt->ApplyLayout();
    for (AspectRatioFitter* f : go->GetComponents<AspectRatioFitter>())
        if (f->enabled()) Guarded(f, "AspectRatioFitter", [&] { f->SetLayout(); });
    for (LayoutGroup* g : go->GetComponents<LayoutGroup>())
        if (g->enabled()) Guarded(g, "Layout", [&] { g->SetLayout(); });
    for (Transform* c : go->transform()->children()) GroupPass(c->gameObject());
}

}  // namespace

// The root rect comes first because the rects below derive from it. Fitters then settle sizes from
// the leaves up, and groups hand out places from the root down.
void UpdateLayout() {
    for (Canvas* c : Canvas::RootCanvases()) {
        c->UpdateRootRect();
        FitPass(c->gameObject());
        GroupPass(c->gameObject());
    }
}

}  // namespace engine
