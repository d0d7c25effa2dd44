/*
 * Fills a scroll view with copies of an item template, as a single line or as a grid. The caller
 * sets the template, the fill function, the data and the item count, then calls Initialize, which
 * checks the parts, clears old items, measures one item, sizes the content and creates the items
 * in that order. Refresh runs the fill function again on existing items, and ScrollToIndex glides
 * to one of them. The grid class defines its own checking, measuring and sizing steps, which work
 * in rows and columns.
 */
#include "framework/panels/ui_scrollable.h"

#include <algorithm>
#include <cmath>

#include "engine/debug/debug.h"
#include "engine/tween/tween.h"
#include "framework/helpers/component_extensions.h"
#include "framework/helpers/helpers.h"

using namespace engine;

namespace {

HorizontalOrVerticalLayoutGroup* LineLayout(RectTransform* content) {
    return content ? content->gameObject()->GetComponent<HorizontalOrVerticalLayoutGroup>() : nullptr;
}

}  // namespace

ScrollRect* UIScrollable::GetScrollRect() {
    if (!_scrollRect) _scrollRect = gameObject()->GetOrAddComponent<ScrollRect>();
    return _scrollRect.Get();
}

RectTransform* UIScrollable::Content() {
    return GetScrollRect()->content.Get();
}

// A null template, or one without a RectTransform, leaves _prefab empty; DoNullChecks reports that
// later.
UIScrollable& UIScrollable::SetPrefab(GameObject* templ) {
    _prefab = templ ? dynamic_cast<RectTransform*>(templ->transform()) : nullptr;
    return *this;
}

UIScrollable& UIScrollable::SetFunction(FillFunction fill) {
    _functionToApply = std::move(fill);
    return *this;
}

// The measuring and sizing steps use the template, the content and its layout without testing
// them, so this has to succeed first.
bool UIScrollable::DoNullChecks() {
    if (!_prefab) {
        Debug::LogError("Error::UIScrollable::DoNullChecks:: no item template");
        return false;
    }
    RectTransform* content = Content();
    if (!content) {
        Debug::LogError("Error::UIScrollable::DoNullChecks:: the scroll view has no content");
        return false;
    }
    if (!LineLayout(content)) {
        Debug::LogError(
            "Error::UIScrollable::DoNullChecks:: the content has no horizontal or vertical layout");
        return false;
    }
    // The list sizes the content itself.
    if (auto* fitter = content->gameObject()->GetComponent<ContentSizeFitter>()) Destroy(fitter);
    return true;
}

// An element is one item plus the gap after it: a 100 by 80 item with spacing 10 counts as 110 by
// 90.
void UIScrollable::CalculateContentHolder() {
    float spacing = LineLayout(Content())->spacing;
    Vector2 size = _prefab->rect().size();
    _elementWidth = size.x + spacing;
    _elementHeight = size.y + spacing;
}

void UIScrollable::SetViewPortSize() {
    ScrollRect* scroll = GetScrollRect();
    RectTransform* content = Content();
    Rect view = scroll->viewRect()->rect();
    // Anchors are set before sizes because SetSizeWithCurrentAnchors works from the anchors in
    // force. Along the scroll direction the content holds every element, so 20 elements of height
    // 90 need 1800; across it, the content takes the viewport's size.
    if (scroll->vertical) {
        ComponentExtensions::SetAnchor(content, AnchorPresets::HorStretchTop);
        content->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, view.width);
        content->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, _elementHeight * _totalGameobjects);
    } else {
        ComponentExtensions::SetAnchor(content, AnchorPresets::VertStretchLeft);
        content->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal,
                                           _elementWidth * _totalGameobjects);
        content->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, view.height);
    }
    if (auto* layout = content->gameObject()->GetComponent<LayoutGroup>())
        layout->childAlignment = TextAnchor::MiddleCenter;
}

bool UIScrollable::Initialize() {
    // Building without the pieces would dereference them: log (in DoNullChecks) and build nothing.
    if (!DoNullChecks()) return false;
    RectTransform* content = Content();
    ComponentExtensions::DestroyChildren(content);
    _objList.clear();
    // Stops movement left over from the previous list, which would carry the new one away from its
    // starting place.
    GetScrollRect()->StopMovement();
    CalculateContentHolder();
    SetViewPortSize();
    for (int i = 0; i < _totalGameobjects; ++i) {
        GameObject* item = ComponentExtensions::AddChild(content, _prefab->gameObject(), false);
        // A failed copy ends the loop; the items made so far stay.
        if (!item) break;
        // The fill function runs before the item is named and listed, so a name it sets is
        // overwritten by the index, and it cannot yet find the item in _objList.
        DelegatesExtensions::SafeInvoke(_functionToApply, _data, i, item);
        item->SetName(std::to_string(i));
        _objList.emplace_back(dynamic_cast<RectTransform*>(item->transform()));
    }
    return true;
}

// No items are created or removed here. The sibling index serves as the item index, so reordering
// the children changes which data each one shows.
void UIScrollable::Refresh() {
    RectTransform* content = Content();
    if (!content) return;
    for (GameObject* child : ComponentExtensions::GetFirstLevelChildren(content->gameObject())) {
        // Items of an earlier list can still be children while they await destruction; they must
        // not be filled again.
        if (child->IsPendingDestroy()) continue;
        DelegatesExtensions::SafeInvoke(_functionToApply, _data, child->transform()->GetSiblingIndex(),
                                        child);
    }
}

