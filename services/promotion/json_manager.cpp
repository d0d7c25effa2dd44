/*
 * Loads the catalogue, from its cached file if there is one and else from the server, and turns it
 * into panel tiles, a rotating icon and the launcher's cross-promotion lists. The work runs
 * through coroutines: GetJsonData parses the text, UseJsonData fills the lists, and LoadData
 * fetches the tile pictures, builds the tiles, then fetches the icon pictures and passes them to
 * PromoIconManger. Pictures belong to apps by index, so a failed picture keeps its place as a
 * null. isFetchingOnline remembers the source for the last step.
 */
#include "services/promotion/json_manager.h"

#include <memory>
#include <span>
#include <string>
#include <utility>

#include "engine/debug/debug.h"
#include "engine/net/net.h"
#include "engine/storage/storage.h"
#include "framework/audio/talker.h"
#include "framework/helpers/message_table.h"
#include "framework/startup/app_constants.h"
#include "framework/startup/startup.h"
#include "services/analytics/analytics_script.h"
#include "services/promotion/market_url_helper.h"

namespace {

std::string FileAddress(const std::string& path) {
    return "file://" + path;
}

std::string RequestError(const engine::WebRequest& r) {
    return r.error().empty() ? std::string("no answer") : r.error();
}

}  // namespace

// [SECTION] OtherAppsPromoUIManger

void OtherAppsPromoUIManger::Awake() {
    Button = GetComponent<engine::Button>();
}

void OtherAppsPromoUIManger::Load(const engine::TexturePtr& picture, const std::string& link) {
    // A tile made under a hidden panel is loaded before it wakes.
    if (!Button) Button = GetComponent<engine::Button>();
    if (engine::Button* b = Button.Get()) {
        // Listeners add up, so without this a tile loaded twice would open its old link as well.
        b->onClick.RemoveAllListeners();
        // The link is captured by copy, because the tap comes long after the caller's string may
        // be gone.
        b->onClick.AddListener([link] { MarketURLHelper::OpenOutsideUrl(link, "OtherAppsPromoUIManger"); });
    }
    // Without a picture the tile keeps the texture it has, and its link still works.
    if (picture)
        if (engine::RawImage* image = PromoImage.Get()) image->texture = picture;
}

// [SECTION] PromoIconManger

void PromoIconManger::OnEnable() {
    // Resumes with pictures handed over earlier. When there are none yet, StartShowingThumbnail
    // starts the rotation on their arrival.
    if (!textures.empty()) StartCoroutine(ChangeThumbnailsImages(), "ChangeThumbnailsImages");
}

void PromoIconManger::ShowPanel() {
    norv::analytics::AnalyticsScript::LogEvent("external_events", "selected",
                                               norv::analytics::AnalyticsConst::PROMO_APPS_CLICKED);
    OnExecutionSuccess();
}

void PromoIconManger::OnExecutionSuccess() {
    if (engine::Animator* panel = MoreAppsPanel.Get()) panel->SetBool("show", true);
    promoOpen = true;
    if (Talker* talker = Talker::Instance->Get()) talker->PlayMoreAppsAudio();
}

void PromoIconManger::HidePanel() {
    if (engine::Animator* panel = MoreAppsPanel.Get()) panel->SetBool("show", false);
    promoOpen = false;
}

void PromoIconManger::StartShowingThumbnail(std::vector<engine::TexturePtr> pictures) {
    textures = std::move(pictures);
    // Stopped first, so two rotations never write the thumbnail in turn. On an inactive object
    // nothing starts here; OnEnable does it later from the stored pictures.
    StopCoroutine("ChangeThumbnailsImages");
    if (!textures.empty() && gameObject()->activeInHierarchy())
        StartCoroutine(ChangeThumbnailsImages(), "ChangeThumbnailsImages");
}

// With three pictures the index goes 0, 1, 2 and back to 0. A null picture shows DefaultIcon for
// its turn, so the rhythm stays the same.
engine::Routine PromoIconManger::ChangeThumbnailsImages() {
    for (size_t index = 0; !textures.empty();) {
        if (index >= textures.size()) index = 0;
        if (engine::RawImage* image = Thumbnail.Get())
            image->texture = textures[index] ? textures[index] : DefaultIcon;
        co_await engine::Seconds{ROTATION_SECONDS};
        index = (index + 1) % textures.size();
    }
}

bool PromoIconManger::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<PromoIconManger> table{
        {"ShowPanel", &PromoIconManger::ShowPanel},
        {"HidePanel", &PromoIconManger::HidePanel},
    };
    return table.Dispatch(*this, name, arg) || AnimatorButton::HandleMessage(name, arg);
}

// [SECTION] JsonManager

std::string JsonManager::MoreAppsDataFolderPath() {
    // The closing slash is part of the result; callers append a file name directly.
    return engine::Paths::PersistentDataPath() + "/MoreAppsData/";
}

