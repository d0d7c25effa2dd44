#pragma once
// The tap-to-fill colouring scene's screens: the category buttons, and the activity screen with the page,
// the crayons and their marker, next, previous and restore. The navigation button goes home from the
// categories and back to them (saving a changed page) from a page. Leaving by home saves nothing.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "engine/ui/ui.h"

class ColorPrefab;
class ColoringCat;

namespace Coloring {

class ColoringActivityManager;
class ColoringAssets;

class ColoringSceneManager : public engine::Component {
  public:
    /// Follow speed of the crayon marker, per second.
    static constexpr float PENCIL_SPEED = 10.0f;

    // Scene values.
    engine::Ref<engine::GameObject> activityScreen;
    engine::Ref<engine::GameObject> categoryScreen;
    /// The crayon marker; it moves along x to the picked crayon.
    engine::Ref<engine::RectTransform> pencil_bg;
    /// Picked on entry.
    engine::Ref<ColorPrefab> activeColor;
    /// Shows the page flying off (its animator's trigger "snapshot").
    engine::Ref<engine::RawImage> snapshotImage;

    /// The marker's target, canvas units.
    engine::Vector2 pencil_target{};
    bool move_pencil_bg = false;

    /// Finds the scene's parts, then Enter.
    void Start() override;
    /// Moves the crayon marker.
    void Update() override;
    /// The scene is ready: the changer fades in, the navigation button goes home, the category buttons
    /// answer and the first crayon is picked.
    virtual void Enter();

    // Controls.
    /// Opens a category's pages on the activity screen at the kept page index.
    void OnClickingCategory(const std::string& assetBundleName);
    void Next();
    void Previous();
    void Reset();
    /// A crayon was picked: the marker's target is its x.
    void ChangeActiveColor(engine::RectTransform* rect);
    /// The navigation button on a page: saves it and shows the categories.
    void OnBackButtonPressed();
    /// A page went to the gallery at `path`: the snapshot shows it and the media scanner hears of it.
    /// Nothing calls it.
    void SaveComplete(const std::string& path);

    /// "OnClickingCategory" with the category's name, "Next", "Previous", "Reset", "OnBackButtonPressed".
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

    const std::vector<engine::Ref<ColoringCat>>& allCategories() const { return _allCategories; }

  private:
    engine::Ref<ColoringActivityManager> _coloringActivityManager;
    engine::Ref<ColoringAssets> _asset;
    std::vector<engine::Ref<ColoringCat>> _allCategories;
    engine::Ref<engine::Animator> _snapshotAnim;
};

}  // namespace Coloring
