#pragma once
// The developers' on-screen ad overlay: the current ad-unit ids and the six counters, drawn through the
// debug GUI only while the preference "app_logevent" exists and the waterfalls are filled.
#include <string>

#include "engine/core/core.h"
#include "engine/core/math.h"
#include "engine/core/run.h"

namespace Assets::NorvAds {

class AdDebugger : public engine::Component {
  public:
    /// GUI pixels; set on the object in the scene.
    engine::Vector2 boxSize;
    engine::Vector2 textSize;
    int fontsize = 0;
    bool isDebuggerInit = true;

    static AdDebugger* Instance() { return (*_instance).Get(); }

    /// The first overlay survives scene loads; a later one destroys its object.
    void Awake() override;
    void OnGUI() override;

    /// The label's eight lines for these values.
    static std::string Text(const std::string& interstitialId, const std::string& bannerId);

  private:
    static inline engine::RunValue<engine::Ref<AdDebugger>> _instance{};
};

}  // namespace Assets::NorvAds
