#pragma once
// A hold gate: while pressed, its ring fills at `speed` per second; once full the gate hides and its
// callback runs. A release before that empties the ring.
#include <functional>
#include <string_view>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

class PromoParental : public engine::Component {
  public:
    /// The ring (its fill amount, 0..1).
    engine::Ref<engine::Image> timer;
    /// Fill per second; set by the scene.
    float speed = 0.5f;
    /// The gate's object, shown by Show.
    engine::Ref<engine::GameObject> thing;
    std::function<void()> callback;
    bool pressed = false;

    /// Empty ring, gate hidden.
    void OnEnable() override;
    void Show(std::function<void()> onPassed);
    void Press() { pressed = true; }
    void Release();
    /// The fill is tested before it grows: success comes on the frame after it reaches 0.99.
    void Update() override;

    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  private:
    void SetFill(float amount);
    float Fill() const;
};
