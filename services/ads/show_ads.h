#pragma once
// A per-scene banner switch: shows the banner when its scene starts, hides it on request.
#include "engine/core/core.h"
#include "engine/core/run.h"

namespace Assets::NorvAds {

class ShowAds : public engine::Component {
  public:
    /// The last switch to wake; cleared whenever that switch is destroyed.
    static inline engine::RunValue<engine::Ref<ShowAds>> instance{};
    /// The banner was asked for by this switch and not hidden since.
    bool adshown = false;

    void Awake() override;
    /// Show().
    void Start() override;
    /// Hides first when this switch showed the banner before, then asks for it again.
    virtual void Show();
    virtual void Hide();
    /// Clears `instance`; hides the banner only when destroyed while its scene stays loaded.
    void OnDestroy() override;
};

}  // namespace Assets::NorvAds
