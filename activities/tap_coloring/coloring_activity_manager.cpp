/*
 * Runs the tap-to-fill colouring of a list of pages. Choosing a page goes through LoadNewImage,
 * which settles the index, has ProcessImageForDrawing read the picture into Colors and OutLine,
 * and then shows it. A tap flood-fills Duplicate using those two buffers and sets _changesMade,
 * which Save checks before writing. With no pages _activeSketch is -1, and taps, Save and Reset do
 * nothing.
 */
#include "activities/tap_coloring/coloring_activity_manager.h"

#include "activities/coloring/color_prefab.h"
#include "activities/coloring/page_views.h"
#include "activities/coloring/texture2d_utilities.h"
#include "activities/tap_coloring/coloring_assets.h"
#include "activities/tap_coloring/coloring_scene_manager.h"
#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/helpers/message_table.h"
#include "framework/popups/dialog_box_creator.h"
#include "framework/singletons/instance.h"

namespace Coloring {

using ActivityColoring::Sketch;
using ColoringActivity::PageFile;

void ColoringActivityManager::Start() {
    _sparkle = GetComponent<ISparkle>();
    _camera = engine::Camera::main();
    _sceneManager = GetComponent<ColoringSceneManager>();
}

// The pointer leads into ColouringImages, so it must not be kept across
// PopulateCurrentTextureList, which refills that vector.
Sketch* ColoringActivityManager::activeSketch() {
    if (_activeSketch < 0 || _activeSketch >= static_cast<int>(ColouringImages.size())) return nullptr;
    return &ColouringImages[static_cast<size_t>(_activeSketch)];
}

// A null list counts as an empty one. Loading the first page to show clears _changesMade, so
// unsaved work on the old page has to go through Save before this call.
void ColoringActivityManager::PopulateCurrentTextureList(const std::vector<Sketch>* list,
                                                         ColoringAssets* assets) {
    ColouringImages.clear();
    if (list) ColouringImages = *list;
    LoadNewImage(0);
    _asset = assets;
}

void ColoringActivityManager::Init() {
    LoadNewImage(0);
}

// A dir of 0 reloads the current page. With five pages, 4 + 1 wraps to 0 and 0 - 1 wraps to 4; an
// index of 7 kept from a longer category also becomes 0.
void ColoringActivityManager::LoadNewImage(int dir) {
    const int count = static_cast<int>(ColouringImages.size());
    if (count == 0) {
        // Nothing to show: the index is kept for a category that has pages.
        _activeSketch = -1;
        Duplicate = nullptr;
        Colors.clear();
        OutLine.clear();
        _changesMade = false;
        DisplayCanvas(true);
        return;
    }
    int index = *ImageIndex + dir;
    if (index >= count) index = 0;
    if (index < 0) index = count - 1;
    // Has to be stored first, because ProcessImageForDrawing takes the page from ImageIndex and
    // not from a parameter.
    ImageIndex = index;
    ProcessImageForDrawing();
    DisplayCanvas(false);
}

void ColoringActivityManager::ProcessImageForDrawing() {
    _activeSketch = *ImageIndex;
    Sketch& sketch = ColouringImages[static_cast<size_t>(_activeSketch)];
    // Save passes on the sketch and not Duplicate, so the painted pixels belong to the saved page
    // only because Duplicate is taken from it here.
    Duplicate = sketch.texture;
    if (Duplicate)
        Texture2dUtilities::ReadPageForDrawing(*Duplicate, Colors, OutLine, true);
    else
        engine::Debug::LogError("Error::ColoringActivityManager::ProcessImageForDrawing:: page " +
                                sketch.name + " has no picture");
    _changesMade = false;
}

void ColoringActivityManager::DisplayCanvas(bool immediate) {
    // Show returns the new value of front_, which has to be handed back on the next call.
    front_ = ColoringActivity::PageViews::Show(Buffer1.Get(), Buffer2.Get(), front_, Duplicate, immediate);
}

void ColoringActivityManager::OnClickCanvas() {
    const engine::Vector3 p = engine::Input::mousePosition();
    OnClickCanvas({p.x, p.y});
}

void ColoringActivityManager::OnClickCanvas(engine::Vector2 screen) {
    if (!activeSketch() || !Duplicate) return;
    const engine::Vector2 pixel = ColoringActivity::PageViews::PixelAt(
        Buffer2.Get(), _camera.Get(), screen, Duplicate->width(), Duplicate->height());
    Texture2dUtilities::DoFloodFill(*Duplicate, Colors, pixel, OutLine, *ColorPrefab::CurrentColor);
    // Set by each tap that gets this far, even if the fill changed no pixel.
    _changesMade = true;
    DisplayCanvas(true);
    if (ISparkle* sparkle = _sparkle.Get()) {
        // Without a camera the screen position itself is used. The z is set to 0 in both cases.
        const engine::Camera* camera = _camera.Get();
        const engine::Vector3 world = camera ? camera->ScreenToWorldPoint({screen.x, screen.y, 0})
                                             : engine::Vector3{screen.x, screen.y, 0};
        sparkle->Show({world.x, world.y, 0});
    }
    if (OtherAudioSources* fx = OtherAudioSources::Instance->Get()) fx->PlayCorrectAnswerSound();
}

void ColoringActivityManager::Save() {
    Sketch* sketch = activeSketch();
    if (!_changesMade || !sketch) return;
    ColoringAssets* assets = _asset.Get();
    if (!assets) return;
    // Only a full disk is reported to the user; other results end here without a dialog.
    if (assets->Save(*sketch) != PageFile::Written::DiskFull) return;
    if (DialogBoxCreator* creator = InstanceOf<DialogBoxCreator>())
        creator->CreateNewDialogBox(
            SAVE_FAILED_TEXT, [](ButtonClickType) {}, DialogBoxType::Info);
    else
        engine::Debug::LogWarning("ColoringActivityManager: no dialog creator for: " +
                                  std::string(SAVE_FAILED_TEXT));
}

void ColoringActivityManager::Reset() {
    Sketch* sketch = activeSketch();
    ColoringAssets* assets = _asset.Get();
    if (!sketch || !assets) return;
    assets->Reset(*sketch);
    // Reads the page again after the reset, so that Colors and OutLine match the restored picture
    // and _changesMade is cleared.
    LoadNewImage(0);
}

bool ColoringActivityManager::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    // The cast picks the overload without parameters, which reads the pointer position itself; the
    // bare name would be ambiguous.
    static const MessageTable<ColoringActivityManager> table{
        {"OnClickCanvas",
         static_cast<void (ColoringActivityManager::*)()>(&ColoringActivityManager::OnClickCanvas)},
    };
    return table.Dispatch(*this, name, arg);
}

}  // namespace Coloring
