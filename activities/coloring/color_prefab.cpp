/*
 * Makes the tapped crayon's picture colour the one that fills use. The pick goes into the static
 * CurrentColor, shared by the crayons, and then to the colouring activity when one is set.
 * SetColor changes only the picture, so a recoloured crayon counts from its next click.
 */
#include "activities/coloring/color_prefab.h"

#include "activities/coloring/activity_coloring.h"
#include "engine/tween/tween.h"
#include "framework/helpers/message_table.h"

void ColorPrefab::OnClicked() {
    _isMoving = true;
    engine::Image* image = PaletteColor.Get();
    // A crayon without a picture picks white, and the activity then gets a null rectangle.
    const engine::Color colour = image ? image->color : engine::Color::white();
    CurrentColor = engine::Color32(colour);
    if (ColoringActivity::ActivityColoring* a = activity.Get())
        a->SetColor(colour, image ? image->rectTransform() : nullptr);
    // A quick second pick restarts the punch from the crayon's own size instead of stacking on it.
    engine::Tweens::Kill(transform(), true);
    engine::Tweens::PunchScale(transform(), {0.1f, 0.1f, 0}, 0.2f, 10, 1.0f);
}

void ColorPrefab::SetColor(engine::Color32 colour) {
    if (engine::Image* image = PaletteColor.Get()) image->color = colour;
}

bool ColorPrefab::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<ColorPrefab> table{
        {"OnClicked", &ColorPrefab::OnClicked},
    };
    return table.Dispatch(*this, name, arg);
}
