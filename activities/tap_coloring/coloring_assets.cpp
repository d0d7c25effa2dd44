/*
 * Supplies a tap-to-fill category's pages as textures and keeps their coloured versions as PNG
 * files in the data folder. Loading copies each resource picture, lets PageFile put a saved
 * colouring in its place, then orders the pages by the number in their names. Save and Reset work
 * on one sketch and find its file through SavedPagePath, whose empty result means the page cannot
 * be kept. The list is a member that the next load clears, so the pointer handed out serves one
 * category at a time.
 */
#include "activities/tap_coloring/coloring_assets.h"

#include <charconv>
#include <optional>

#include "activities/coloring/book_util.h"
#include "engine/debug/debug.h"
#include "engine/storage/storage.h"

namespace Coloring {
namespace {

using ActivityColoring::Sketch;
using ColoringActivity::BookUtil;
using ColoringActivity::PageFile;

constexpr const char* kListError = "Error::ColoringAssets::GetTheCurrentCatSpriteList::";

/// A new page-sized texture holding the resource picture's pixels; null when it has another size.
engine::TexturePtr CopyOf(const engine::Texture2D& picture, const std::string& name) {
    if (picture.width() != ColoringAssets::WIDTH || picture.height() != ColoringAssets::HEIGHT)
        return nullptr;
    // A copy is needed because the canvas colours a sketch's texture in place; the resource
    // picture has to stay unpainted for a later Reset.
    auto copy = std::make_shared<engine::Texture2D>(ColoringAssets::WIDTH, ColoringAssets::HEIGHT, name);
    copy->SetPixels32(picture.GetPixels32());
    copy->Apply();
    return copy;
}

std::string Size(const engine::Texture2D& t) {
    return std::to_string(t.width()) + "x" + std::to_string(t.height());
}

/// The number that ends the name after its last "." or "_".
std::optional<int> PageNumber(const std::string& name) {
    // For "Animals_3" the cut is at 7 and the piece is "3". A name with neither mark is taken
    // whole, so "12" is page 12.
    const size_t cut = name.find_last_of("._");
    const std::string_view piece =
        cut == std::string::npos ? std::string_view(name) : std::string_view(name).substr(cut + 1);
    int n = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), n);
    // The number must use up the whole piece: "3b" stops early, so it gives nothing, as does a
    // number too large for int.
    if (piece.empty() || error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
    return n;
}

}  // namespace

std::string ColoringAssets::SavedPagePath(const std::string& category, const std::string& name) {
    if (!BookUtil::IsSafeName(category) || !BookUtil::IsSafeName(name)) {
        engine::Debug::LogError("Error::ColoringAssets::SavedPagePath:: refused page '" + category + "/" +
                                name + "'");
        return {};
    }
    const std::string& data = engine::Paths::PersistentDataPath();
    if (data.empty()) {
        engine::Debug::LogWarning("ColoringAssets: no data folder, pages are not kept");
        return {};
    }
    return data + PATH_CONSTANT + "/" + category + "/" + name + ".png";
}

std::vector<Sketch>* ColoringAssets::GetTheCurrentCatSpriteList(const std::string& categoryName) {
    // Cleared before the name check, so a refused category leaves no pages of the previous one
    // behind.
    _currentSpriteList.clear();
    if (!BookUtil::IsSafeName(categoryName)) {
        engine::Debug::LogError(std::string(kListError) + "refused category '" + categoryName + "'");
        return nullptr;
    }
    const std::string folder = std::string(ORIGINAL_PATH_CONSTANT) + "/" + categoryName;
    for (auto& [path, picture] : engine::Resources::LoadAll<engine::Texture2D>(folder)) {
        const std::string fileName = path.substr(path.find_last_of('/') + 1);
        Sketch sketch(categoryName, fileName.substr(0, fileName.find('.')));
        // The unpainted page must be the page size: the saved one may fall back on it.
        engine::TexturePtr unpainted = CopyOf(*picture, sketch.name);
        if (!unpainted) {
            engine::Debug::LogError(std::string(kListError) + "the page " + folder + "/" + fileName + " is " +
                                    Size(*picture) + ", not 1024x768");
            // One page of the wrong size refuses the whole category; the pages already gathered
            // are dropped so that the member agrees with the null result.
            _currentSpriteList.clear();
            return nullptr;
        }
        sketch.texture =
            PageFile::SavedElse(SavedPagePath(categoryName, fileName), sketch.name,
                                "ColoringAssets::GetTheCurrentCatSpriteList", [&] { return unpainted; });
        _currentSpriteList.push_back(std::move(sketch));
    }
    SortList(_currentSpriteList);
    return &_currentSpriteList;
}

