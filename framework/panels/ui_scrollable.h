#pragma once
// List and grid builders on a scroll view: one copy of an item template per element of a data
// collection, filled by a caller's function, in the content's layout group; the content is sized to hold
// them along the scroll axis.
#include <any>
#include <functional>
#include <iterator>
#include <vector>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

class UIScrollable : public engine::Component {
  public:
    /// Fills item `index` (a new copy of the template) from the data collection.
    using FillFunction = std::function<void(const std::any& data, int index, engine::GameObject* item)>;

    /// The item template's rectangle (the template stays where it is).
    engine::Ref<engine::RectTransform> _prefab;
    /// The element collection as given to SetData.
    std::any _data;
    FillFunction _functionToApply;
    /// Number of elements.
    int _totalGameobjects = 0;
    /// The created items' rectangles, in index order.
    std::vector<engine::Ref<engine::RectTransform>> _objList;
    /// The scroll view, found or added.
    engine::Ref<engine::ScrollRect> _scrollRect;
    /// The item's step along each axis, canvas units.
    float _elementWidth = 0;
    float _elementHeight = 0;

    UIScrollable& SetPrefab(engine::GameObject* templ);
    /// Keeps the collection and takes its element count (anything with std::size).
    template <class C>
    UIScrollable& SetData(const C& collection) {
        _data = collection;
        _totalGameobjects = static_cast<int>(std::size(collection));
        return *this;
    }
    UIScrollable& SetFunction(FillFunction fill);
    /// Builds the list; false (logged, nothing built) without a template, content or layout group.
    bool Initialize();
    template <class C>
    bool UpdateData(const C& collection) {
        SetData(collection);
        return Initialize();
    }
    /// Calls the fill function again for every first-level child of the content, with its sibling index.
    void Refresh();
    std::vector<engine::Ref<engine::RectTransform>> GetContents() const { return _objList; }
    /// Scrolls so that item `index` comes into view, over at most `maxDuration` seconds.
    void ScrollToIndex(int index, float maxDuration);

    virtual void SetViewPortSize();
    /// Logs the first missing piece; true when all are there.
    virtual bool DoNullChecks();
    virtual void CalculateContentHolder();

  protected:
    engine::ScrollRect* GetScrollRect();
    engine::RectTransform* Content();
};

class UIScrollableGridPuzzle : public UIScrollable {
  public:
    int _numberOfRows = 0;
    int _numberOfColumns = 0;
    /// The content's grid layout, found or added.
    engine::Ref<engine::GridLayoutGroup> gridLayoutgroup;

    void SetViewPortSize() override;
    bool DoNullChecks() override;
    void CalculateContentHolder() override;

  private:
    engine::GridLayoutGroup* Grid();
};