void JsonManager::Start() {
    // Added before the load begins, because SetButton does nothing without this group.
    canvasGroup = gameObject()->AddComponent<engine::CanvasGroup>();
    InIt();
}

void JsonManager::InIt() {
    const std::string cached = MoreAppsDataFolderPath() + JsonFileName;
    // The cached file wins even when online, so no download happens while it exists and can be
    // read.
    if (engine::File::Exists(cached)) {
        isFetchingOnline = false;
        StartCoroutine(GetJsonData(FileAddress(cached), false), "GetJsonData");
    } else if (!engine::Net::IsReachable()) {
        // Known to be offline: the download could only fail; a later run tries again.
        engine::Debug::Log("JsonManager: no connection; the catalogue is not downloaded this run");
    } else {
        isFetchingOnline = true;
        StartCoroutine(GetJsonData(SongsActivity::Constants::JSON_FILE_LINK(), true), "GetJsonData");
    }
}

engine::Routine JsonManager::GetJsonData(std::string link, bool online) {
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(link);
    request->SendWebRequest();
    engine::Until done{[r = request.get()] { return r->isDone(); }};
    co_await done;
    // A failed request ends the load for the cached file too; only a text that arrives but does
    // not parse leads to the fallback below.
    if (request->result() != engine::WebResult::Success) {
        engine::Debug::LogWarning("Link :" + link + ", Error " + RequestError(*request));
        co_return;
    }
    const std::string text = request->downloadHandler().text();
    std::string why;
    std::optional<AllAppsData> apps = ParseAllAppsData(text, &why);
    if (!apps) {
        if (online) {
            engine::Debug::LogWarning("Link :" + link + ", Error the catalogue does not read (" + why + ")");
            co_return;
        }
        // A cache that no longer reads would hide the catalogue for good: set it aside and download.
        const std::string cached = MoreAppsDataFolderPath() + JsonFileName;
        std::string aside;
        engine::Debug::LogWarning("Error::JsonManager::GetJsonData:: the cached catalogue does not read (" +
                                  why + "); downloading it again");
        // The download goes on only once the unreadable file is out of the way.
        if (!engine::File::SetAside(cached, aside)) co_return;
        isFetchingOnline = true;
        // This second run has `online` set, so a text that does not parse ends there and the
        // fallback cannot repeat itself.
        StartCoroutine(GetJsonData(SongsActivity::Constants::JSON_FILE_LINK(), true), "GetJsonData");
        co_return;
    }
    // Used before it is written, so a failed write costs only the cache. The write below is
    // reached only by text that parsed.
    UseJsonData(*apps);
    if (!online) co_return;
    const std::string folder = MoreAppsDataFolderPath();
    if (!engine::Directory::CreateDirectory(folder) ||
        !engine::File::WriteAllText(folder + JsonFileName, text))
        engine::Debug::LogError("Error::JsonManager:: could not cache the catalogue " + text);
}

void JsonManager::UseJsonData(const AllAppsData& apps) {
    _AllAppsData = apps;
    MainSceneLauncher* launcher = MainSceneLauncher::instance();
    // Both lists are cleared and refilled in one pass, so an index means the same app in each;
    // CrossPromotion draws a single index for the two.
    launcher->thumbURL.clear();
    launcher->promoURL.clear();
    std::vector<std::string> panel, icon;
    for (const AppsData& app : apps.apps) {
        panel.push_back(app.ImageLink);
        launcher->thumbURL.push_back(app.ImageLink);
        icon.push_back(app.ThumbnailLink);
        launcher->promoURL.push_back(app.storeLink.Google);
    }
    // A load still running for an earlier catalogue is stopped, so it cannot add its tiles after
    // the new one begins.
    StopCoroutine("LoadData");
    StartCoroutine(LoadData(std::move(panel), std::move(icon)), "LoadData");
}

engine::Routine JsonManager::LoadData(std::vector<std::string> panelLinks,
                                      std::vector<std::string> iconLinks) {
    std::vector<engine::TexturePtr> panel, icons;
    // Tiles are built as soon as their own pictures are done, without waiting for the icon's. The
    // vector lives in this coroutine's frame, so the pointer stays valid across the wait.
    co_await LoadTextures(std::move(panelLinks), &panel);
    ShowPromoItems(panel);
    co_await LoadTextures(std::move(iconLinks), &icons);
    // Started, not awaited: it waits until the icon is active, and the steps below must not be
    // held up by that.
    StartCoroutine(ShowThumbnailItems(std::move(icons)), "ShowThumbnailItems");
    if (PromoIconManger* promo = _PromoIconManger.Get())
        if (promo->transform()->childCount() > 0)
            promo->transform()->GetChild(0)->gameObject()->SetActive(true);
    SetButton(true);
    // Skipped when the catalogue came from the cache, so only a download moves the promo version.
    if (isFetchingOnline) AppConstants::SetPromoVersion(SongsActivity::Constants::promo_server_version());
}

