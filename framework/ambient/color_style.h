#pragma once
// A pair of tints that belong together: the light one for a background, the dark one for what lies on it.
#include "engine/core/math.h"

struct ColorStyle {
    engine::Color lighter = engine::Color::white();
    engine::Color darker = engine::Color::white();
};
