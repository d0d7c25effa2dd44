/*
 * Converts the main camera's screen corners to world points and scales or places objects by them.
 * The static readers go through instance() and UpdateVars, so each read follows a changed camera
 * or screen size, at the price of a camera lookup and log lines. The UpdateSize overloads all end
 * in the one taking a frame size. APlace4me does not use that component: it reads the corners
 * itself, once, in Start.
 */
#include "framework/ambient/world_2d.h"

#include <algorithm>
#include <string>

#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "framework/singletons/instance.h"

namespace Utils {

namespace {

std::string Text(engine::Vector3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

_2D_World* Refreshed() {
    _2D_World* world = _2D_World::instance();
    world->UpdateVars();
    return world;
}

}  // namespace

_2D_World* _2D_World::instance() {
    // A component about to be destroyed is passed over, so callers do not get one that is on its
    // way out.
    if (_2D_World* world = (*_instance).Get(); world && !world->IsPendingDestroy()) return world;
    return engine::GameObject::Create("_2D_World")->AddComponent<_2D_World>();
}

engine::Vector3 _2D_World::lowerLeft() {
    return Refreshed()->_lower_left;
}

engine::Vector3 _2D_World::upperRight() {
    return Refreshed()->_upper_right;
}

engine::Vector3 _2D_World::screen() {
    return Refreshed()->_screen;
}

void _2D_World::Awake() {
    // A duplicate must return here, or its object would be kept across scene loads too.
    if (!ClaimInstance(_instance, this, OnDuplicate::RemoveComponent)) return;
    engine::DontDestroyOnLoad(gameObject());
}

void _2D_World::UpdateVars() {
    engine::Debug::Log("_2D_World::Updating variables.1");
    _cam = engine::Camera::main();
    engine::Camera* cam = _cam.Get();
    if (!cam) {
        engine::Debug::LogError("Error::_2D_World::UpdateVars:: no main camera; the rectangle is kept");
        return;
    }
    engine::Debug::Log("_2D_World::Updating variables.2");
    // Both corners use the same depth, so their difference is the visible size at that depth; a
    // perspective camera sees more further away.
    _lower_left = cam->ScreenToWorldPoint({0, 0, 1});
    _upper_right = cam->ScreenToWorldPoint(
        {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()), 1});
    _screen = _upper_right - _lower_left;
    engine::Debug::Log("_2D_World::Lower left: " + Text(_lower_left) +
                       ", Upper right: " + Text(_upper_right));
}

void _2D_World::UpdateSize(engine::Rect frame, engine::SpriteRenderer* image) {
    if (!image) return;
    const engine::Rect b = image->bounds();
    UpdateSize(engine::Vector2{frame.width, frame.height}, image->transform(),
               engine::Vector2{b.width, b.height});
}

void _2D_World::UpdateSize(engine::Rect frame, engine::Transform* image, engine::Vector2 image_size) {
    UpdateSize(engine::Vector2{frame.width, frame.height}, image, image_size);
}

void _2D_World::UpdateSize(engine::Vector2 frame_size, engine::Transform* image, engine::Vector2 image_size) {
    const engine::Vector3 s = screen();
    if (!image) return;
    // A zero size would write an infinite or undefined scale.
    if (image_size.x <= 0 || image_size.y <= 0) {
        engine::Debug::LogError("Error::_2D_World::UpdateSize:: " + image->name() +
                                " has no size; its scale is kept");
        return;
    }
    // The smaller ratio wins, so neither side overflows. A frame of 0.5 x 0.5 in a 20 x 10 world
    // allows 10 x 5; an image of 5 x 2 gives min(2, 2.5) = 2 and becomes 10 x 4.
    const float factor = std::min(frame_size.x * s.x / image_size.x, frame_size.y * s.y / image_size.y);
    image->SetLocalScale(image->localScale() * factor);
}

void APlace4me::Start() {
    // The camera is shared by all placers and looked up only while the Ref is empty.
    if (!*_cam) *_cam = engine::Camera::main();
    engine::Camera* cam = (*_cam).Get();
    if (!cam) {
        engine::Debug::LogError("Error::APlace4me::Start:: no main camera; " + name() + " stays");
        return;
    }
    lower_left = cam->ScreenToWorldPoint({0, 0, 0});
    upper_right = cam->ScreenToWorldPoint(
        {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()), 0});
    // Scaled per axis: corners (-10, -5) and (10, 5) with expectation (0.5, 0.25) give (0, -2.5).
    // The z is dropped below, so the object ends at depth 0.
    const engine::Vector3 p = lower_left + engine::Vector3::Scale(expectation, upper_right - lower_left);
    transform()->SetPosition({p.x, p.y, 0});
}

void APlace4me::OnDestroy() {
    *_cam = nullptr;
}

}  // namespace Utils
