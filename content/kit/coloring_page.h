#pragma once
// What both colouring scenes show around their pages: the page with its two cross-fading views, the
// arrows and restore, the crayon tray with the marker behind the picked crayon, the snapshot of a saved
// page and the sparkle of a filled area.
#include <memory>
#include <string>
#include <vector>

#include "content/kit/kit.h"
#include "engine/anim/anim.h"

class ColorPrefab;
class SparkleEffect;

namespace content::kit {

/// Layout of a colouring page, canvas units of the 1280 x 720 reference; the pages are 4:3.
inline constexpr engine::Vector2 kPageCentre{0, 45};
inline constexpr engine::Vector2 kPageSize{760, 570};
/// The crayon tray's middle.
inline constexpr float kTrayY = -305;

/// A round picture button "`name`" whose click sends `method` to `target` (empty: left to code).
engine::Button* AddPictureButton(engine::GameObject* parent, const std::string& name,
                                 const std::string& picture, const RectDef& rect, engine::GameObject* target,
                                 const std::string& method);

struct PageViews {
    engine::RawImage* buffer1 = nullptr;  ///< in front at the start
    engine::RawImage* buffer2 = nullptr;
};
/// The page's frame and the page "Page" with its two views "Buffer1" and "Buffer2" (each with a
/// UIPanel); a tap anywhere on the page sends `method` to `target`.
PageViews AddPageViews(engine::GameObject* screen, engine::GameObject* target, const std::string& method);
/// The arrows "Previous" and "Next" beside the page and "Restore" at the top right, sending "Previous",
/// "Next" and "Reset" to `target`.
void AddPageControls(engine::GameObject* screen, engine::GameObject* target);
/// The snapshot "Snapshot" over the page (see SnapshotController), flying towards `to`.
engine::RawImage* AddSnapshot(engine::GameObject* screen, engine::Vector2 to);

struct Crayon {
    const char* name;
    engine::Color color;
};
/// The crayons, left to right. No black: a black fill would turn into outline once the page is saved
/// and opened again.
const std::vector<Crayon>& Crayons();

struct CrayonTray {
    engine::GameObject* tray = nullptr;
    /// The marker behind the crayons, at the first crayon.
    engine::RectTransform* highlight = nullptr;
    /// One per crayon, in order ("Crayon_Red", ...); their clicks pick them ("OnClicked").
    std::vector<ColorPrefab*> crayons;
};
/// The tray "CrayonTray" centred at `y` (canvas units) under `parent`.
CrayonTray AddCrayonTray(engine::Transform* parent, float y);

/// A clip of `length` seconds taking the object's canvas group alpha from `from` to `to`.
std::shared_ptr<engine::AnimationClip> AlphaClip(const std::string& name, float length, bool loop, float from,
                                                 float to);
/// The snapshot of a saved page: on the trigger "snapshot" the picture shows at `from` (canvas units),
/// shrinks, flies towards `to` and fades out, then idles hidden.
std::shared_ptr<engine::AnimatorController> SnapshotController(engine::Vector2 from, engine::Vector2 to);

/// A SparkleEffect on `go` with its two bursts: under a new root "Sparkles" for a scene drawn in the
/// world, or last under `canvas` for one drawn on a canvas, which must then be drawn through the main
/// camera, since the sparkle goes to the world point of a tap.
SparkleEffect* AddSparkle(engine::GameObject* go, engine::Transform* canvas = nullptr);

}  // namespace content::kit
