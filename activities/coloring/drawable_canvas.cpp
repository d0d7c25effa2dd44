/*
 * Holds a private copy of a page, floods areas of it with the picked crayon colour and shows the
 * result on two views. Reset builds the state that fills need: the texture, its pixel array, the
 * outline mask and the names of the book and page. FillColor changes that state in place, and both
 * end in UpdateCanvas, which passes the texture to PageViews.
 */
#include "activities/coloring/drawable_canvas.h"

#include "activities/coloring/color_prefab.h"
#include "activities/coloring/page_views.h"
#include "activities/coloring/texture2d_utilities.h"
#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/helpers/log_to_gui.h"
#include "framework/helpers/message_table.h"

namespace ColoringActivity {

void DrawableCanvas::Awake() {
    _camera = engine::Camera::main();
    _sparkle = GetComponentInParent<ISparkle>();
}

void DrawableCanvas::Reset(engine::TexturePtr texture) {
    Reset(std::move(texture), std::string(), std::string());
}

void DrawableCanvas::Reset(engine::TexturePtr texture, const std::string& book, const std::string& page) {
    // Checked before a member changes, so after a null picture the texture, mask, names and dirty
    // flag still belong together.
    if (!texture) {
        engine::Debug::LogError("Error::DrawableCanvas::Reset:: no page picture; the canvas keeps its page");
        return;
    }
    engine::Debug::Log("DrawableCanvas::Reset " + texture->name + " " + std::to_string(texture->width()) +
                       "x" + std::to_string(texture->height()));
    // The canvas paints its own copy: the unpainted picture is shared by the resources cache.
    auto copy = std::make_shared<engine::Texture2D>(texture->width(), texture->height(), texture->name);
    copy->SetPixels32(texture->GetPixels32());
    copy->Apply();
    _activeTexture = std::move(copy);
    // The pixels and the mask must be rebuilt with the texture: a fill works on all three, and
    // leftovers from the former page would bring its outlines and size.
    Texture2dUtilities::ReadPageForDrawing(*_activeTexture, _colors, _outline, false);
    book_ = book;
    page_ = page;
    // False lets the new page fade in; a fill passes true so that the paint shows at once.
    UpdateCanvas(false);
    _changesMade = false;
}

void DrawableCanvas::UpdateCanvas(bool immediate) {
    // The returned view number is kept and passed in next time, so PageViews knows which view is
    // in front.
    front_ = PageViews::Show(buffer1.Get(), buffer2.Get(), front_, _activeTexture, immediate);
}

void DrawableCanvas::FillColor() {
    const engine::Vector3 p = engine::Input::mousePosition();
    FillColor({p.x, p.y});
}

void DrawableCanvas::FillColor(engine::Vector2 screen) {
    LogToGUI::Log("Fill color");
    if (!_activeTexture) return;
    // buffer2 serves for the mapping whichever view is in front, since both cover the same
    // rectangle.
    const engine::Vector2 pixel = PageViews::PixelAt(buffer2.Get(), _camera.Get(), screen,
                                                     _activeTexture->width(), _activeTexture->height());
    // The colour is read from ColorPrefab at the moment of the tap, so SetColor on the canvas has
    // no effect on it.
    Texture2dUtilities::DoFloodFill(*_activeTexture, _colors, pixel, _outline, *ColorPrefab::CurrentColor);
    _changesMade = true;
    UpdateCanvas(true);
    if (OtherAudioSources* fx = OtherAudioSources::Instance->Get()) fx->PlayCorrectAnswerSound();
}

bool DrawableCanvas::IsBlack(engine::Color32 c) {
    return Texture2dUtilities::IsBlack(c);
}

bool DrawableCanvas::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    // The cast selects the FillColor overload that takes no arguments.
    static const MessageTable<DrawableCanvas> table{
        {"FillColor", static_cast<void (DrawableCanvas::*)()>(&DrawableCanvas::FillColor)},
    };
    return table.Dispatch(*this, name, arg);
}

}  // namespace ColoringActivity