void UIScrollable::ScrollToIndex(int index, float maxDuration) {
    ScrollRect* scroll = GetScrollRect();
    // With a single item the division below would be 0 / 0, and there is nowhere to scroll anyway.
    if (_totalGameobjects <= 1 || index < 0 || index >= _totalGameobjects) return;
    // The first item maps to 0 and the last to 1: index 3 of 11 gives 0.3, which a vertical list
    // turns into 0.7.
    float target = static_cast<float>(index) / static_cast<float>(_totalGameobjects - 1);
    Ref<ScrollRect> ref(scroll);
    bool vertical = scroll->vertical;
    // A vertical list starts at the top, where the normalised position is 1.
    if (vertical) target = 1.0f - target;
    float from = vertical ? scroll->verticalNormalizedPosition() : scroll->horizontalNormalizedPosition();
    // Time grows with distance: from 1 to 0.7 with a maximum of 0.5 takes 0.15 seconds. The cap
    // matters when the view is dragged past an end and the distance exceeds 1.
    float duration = std::min(maxDuration, std::abs(target - from) * maxDuration);
    // Both functions look the scroll view up on each call, so if it is destroyed during the glide
    // they read 0 and write nothing.
    Tweens::To(
        [ref, vertical] {
            ScrollRect* s = ref.Get();
            return s ? (vertical ? s->verticalNormalizedPosition() : s->horizontalNormalizedPosition())
                     : 0.0f;
        },
        [ref, vertical](float v) {
            if (ScrollRect* s = ref.Get()) {
                if (vertical)
                    s->SetVerticalNormalizedPosition(v);
                else
                    s->SetHorizontalNormalizedPosition(v);
            }
        },
        target, duration);
}

// [SECTION] Grid -------------------------------------------------------------------------------------------

GridLayoutGroup* UIScrollableGridPuzzle::Grid() {
    // Adds a grid layout when the content has none, so the result is null only without content.
    if (!gridLayoutgroup) {
        if (RectTransform* content = Content())
            gridLayoutgroup = content->gameObject()->GetOrAddComponent<GridLayoutGroup>();
    }
    return gridLayoutgroup.Get();
}

bool UIScrollableGridPuzzle::DoNullChecks() {
    if (!_prefab) {
        Debug::LogError("Error::UIScrollableGridPuzzle::DoNullChecks:: no item template");
        return false;
    }
    RectTransform* content = Content();
    if (!content) {
        Debug::LogError("Error::UIScrollableGridPuzzle::DoNullChecks:: the scroll view has no content");
        return false;
    }
    // Asks for the component directly, since Grid() would add a missing one and the error could
    // never be reported.
    if (!content->gameObject()->GetComponent<GridLayoutGroup>()) {
        Debug::LogError("Error::UIScrollableGridPuzzle::DoNullChecks:: the content has no grid layout");
        return false;
    }
    if (auto* fitter = content->gameObject()->GetComponent<ContentSizeFitter>()) Destroy(fitter);
    return true;
}

void UIScrollableGridPuzzle::CalculateContentHolder() {
    GridLayoutGroup* grid = Grid();
    // Cell size comes from the grid layout, not from the template as in the single-line list.
    _elementWidth = grid->cellSize.x + grid->spacing.x;
    _elementHeight = grid->cellSize.y + grid->spacing.y;
    Vector2 size = Content()->rect().size();
    // Counts whole steps, each a cell plus its spacing: a length of 500 with a step of 120 fits 4.
    // A step of zero or less gives 0 instead of a division by zero.
    auto fit = [](float length, float step) {
        return step > 0 ? static_cast<int>(std::floor(length / step)) : 0;
    };
    if (GetScrollRect()->vertical) {
        _numberOfRows = fit(size.y, _elementHeight);
        // A fixed count in the layout overrides the measured one, but only across the scroll
        // direction.
        _numberOfColumns = grid->constraint == GridLayoutGroup::Constraint::FixedColumnCount
                               ? grid->constraintCount
                               : fit(size.x, _elementWidth);
    } else {
        _numberOfColumns = fit(size.x, _elementWidth);
        _numberOfRows = grid->constraint == GridLayoutGroup::Constraint::FixedRowCount
                            ? grid->constraintCount
                            : fit(size.y, _elementHeight);
    }
    // A content narrower than one cell (or a bad constraint) still lays out one line.
    _numberOfRows = std::max(1, _numberOfRows);
    // SetViewPortSize divides by these counts, so they must be at least 1 before it runs.
    _numberOfColumns = std::max(1, _numberOfColumns);
}

void UIScrollableGridPuzzle::SetViewPortSize() {
    GridLayoutGroup* grid = Grid();
    RectTransform* content = Content();
    // Division rounded up, so a part-filled last line gets its space: 10 items at 4 across need 13
    // / 4 = 3 lines, and no items need 0.
    auto lines = [this](int across) { return (_totalGameobjects + across - 1) / across; };
    if (GetScrollRect()->vertical) {
        ComponentExtensions::SetAnchor(content, AnchorPresets::HorStretchTop);
        content->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical,
                                           _elementHeight * lines(_numberOfColumns));
        // Filling row by row matches the line count above: 10 items in 4 columns lie as 4, 4 and
        // 2.
        grid->startAxis = GridLayoutGroup::Axis::Horizontal;
    } else {
        ComponentExtensions::SetAnchor(content, AnchorPresets::VertStretchLeft);
        content->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal,
                                           _elementWidth * lines(_numberOfRows));
        // Sideways scrolling fills column by column instead: 10 items in 3 rows take 12 / 3 = 4
        // columns, the last holding one item.
        grid->startAxis = GridLayoutGroup::Axis::Vertical;
    }
}
