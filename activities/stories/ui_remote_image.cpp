/*
 * Loads one picture through FileManager and puts it in the object's raw image. A new path or
 * coming into view can both lead to LoadImage, which does nothing once a texture is held.
 */
#include "activities/stories/ui_remote_image.h"

#include <array>

#include "engine/debug/debug.h"
#include "framework/files/file_manager.h"
#include "framework/helpers/helpers.h"

namespace {
constexpr const char* kLoadCall = "LoadImage";
}

void UIRemoteImage::SetImageURL(const std::string& url) {
    imageUrl = url;
    if (isLoadOnRecieveUrl) LoadImage();
}

void UIRemoteImage::SetUrl(const std::string& url, bool local) {
    isLocal = local;
    SetImageURL(url);
}

engine::RawImage* UIRemoteImage::DynamicImage() {
    if (!rawImage_.Get()) rawImage_ = gameObject()->GetComponent<engine::RawImage>();
    return rawImage_.Get();
}

void UIRemoteImage::OnVisible() {
    if (!isLoadOnVisible) return;
    // Drops a call still waiting, so coming into view again restarts the delay instead of queueing
    // a second load.
    CancelInvoke(kLoadCall);
    Invoke(kLoadCall, kLoadDelay, [this] { LoadImage(); });
}

void UIRemoteImage::OnInvisible() {
    if (imageUrl.empty()) return;
    // Stops the delayed call as well as the download: a panel in view for one second has not
    // reached its 1.5 s yet.
    CancelInvoke(kLoadCall);
    const std::array<std::string, 1> urls{imageUrl};
    FileManager::CancelDownload(urls);
}

void UIRemoteImage::OnDisable() {
    FileManager::RemoveReference(this);
}

void UIRemoteImage::OnInternetStatusChange(bool online) {
    if (online) LoadImage();
}

void UIRemoteImage::LoadImage() {
    if (imageUrl.empty() || downloadedTex) return;
    FileManager* files = FileManager::Instance();
    if (!files) return;
    // The answer may come after this panel is gone or has another path, so the callback checks a
    // Ref and logs its own copy of the path.
    engine::Ref<UIRemoteImage> self(this);
    const std::string path = imageUrl;
    const std::array<std::string, 1> paths{path};
    files->GetLocalImage(
        [self, path](const PictureList& pictures) {
            UIRemoteImage* me = self.Get();
            if (!me) return;
            // A missing picture comes back as an empty entry: that is a failed load, not a picture.
            if (pictures.empty() || !pictures.front()) {
                engine::Debug::LogError("Fail to download : " + path);
                return;
            }
            // Stored before the callback is raised, so a listener can already read the texture.
            me->downloadedTex = pictures.front();
            DelegatesExtensions::SafeInvoke(me->OnPictureLoaded);
            // Counts four bytes a pixel: 15 x 15 gives 900 and warns, 16 x 16 gives 1024 and does
            // not. The picture is used either way.
            if (me->downloadedTex->width() * me->downloadedTex->height() * 4 < 1000)
                engine::Debug::LogWarning("Texture Size too small");
            if (engine::RawImage* raw = me->DynamicImage()) raw->texture = me->downloadedTex;
        },
        [path](EFailureReason) { engine::Debug::LogError("Fail to download : " + path); }, paths);
}
