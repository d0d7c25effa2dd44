#pragma once
// The root of what outlives the change from the album to the tracing scene: the three albums' letter
// lists, the tracing effect sources and the album choice. It dies when the main menu loads.
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/events.h"

namespace Tessel::Tracing {

/// The album entry chosen last, as plain values (the album's entry objects die with its scene).
struct AlbumChoice {
    int album = -1;        ///< ShapesTable::TableType, -1 before a choice
    int selectedID = -1;   ///< the entry's ID, from 1
    std::vector<int> ids;  ///< the IDs of the chosen album's entries, in order
};

class TracingMultiton : public engine::Component {
  public:
    static inline engine::RunValue<engine::Ref<TracingMultiton>> instance{};
    AlbumChoice choice;

    /// The instance's choice; without one, the run's own (which a new instance takes over).
    static AlbumChoice& Choice();

    /// A second instance destroys its object; the first survives scene loads.
    void Awake() override;
    /// Listens for the main menu's load.
    void Start() override;
    void OnDestroy() override;

  private:
    void OnMainScene();
    engine::EventToken token_ = 0;
};

}  // namespace Tessel::Tracing