bool ColoringAssets::SortList(std::vector<Sketch>& list) {
    // Slots start empty, and a filled one reveals a number given twice. Three pages numbered 3, 1,
    // 2 go to slots 2, 0, 1; with 1, 2, 4 the 4 exceeds the count of three and sorting stops.
    std::vector<std::optional<Sketch>> sorted(list.size());
    for (const Sketch& sketch : list) {
        const std::optional<int> n = PageNumber(sketch.name);
        std::string why;
        if (!n)
            why = "no page number in '" + sketch.name + "'";
        else if (*n < 1 || *n > static_cast<int>(list.size()))
            why = "page number " + std::to_string(*n) + " of '" + sketch.name + "' is out of 1.." +
                  std::to_string(list.size());
        else if (sorted[static_cast<size_t>(*n - 1)])
            why = "page number " + std::to_string(*n) + " is given twice";
        if (!why.empty()) {
            engine::Debug::LogError("Coloring::ColoringAssets::SortList " + why +
                                    "; the pages keep the loader's order");
            return false;
        }
        // Copied rather than moved, since a later bad name must leave the caller's list whole.
        sorted[static_cast<size_t>(*n - 1)] = sketch;
    }
    // Every number in range and none twice: each slot is filled.
    for (size_t i = 0; i < list.size(); ++i) list[i] = std::move(*sorted[i]);
    return true;
}

PageFile::Written ColoringAssets::Save(const Sketch& sketch) {
    if (!sketch.texture) return PageFile::Written::Failed;
    const std::string fileName = sketch.name.substr(sketch.name.find_last_of('/') + 1);
    const std::string path = SavedPagePath(sketch.category, fileName);
    if (path.empty()) return PageFile::Written::Failed;
    const std::string root = engine::Paths::PersistentDataPath() + PATH_CONSTANT;
    return PageFile::Write({root, root + "/" + sketch.category}, path, sketch.texture->width(),
                           sketch.texture->height(), sketch.texture->GetPixels32(), "ColoringAssets::Save");
}

void ColoringAssets::Reset(Sketch& sketch) {
    const std::string resource =
        std::string(ORIGINAL_PATH_CONSTANT) + "/" + sketch.category + "/" + sketch.name;
    // The fresh copy is made before anything changes, so a missing or wrongly sized picture leaves
    // both the colouring and its saved file as they were.
    engine::TexturePtr picture = engine::Resources::Load<engine::Texture2D>(resource);
    engine::TexturePtr unpainted = picture ? CopyOf(*picture, sketch.name) : nullptr;
    if (!unpainted) {
        engine::Debug::LogError("Error::ColoringAssets::Reset:: no unpainted page " + resource +
                                "; the page keeps its colours");
        return;
    }
    // The sketch gets a new texture object, so whoever still holds the old pointer has to take
    // this one to show the unpainted page.
    sketch.texture = std::move(unpainted);
    const std::string path = SavedPagePath(sketch.category, sketch.name);
    if (!path.empty() && engine::File::Exists(path) && !engine::File::Delete(path))
        engine::Debug::LogError("Error::ColoringAssets::Reset:: cannot delete " + path);
}

}  // namespace Coloring
