#pragma once
// The more-apps catalogue on the main menu: JsonManager reads the catalogue from its cache in the data
// folder (downloading it on the first run with a connection), fills the panel with one tile per app,
// hands the thumbnails to the rotating promotion icon and fills the cross-promotion lists.
//
// Cache, in MoreAppsDataFolderPath(): "MoreAppData.json" (the catalogue text as downloaded) and each
// picture under its address's last path segment. A picture whose name cannot be a file is shown but not
// cached; a cached catalogue that no longer reads is set aside and downloaded again; a cached picture
// that does not decode is deleted and fetched from its address again.
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "engine/core/run.h"
#include "engine/render/render.h"
#include "engine/time/routine.h"
#include "engine/ui/ui.h"
#include "framework/buttons/animator_button.h"
#include "services/promotion/apps_data.h"

/// One tile of the more-apps panel.
class OtherAppsPromoUIManger : public engine::Component {
  public:
    engine::Ref<engine::RawImage> PromoImage;  ///< set by the scene
    engine::Ref<engine::Button> Button;        ///< taken when it wakes

    void Awake() override;
    /// The button's only action opens `link` (an outside address); a picture replaces the template's.
    void Load(const engine::TexturePtr& picture, const std::string& link);
};

/// The rotating promotion icon behind the parental gate; opens the more-apps panel.
class PromoIconManger : public AnimatorButton {
  public:
    /// The last icon to wake.
    static inline engine::RunValue<engine::Ref<PromoIconManger>> instance{};

    engine::Ref<engine::RawImage> Thumbnail;
    /// The panel's animator, with the bool "show".
    engine::Ref<engine::Animator> MoreAppsPanel;
    /// Shown for a thumbnail that failed to load.
    engine::TexturePtr DefaultIcon;
    /// One per app; null for a failed load.
    std::vector<engine::TexturePtr> textures;
    /// The panel is open (the main menu's back key closes it).
    bool promoOpen = false;
    /// Seconds each thumbnail shows.
    static constexpr float ROTATION_SECONDS = 2.0f;

    void Awake() override { *instance = this; }
    /// The rotation starts again from the first picture.
    void OnEnable() override;

    /// Event "promo_apps_clicked", then as OnExecutionSuccess.
    void ShowPanel();
    /// After the gate: the panel's "show", promoOpen and the more-apps voice line.
    void OnExecutionSuccess() override;
    void HidePanel();
    /// Keeps the pictures and starts the rotation (none without pictures).
    void StartShowingThumbnail(std::vector<engine::TexturePtr> pictures);

    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  private:
    engine::Routine ChangeThumbnailsImages();
};

class JsonManager : public engine::Component {
  public:
    static constexpr const char* JsonFileName = "MoreAppData.json";
    /// The data folder's "MoreAppsData/" (with the separator at its end).
    static std::string MoreAppsDataFolderPath();

    AllAppsData _AllAppsData;
    engine::Ref<PromoIconManger> _PromoIconManger;
    /// The tile template (an object with OtherAppsPromoUIManger) and where tiles go; set by the scene.
    engine::Ref<engine::GameObject> ItemTemplate;
    engine::Ref<engine::Transform> ItemParent;
    /// This run downloads the catalogue.
    bool isFetchingOnline = false;
    engine::Ref<engine::CanvasGroup> canvasGroup;

    /// Adds the canvas group, then InIt.
    void Start() override;
    /// The cached catalogue when there is a good one, else the download.
    void InIt();
    /// Tiles, thumbnails and the cross-promotion lists from `apps`.
    void UseJsonData(const AllAppsData& apps);
    /// Visible and interactive, or hidden and passing taps through.
    void SetButton(bool on);

  private:
    engine::Routine GetJsonData(std::string link, bool online);
    engine::Routine LoadData(std::vector<std::string> panelLinks, std::vector<std::string> iconLinks);
    /// One picture per address, null for a failure, in order.
    engine::Routine LoadTextures(std::vector<std::string> links, std::vector<engine::TexturePtr>* out);
    void ShowPromoItems(const std::vector<engine::TexturePtr>& pictures);
    engine::Routine ShowThumbnailItems(std::vector<engine::TexturePtr> pictures);
    void ActivateIcon();
};
