#pragma once
// One bar of the progress report: a label, a value text and a fill that animates from empty towards
// `valueFloat` (a slider's value, or the width of a filled rectangle).
#include <string>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

class ProgressTimeEntity : public engine::Component {
  public:
    engine::Ref<engine::Text> labelText, valueText;
    /// The target fill, 0 to 1.
    float valueFloat = 0;
    engine::Ref<engine::Slider> slider;                ///< optional
    engine::Ref<engine::RectTransform> barForeground;  ///< the filled rectangle, without a slider
    engine::Ref<engine::RectTransform> bgrect;         ///< not used
    engine::Vector2 fgrect;                            ///< current width and height of the fill
    engine::Ref<engine::Image> icon, colorBar;
    /// Resource path of a sprite for colorBar; may be empty.
    std::string colorPath;
    /// Full width times valueFloat: where the fill stops.
    float fmax = 0;
    float bmax = 0, ftotal = 0, btotal = 0;  ///< not used
    bool animate = false;
    static constexpr float SPEED = 1.0f;  ///< not read

    /// Empties the bar and starts it filling: the fill rectangle's width at this call is its full width.
    void SetUI();
    /// Empties the bar again and starts it filling (a tab switch).
    void ResetUI();
    /// Moves the fill towards its target by min(frame time, 1) of what is left.
    void Update() override;

  private:
    void SetFillWidth(float width);
};
