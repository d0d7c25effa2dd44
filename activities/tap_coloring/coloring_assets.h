#pragma once
// The pages of a tap-to-fill category: the unpainted pictures among the resources
// ("coloring/<category>/<category>_<n>") and the saved colourings in the private data folder
// ("<data>/coloring/<category>/<page>.png").
#include <string>
#include <vector>

#include "activities/coloring/page_file.h"
#include "activities/tap_coloring/sketch.h"
#include "engine/core/core.h"

namespace Coloring {

class ColoringAssets : public engine::Component {
  public:
    static constexpr const char* PATH_CONSTANT = "/coloring";
    static constexpr const char* ORIGINAL_PATH_CONSTANT = "coloring";
    /// Not used.
    static constexpr const char* EXTRACT_STATUS_FILE_NAME = "extract.status";
    static constexpr int WIDTH = 1024;
    static constexpr int HEIGHT = 768;

    /// The last category's pages; reused between categories.
    std::vector<ActivityColoring::Sketch> _currentSpriteList;

    /// The pages of `categoryName` in page order, each the saved colouring when it reads, else a copy of
    /// the unpainted picture. Null (logged) when the category cannot be read: it then shows no page.
    std::vector<ActivityColoring::Sketch>* GetTheCurrentCatSpriteList(const std::string& categoryName);
    /// Writes the sketch's page as PNG, creating the folders; the old file stays on any failure.
    ColoringActivity::PageFile::Written Save(const ActivityColoring::Sketch& sketch);
    /// Gives the sketch a fresh copy of its unpainted picture and deletes its saved file.
    void Reset(ActivityColoring::Sketch& sketch);

    /// Puts the pages in the order of the number that ends each name ("_3" is page 3). False, logged
    /// "Coloring::ColoringAssets::SortList", with the list left as it was, when a name ends in no number,
    /// a number is out of 1 .. page count, or two pages share one.
    static bool SortList(std::vector<ActivityColoring::Sketch>& list);
    /// "<data>/coloring/<category>/<name>.png"; empty (logged) for a name that may not be a file name or
    /// without a data folder.
    static std::string SavedPagePath(const std::string& category, const std::string& name);
};

}  // namespace Coloring
