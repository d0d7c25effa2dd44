#pragma once
// Small operations on scene objects, UI rectangles, texts and images. Each takes raw pointers that live
// for the call only; a missing object is logged and the call does nothing (or returns none).
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/text.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

/// Anchor presets of SetAnchor, with the names and numbers scenes use.
enum class AnchorPresets {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    BottomLeft = 6,
    BottonCenter = 7,
    BottomRight = 8,
    BottomStretch = 9,
    VertStretchLeft = 10,
    VertStretchRight = 11,
    VertStretchCenter = 12,
    HorStretchTop = 13,
    HorStretchMiddle = 14,
    HorStretchBottom = 15,
    StretchAll = 16,
};

namespace ComponentExtensions {

/// Sets the object (or the component's object) active; none is logged.
void Activate(engine::GameObject* obj);
void Activate(engine::Component* obj);
/// Sets the object (or the component's object) inactive; none is logged.
void Deactivate(engine::GameObject* obj);
void Deactivate(engine::Component* obj);

/// Assigns `value` to the text element when it exists and its text differs.
void SetText(engine::Text* text, std::string_view value);
inline void SetText(engine::Text* text, const char* value) {
    SetText(text, value ? std::string_view(value) : std::string_view());
}
inline void SetText(engine::Text* text, const std::string& value) {
    SetText(text, std::string_view(value));
}
/// None: the empty text.
inline void SetText(engine::Text* text, std::nullptr_t) {
    SetText(text, std::string_view());
}
/// Numbers and bools in their invariant text form ("5", "0.5", "True").
template <class V>
requires std::is_arithmetic_v<V>
void SetText(engine::Text* text, V value) {
    SetText(text, std::string_view(engine::ToString(value)));
}
/// Assigns the sprite when the image exists.
void SetImage(engine::Image* image, engine::SpritePtr sprite);

/// Only letters, digits (any script) and '_' are kept, in order.
std::string RemoveSpaceAndSymbol(std::string_view value);

/// A copy of `templ`. When both exist it goes under `parent` (world placement kept when asked), then
/// takes local position 0, no rotation, scale 1, the parent's layer, and is active. Null without a
/// template.
engine::GameObject* AddChild(engine::Transform* parent, const engine::GameObject* templ,
                             bool worldPositionStays = false);
/// Destroys every direct child (at the end of the frame).
void DestroyChildren(engine::Transform* parent);
/// The direct children in sibling order; empty for none.
std::vector<engine::GameObject*> GetFirstLevelChildren(const engine::GameObject* obj);
/// Depth first: each child followed at once by all its descendants. Excludes `obj` itself.
std::vector<engine::GameObject*> GetAllChildren(const engine::GameObject* obj);
/// Sets the local y; local x and z stay.
void LocalChangeY(engine::Transform* t, float y);

/// anchoredPosition = (offsetX, offsetY), then the anchors of `preset`. BottomStretch and values outside
/// the enumeration leave the anchors as they are.
void SetAnchor(engine::RectTransform* rect, AnchorPresets preset, float offsetX = 0, float offsetY = 0);

/// A sprite over the whole texture, pivot at the centre, named as the texture; null (logged) without one.
engine::SpritePtr GetSprite(const engine::TexturePtr& texture);

/// Moves `child` the least distance (in x and y) that brings its rectangle inside `parent`'s rectangle,
/// along each axis where it sticks out. Aligns the left (bottom) edges when it sticks out on both sides.
/// Works in `parent`'s space, so the child may sit anywhere below it, scaled or not.
void PutChildInsideParent(engine::RectTransform* child, engine::RectTransform* parent);

}  // namespace ComponentExtensions
