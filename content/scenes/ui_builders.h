#pragma once
// The launch scene's shorthands for its scene changer, on the kit (content/kit/kit.h), which every other
// builder uses. They go once the scene changer is built by a builder of its own.
#include <string>

#include "engine/ui/ui.h"

namespace content {

/// A root overlay canvas scaled to a 1280 x 720 reference.
engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder);
/// A rect that fills its parent.
engine::RectTransform* Stretch(engine::GameObject* go);
/// A rect of `size` anchored at `anchor` (normalised) of the parent, offset by `position`.
engine::RectTransform* Place(engine::GameObject* go, engine::Vector2 anchor, engine::Vector2 position,
                             engine::Vector2 size);
engine::Image* AddImage(engine::GameObject* go, engine::Color color);
engine::Text* AddLabel(engine::GameObject* parent, const std::string& text, int fontSize,
                       engine::Color color);

}  // namespace content
