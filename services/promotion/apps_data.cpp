/*
 * Turns the catalogue's text into app records, and picture addresses into cache file names.
 * ParseAllAppsData rejects a wrong outer shape through its fail helper and reads each text through
 * Field, so one bad value costs only itself. PictureCacheName answers with an empty string for a
 * name it refuses, which a caller must take as "do not cache".
 */
#include "services/promotion/apps_data.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/storage/storage.h"
#include "services/build_settings.h"

namespace {

using nlohmann::json;

std::string Field(const json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::optional<AllAppsData> ParseAllAppsData(std::string_view text, std::string* why) {
    const auto fail = [why](const char* reason) -> std::optional<AllAppsData> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // With exceptions off, a syntax error yields a discarded value, which has to be tested before
    // doc is used.
    const json doc = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return fail("not JSON");
    if (!doc.is_object()) return fail("not a JSON object");
    auto list = doc.find("AppsData");
    if (list == doc.end() || !list->is_array()) return fail("no \"AppsData\" list");
    AllAppsData out;
    for (const json& entry : *list) {
        if (!entry.is_object()) continue;
        AppsData app;
        app.Name = Field(entry, "Name");
        app.ThumbnailLink = Field(entry, "ThumbnailLink");
        app.ImageLink = Field(entry, "ImageLink");
        // An app without this object stays in the list with empty links.
        if (auto s = entry.find("StoreLink"); s != entry.end() && s->is_object()) {
            app.storeLink.Google = Field(*s, "Google");
            app.storeLink.Apple = Field(*s, "Apple");
            app.storeLink.Amazon = Field(*s, "Amazon");
        }
        out.apps.push_back(std::move(app));
    }
    return out;
}

std::string PictureCacheName(std::string_view address) {
    // Cut before the last slash is sought, because a query may hold slashes too: "a/pic.png?u=x/y"
    // gives "pic.png", not "y".
    if (const size_t cut = address.find_first_of("?#"); cut != std::string_view::npos)
        address = address.substr(0, cut);
    const size_t slash = address.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? address : address.substr(slash + 1);
    if (name.empty() || name == "." || name == ".." || name == "MoreAppData.json") return {};
    // Read as unsigned, so bytes above 0x7F, as in UTF-8 letters, do not turn negative and fail
    // the control character test.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '\\') return {};
    return std::string(name);
}

namespace SongsActivity {

std::string Constants::JSON_FILE_LINK() {
    return std::string(TESSEL_SONGS_CDN_PREFIX) + "moreapps.json";
}

float Constants::promo_server_version() {
    return engine::PlayerPrefs::GetFloat("promo_version_key", 1.0f);
}

}  // namespace SongsActivity
