#pragma once
// One page of the tap-to-fill colouring scene.
#include <string>
#include <utility>

#include "engine/render/render.h"

namespace ActivityColoring {

struct Sketch {
    /// The page's picture name up to its first "." ("Animals_3").
    std::string name;
    std::string category;
    /// The page (1024 x 768 unless a saved file of another size was read), which the canvas colours in
    /// place; null for a sketch not yet loaded.
    engine::TexturePtr texture;

    Sketch() = default;
    Sketch(std::string category_, std::string name_)
        : name(std::move(name_)), category(std::move(category_)) {}
};

}  // namespace ActivityColoring
