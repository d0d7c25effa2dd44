/*
 * Takes a piece through three states: idle, held and returning. A press leads to Grab, which
 * records the source and the pointer offset; Update then moves the piece each frame until a
 * release calls Drop. The base Drop asks for the return, which Update carries out through
 * MoveBackToSource. Start has to run before the first return, since it records sourceParent.
 */
#include "framework/helpers/drag.h"

#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "framework/helpers/log_to_gui.h"

void Drag::Start() {
    sourceParent = transform()->parent();
    sourcePosition = transform()->position();
    sourceScale = transform()->localScale();
    dragable = transform();
    if (!viewingCamera) viewingCamera = engine::Camera::main();
}

// A collider piece hears both the UI pointer notice and the collider notice of one press: only the first
// takes it, or the second would record the drag parent's placement as the source.
void Drag::OnPointerDown(engine::PointerEventData&) {
    if (!grabbed && CanDrag()) Grab();
}

void Drag::OnPointerUp(engine::PointerEventData&) {
    if (grabbed) Drop();
}

void Drag::OnMouseDown() {
    if (!grabbed && CanDrag()) Grab();
}

void Drag::OnMouseUp() {
    if (grabbed) Drop();
}

bool Drag::CanDrag() {
    return true;
}

engine::Vector2 Drag::PointerPoint() {
    const engine::Vector3 mouse = engine::Input::mousePosition();
    if (isScreenSpaceOverlay) return {mouse.x, mouse.y};
    engine::Camera* cam = viewingCamera.Get();
    if (!cam) {
        engine::Debug::LogError("Error::Drag::PointerPoint:: no camera");
        return {transform()->position().x, transform()->position().y};
    }
    const engine::Vector3 world = cam->ScreenToWorldPoint(mouse);
    return {world.x, world.y};
}

void Drag::Grab() {
    engine::Transform* t = transform();
    // Read before the reparenting below, which can change the local scale. sourceParent is not
    // renewed here, so the return leads to the parent recorded in Start.
    sourcePosition = t->position();
    sourceScale = t->localScale();
    // Without a drag parent the piece stays where it is rather than leaving its canvas for the root.
    if (engine::Transform* p = dragParent.Get()) t->SetParent(p, true);
    if (!viewingCamera) viewingCamera = engine::Camera::main();
    const engine::Vector2 p = PointerPoint();
    // Keeps the piece from jumping to the pointer: with the piece at x 3 and the pointer at 3.5
    // the offset is 0.5, so a pointer at 5 puts the piece at 4.5.
    offset = {p.x - t->position().x, p.y - t->position().y};
    grabbed = true;
    backToSource = false;
}

void Drag::Drop() {
    grabbed = false;
    backToSource = true;
}

void Drag::Update() {
    if (grabbed) {
        const engine::Vector2 p = PointerPoint();
        transform()->SetPosition({p.x - offset.x, p.y - offset.y, 0});
        ExecuteWhileDragging();
    }
    // Not an else: a drop made inside ExecuteWhileDragging is answered in the same frame.
    if (backToSource) MoveBackToSource();
}

void Drag::ExecuteWhileDragging() {
    if (IsNearTarget()) TargetReached();
}

bool Drag::IsNearTarget() {
    engine::Transform* to = target.Get();
    if (!to) return false;
    // Update holds the piece at z 0, so a target's depth counts too. The comparison is strict, so
    // the default range of 0 never matches.
    return (transform()->position() - to->position()).magnitude() < range;
}

void Drag::TargetReached() {}

void Drag::MoveBackToSource() {
    engine::Transform* t = transform();
    t->SetPosition(sourcePosition);
    if ((t->position() - sourcePosition).magnitude() > 0.01f) return;
    t->SetParent(sourceParent.Get(), true);
    // Set after SetParent, which may alter the local scale to keep the world placement.
    t->SetLocalScale(sourceScale);
    backToSource = false;
}

void Drag::Reset() {
    LogToGUI::Log("Reset");
    grabbed = false;
    backToSource = false;
}
