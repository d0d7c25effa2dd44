#pragma once
// A panel that shows a picture by resource path in the raw image of its object: loaded 1.5 s after the
// panel comes into view (when isLoadOnVisible), or as soon as it gets its path (when isLoadOnRecieveUrl).
#include <functional>
#include <string>

#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "framework/panels/ui_panel.h"

class UIRemoteImage : public UIPanel {
  public:
    /// Seconds in view before the picture loads.
    static constexpr float kLoadDelay = 1.5f;

    std::string imageUrl;
    bool isLoadOnRecieveUrl = false;
    bool isLoadOnVisible = true;
    /// Raised once the picture is in.
    std::function<void()> OnPictureLoaded;
    bool isLocal = false;
    /// Empty until loaded; the first picture stays.
    engine::TexturePtr downloadedTex;

    const std::string& ImageURL() const { return imageUrl; }
    /// Stores the path and loads at once when isLoadOnRecieveUrl.
    void SetImageURL(const std::string& url);
    void SetUrl(const std::string& url, bool local);
    /// Nothing with no path or a picture already held; otherwise the load through the download cache.
    void LoadImage();
    /// The raw image of this object, looked up at first use and kept.
    engine::RawImage* DynamicImage();
    void OnVisible() override;
    void OnInvisible() override;
    void OnDisable() override;
    /// Loads when online (nothing calls it).
    void OnInternetStatusChange(bool online);

  private:
    engine::Ref<engine::RawImage> rawImage_;
};
