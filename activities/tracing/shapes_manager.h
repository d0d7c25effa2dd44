#pragma once
// One album's list of letter templates, kept across the change from the album to the tracing scene.
#include <string>
#include <vector>

#include "engine/core/core.h"

namespace Tessel::Tracing {

class ShapesManager : public engine::Component {
  public:
    struct Shape {
        bool showContents = true;  ///< not used
        /// The letter's template path ("Tracing/lower_a"), built on first use.
        std::string gamePrefab;
    };

    /// The object name of the chosen album's manager; empty until an album entry is bound.
    static inline engine::RunValue<std::string> shapeManagerReference{};

    std::vector<Shape> shapes;
    std::string shapeLabel = "Shape";
    std::string shapePrefix, sceneName;  ///< not used
    int lastSelectedGroup = 0;

    void Start() override { lastSelectedGroup = 0; }
};

}  // namespace Tessel::Tracing
