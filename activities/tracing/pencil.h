#pragma once
// A colour button of the tracing scene; the selected one colours the strokes.
#include "engine/core/core.h"

namespace Tessel::Tracing {

class Pencil : public engine::Component {
  public:
    engine::Color value = engine::Color::white();

    /// Its button's click selects it through UIEvents.
    void Start() override;
    /// Button click sound, animator flag "RunScale" on.
    void EnableSelection();
    void DisableSelection();
};

}  // namespace Tessel::Tracing
