/*
 * Passes each call on to the matching kit function, packing the plain arguments into the kit's
 * option structs and returning the kit's pointer unchanged. It keeps no state, and every option
 * not named in a call stays at the kit's default.
 */
#include "content/scenes/ui_builders.h"

#include "content/kit/kit.h"

namespace content {

engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder) {
    return kit::MakeCanvas({.name = name, .sortingOrder = sortingOrder});
}

engine::RectTransform* Stretch(engine::GameObject* go) {
    return kit::Place(go, kit::kFill);
}

engine::RectTransform* Place(engine::GameObject* go, engine::Vector2 anchor, engine::Vector2 position,
                             engine::Vector2 size) {
    return kit::Place(go, {.anchor = anchor, .size = size, .position = position});
}

engine::Image* AddImage(engine::GameObject* go, engine::Color color) {
    return kit::AddPicture(go, {.color = color});
}

engine::Text* AddLabel(engine::GameObject* parent, const std::string& text, int fontSize,
                       engine::Color color) {
    return kit::AddLabel(parent, {.text = text, .fontSize = fontSize, .color = color});
}

}  // namespace content
