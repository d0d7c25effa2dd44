#pragma once
// The more-apps catalogue: the maker's other apps as the content server lists them, the reader of its
// JSON text, and the names of the cache the catalogue and its pictures are kept in.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct StoreLink {
    std::string Google;         ///< the address opened for the app
    std::string Apple, Amazon;  ///< not used
};

struct AppsData {
    std::string Name;           ///< not shown
    std::string ThumbnailLink;  ///< the rotating icon's picture
    std::string ImageLink;      ///< the panel tile's and the cross-promotion prompt's picture
    StoreLink storeLink;        ///< the document's "StoreLink"
    const std::string& GetLink() const { return storeLink.Google; }
};

struct AllAppsData {
    std::vector<AppsData> apps;  ///< the document's "AppsData", in display order
};

/// The catalogue in `text`: an object whose "AppsData" is a list of app objects. Missing or mistyped
/// fields read as empty; an entry that is not an object is skipped. nullopt (with `why`) when the text
/// is not JSON, not an object, or has no "AppsData" list. Pure: no log, no I/O.
std::optional<AllAppsData> ParseAllAppsData(std::string_view text, std::string* why = nullptr);

/// The cache file name of a picture address: the text after its last "/" (query and fragment left
/// out). Empty when that name must not be a file: empty, ".", "..", with a control character or a
/// backslash, or the catalogue's own file name.
std::string PictureCacheName(std::string_view address);

namespace SongsActivity {
class Constants {
  public:
    /// The catalogue's address on the maker's content server.
    static std::string JSON_FILE_LINK();
    /// The float preference "promo_version_key"; 1 when absent.
    static float promo_server_version();
    static constexpr int VIDEO_COUNT = 2;  ///< read nowhere
};
}  // namespace SongsActivity