// Appends one entry for each link, in order, null when no picture could be had. The links are
// fetched one after another, so a slow one delays those behind it.
engine::Routine JsonManager::LoadTextures(std::vector<std::string> links,
                                          std::vector<engine::TexturePtr>* out) {
    const std::string folder = MoreAppsDataFolderPath();
    for (const std::string& link : links) {
        const std::string name = PictureCacheName(link);
        // An unusable name leaves the path empty, which turns off both reading and writing the
        // cache for this picture; it is still downloaded.
        const std::string cached = name.empty() ? std::string() : folder + name;
        bool fromCache = !cached.empty() && engine::File::Exists(cached);
        engine::TexturePtr picture;
        // At most two tries: the cache, then the address when the cached picture does not decode.
        for (int attempt = 0; attempt < 2 && !picture; ++attempt) {
            if (link.empty() && !fromCache) break;
            const std::string address = fromCache ? FileAddress(cached) : link;
            // A cached picture wakes the icon before it is read, a downloaded one only after it
            // has decoded.
            if (fromCache) ActivateIcon();
            std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(address);
            request->SendWebRequest();
            engine::Until done{[r = request.get()] { return r->isDone(); }};
            co_await done;
            // Ends the tries at once, even for a cached file; the second try is kept for bytes
            // that arrived but did not decode.
            if (request->result() != engine::WebResult::Success) {
                engine::Debug::LogWarning("Link :" + address + ", Error " + RequestError(*request));
                break;
            }
            // A reference into the request, so it must be used before this pass ends and releases
            // the request.
            const std::vector<uint8_t>& bytes = request->downloadHandler().data();
            picture = engine::DecodeImage(bytes, name);
            if (!picture) {
                engine::Debug::LogWarning("Link :" + address + ", Error the picture does not decode");
                if (!fromCache) break;
                // Deleted so that the download can take its place and a later run does not meet
                // the same bad file.
                engine::File::Delete(cached);
                fromCache = false;
                continue;
            }
            // Reached only after decoding, so bytes that are no picture are not cached. A failed
            // write is logged and the picture is used all the same.
            if (!fromCache && !cached.empty()) {
                if (!engine::Directory::CreateDirectory(folder) ||
                    !engine::File::WriteAllBytes(cached, std::span<const uint8_t>(bytes)))
                    engine::Debug::LogError("Error::JsonManager:: could not cache the picture " + cached);
            }
            ActivateIcon();
        }
        out->push_back(std::move(picture));
    }
}

void JsonManager::ShowPromoItems(const std::vector<engine::TexturePtr>& pictures) {
    engine::GameObject* tile = ItemTemplate.Get();
    engine::Transform* parent = ItemParent.Get();
    if (!tile || !parent) {
        engine::Debug::LogWarning("Error::JsonManager::ShowPromoItems:: no tile template or parent");
        return;
    }
    // Runs over the apps, not the pictures, so an app whose picture failed still gets a tile.
    // Names count from one: index 0 becomes "App1".
    for (size_t i = 0; i < _AllAppsData.apps.size(); ++i) {
        engine::GameObject* copy = engine::Instantiate(tile, parent);
        copy->SetName("App" + std::to_string(i + 1));
        copy->SetActive(true);
        if (auto* item = copy->GetComponent<OtherAppsPromoUIManger>())
            item->Load(i < pictures.size() ? pictures[i] : nullptr, _AllAppsData.apps[i].storeLink.Google);
    }
}

engine::Routine JsonManager::ShowThumbnailItems(std::vector<engine::TexturePtr> pictures) {
    PromoIconManger* promo = _PromoIconManger.Get();
    if (!promo) co_return;
    // Captures the Ref instead of the pointer, since the icon may be destroyed during the wait; it
    // is looked up again afterwards for the same reason.
    engine::Until active{[ref = _PromoIconManger] {
        PromoIconManger* p = ref.Get();
        return p && p->gameObject()->activeInHierarchy();
    }};
    co_await active;
    if (PromoIconManger* p = _PromoIconManger.Get()) p->StartShowingThumbnail(std::move(pictures));
}

void JsonManager::ActivateIcon() {
    if (PromoIconManger* promo = _PromoIconManger.Get()) promo->gameObject()->SetActive(true);
}

void JsonManager::SetButton(bool on) {
    engine::CanvasGroup* group = canvasGroup.Get();
    if (!group) return;
    // The settings change together: with alpha 0 alone the group would be invisible but still take
    // taps.
    group->alpha = on ? 1.0f : 0.0f;
    group->interactable = on;
    group->blocksRaycasts = on;
}
