#pragma once
// Small helpers the scene builders share: canvases, stretched rects, plain images and labels.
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
/// The scene's orthographic main camera.
engine::Camera* MakeMainCamera(engine::Color background);

}  // namespace content
