#pragma once
// The layout picgen writes beside a picture cut into pieces ("<picture>/pieces.json"): the picture's size
// and each piece's box in it, in recipe order.
#include <string>
#include <vector>

namespace content::kit {

struct PieceBox {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;  ///< pixels, from the picture's top left
};

/// The piece boxes of a layout text; empty (with `error` set) when it is not one.
std::vector<PieceBox> ParseLayout(const std::string& text, int& width, int& height, std::string& error);

}  // namespace content::kit
