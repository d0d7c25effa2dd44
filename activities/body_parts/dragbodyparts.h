#pragma once
// An option of the body-part panel. A press says the part's name; a drag floats a copy of its picture
// (the icon, with a collider the places' triggers see) over the canvas, shows the places of its tag
// lit up, and at its end drops the icon and lets a completed place take the option out of the panel.
#include "engine/core/core.h"
#include "engine/core/run.h"
#include "engine/ui/ui.h"

class Dragbodyparts : public engine::Component,
                      public engine::IPointerDownHandler,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler {
  public:
    /// Side of the icon's box collider, canvas units.
    static constexpr float ICON_COLLIDER = 100;

    /// The icon moves on the rectangle under the pointer, else on the option's own.
    bool dragOnSurfaces = true;
    /// The floating copy while dragging.
    engine::Ref<engine::GameObject> m_DraggingIcon;
    /// The rectangle the copy moves in.
    engine::Ref<engine::RectTransform> m_DraggingPlane;
    /// The manager's object, found on use.
    engine::Ref<engine::GameObject> Parts;
    /// A drag is under way (one at a time).
    static inline engine::RunValue<bool> isbodytext{false};

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

    /// The T on `go` or on its nearest ancestor that has one; null for a null `go`.
    template <class T>
    static T* FindInParents(engine::GameObject* go) {
        for (engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }

  private:
    void SetDraggedPosition(const engine::PointerEventData& e);
    /// The places whose tag is this option's.
    std::vector<class Objectrevils*> MatchingPlaces() const;
};
