/*
 * Turns a pointer drag on a panel option into a floating icon that the places' triggers can
 * detect. The start of the drag builds the icon and picks its plane, moves reposition it, and the
 * end destroys it. Completion happens in the place's own trigger; this side reads iscompleted only
 * once the drag is over. The shared isbodytext flag limits the highlight and the spoken name to
 * the first move of a drag.
 */
#include "activities/body_parts/dragbodyparts.h"

#include <vector>

#include "activities/body_parts/bodypart_manager.h"
#include "activities/body_parts/objectrevils.h"
#include "engine/audio/audio.h"
#include "engine/debug/debug.h"
#include "engine/physics/physics.h"

namespace {

void PlayName(Objectrevils* place) {
    if (auto* source = place->GetComponent<engine::AudioSource>()) source->Play();
}

void ShowHighlight(Objectrevils* place, bool on) {
    if (engine::GameObject* highlight = place->Highlight()) highlight->SetActive(on);
}

}  // namespace

// Searches the scene afresh on each call. Several places may share a tag, and all of them are
// returned.
std::vector<Objectrevils*> Dragbodyparts::MatchingPlaces() const {
    std::vector<Objectrevils*> out;
    for (Objectrevils* place : engine::FindObjectsOfType<Objectrevils>())
        if (place->gameObject()->CompareTag(gameObject()->tag())) out.push_back(place);
    return out;
}

void Dragbodyparts::OnPointerDown(engine::PointerEventData& /*e*/) {
    engine::Debug::Log("OnPointerDown");
    for (Objectrevils* place : MatchingPlaces()) PlayName(place);
}

void Dragbodyparts::OnBeginDrag(engine::PointerEventData& e) {
    if (!Parts) {
        if (auto* manager = engine::FindObjectOfType<BodypartManager>()) Parts = manager->gameObject();
    }
    engine::Canvas* canvas = FindInParents<engine::Canvas>(gameObject());
    if (!canvas) return;

    engine::GameObject* icon = engine::CreateUIObject("icon");
    icon->transform()->SetParent(canvas->transform(), false);
    icon->transform()->SetAsLastSibling();
    // The places compare this tag in their trigger callback; without the copy no drop would match.
    icon->SetTag(gameObject()->tag());
    auto* box = icon->AddComponent<engine::BoxCollider2D>();
    box->size = {ICON_COLLIDER, ICON_COLLIDER};
    icon->AddComponent<engine::Rigidbody2D>()->bodyType = engine::RigidbodyType2D::Kinematic;
    auto* image = icon->AddComponent<engine::Image>();
    if (auto* own = GetComponent<engine::Image>()) image->sprite = own->sprite;
    // The icon follows the finger; it must not take the pointer from what lies below it.
    image->raycastTarget = false;
    // Must follow the sprite assignment, as the size is taken from the sprite.
    image->SetNativeSize();
    m_DraggingIcon = icon;

    // Starting plane only; SetDraggedPosition may replace it with the rectangle under the pointer.
    m_DraggingPlane =
        dynamic_cast<engine::RectTransform*>(dragOnSurfaces ? transform() : canvas->transform());
    SetDraggedPosition(e);
}

void Dragbodyparts::OnDrag(engine::PointerEventData& e) {
    // No canvas was found when the drag began: there is nothing to move.
    if (!m_DraggingIcon) return;
    SetDraggedPosition(e);
    // Later moves stop here. OnEndDrag clears the flag, so the next drag lights its places again.
    if (*isbodytext) return;
    *isbodytext = true;
    for (Objectrevils* place : MatchingPlaces()) {
        ShowHighlight(place, true);
        PlayName(place);
    }
}

void Dragbodyparts::OnEndDrag(engine::PointerEventData& /*e*/) {
    engine::GameObject* icon = m_DraggingIcon.Get();
    if (!icon) return;
    engine::Destroy(icon);
    m_DraggingIcon = nullptr;
    if (!*isbodytext) return;
    *isbodytext = false;
    for (Objectrevils* place : MatchingPlaces()) {
        ShowHighlight(place, false);
        // Started on the place, because the option hidden at the routine's end can be this very
        // object.
        if (place->iscompleted) place->StartCoroutine(place->disableOptionPrefabs(), "disableOptionPrefabs");
    }
}

void Dragbodyparts::SetDraggedPosition(const engine::PointerEventData& e) {
    engine::GameObject* icon = m_DraggingIcon.Get();
    if (!icon) return;
    // Over nothing, the last plane is kept and the icon goes on moving in it.
    if (engine::GameObject* over = e.pointerEnter.Get(); dragOnSurfaces && over) {
        if (auto* rect = dynamic_cast<engine::RectTransform*>(over->transform())) m_DraggingPlane = rect;
    }
    engine::RectTransform* plane = m_DraggingPlane.Get();
    engine::Vector3 world;
    // If the pointer cannot be projected onto the plane, the icon keeps its last position and
    // rotation.
    if (plane &&
        engine::ScreenPointToWorldPointInRectangle(plane, e.position, e.pressEventCamera.Get(), world)) {
        icon->transform()->SetPosition(world);
        icon->transform()->SetRotation(plane->rotation());
    }
}
