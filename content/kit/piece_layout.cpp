/*
 * Parses a picture's piece layout from JSON, all or nothing: the first fault sets the error and
 * returns no boxes.
 */
#include "content/kit/piece_layout.h"

#include <nlohmann/json.hpp>

namespace content::kit {

std::vector<PieceBox> ParseLayout(const std::string& text, int& width, int& height, std::string& error) {
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    // Accepts only JSON integers, so 12.0 and "12" are refused, and leaves `out` untouched on
    // failure. Malformed text fails here too, as it is no object.
    auto whole = [](const nlohmann::json& j, const char* key, int& out) {
        if (!j.is_object() || !j.contains(key) || !j[key].is_number_integer()) return false;
        out = j[key].get<int>();
        return true;
    };
    // The width may already be written when a later check fails, so callers should go by the empty
    // result.
    if (!whole(doc, "width", width) || !whole(doc, "height", height) || width <= 0 || height <= 0) {
        error = "no picture size";
        return {};
    }
    if (!doc.contains("pieces") || !doc["pieces"].is_array() || doc["pieces"].empty()) {
        error = "no pieces";
        return {};
    }
    std::vector<PieceBox> boxes;
    for (const nlohmann::json& p : doc["pieces"]) {
        PieceBox box;
        // Only width and height must be positive; x and y may be zero, as for a piece in the top
        // left corner.
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !whole(p, "x", box.x) ||
            !whole(p, "y", box.y) || !whole(p, "width", box.width) || !whole(p, "height", box.height) ||
            box.width <= 0 || box.height <= 0) {
            error = "a piece without a name and a box";
            return {};
        }
        box.name = p["name"].get<std::string>();
        boxes.push_back(std::move(box));
    }
    return boxes;
}

}  // namespace content::kit
