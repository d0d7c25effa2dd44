#pragma once
// The town's props and their file. One TownClass lives for the rest of the run once the town has been
// visited; its list is read again from the files at every visit.
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "progress/town/town_object.h"

namespace Tessel::Town {

class TownClass : public engine::Component {
  public:
    /// The props in list order.
    std::vector<TownObject> props;
    /// Private data folder + "/townobjects.dat"; empty until Initialize (and without a data folder).
    std::string filename;

    /// The live one; when there is none, a new object "Town" is made whose TownClass registers.
    static TownClass* instance();

    /// A later copy destroys its own object; the first registers and survives scene loads.
    void Awake() override;
    /// Reads the props: the saved list, else the shipped first-run list (a saved file that cannot be
    /// read is moved aside first), and each prop's picture. With neither: logs "Failed to load list" and
    /// the town has no props.
    void Initialize();
    /// Writes the whole list to `filename` (atomically: a failed save keeps the previous file).
    [[nodiscard]] bool Save();
    /// The prop with this id, or null. Ids come from files, so they are looked up, never indexed.
    TownObject* Find(int id);

  private:
    static inline engine::RunValue<engine::Ref<TownClass>> _instance{};
};

}  // namespace Tessel::Town
