// The more-apps catalogue reader and the cache names of its picture addresses on arbitrary bytes: a
// catalogue or a refusal with a reason, and a cache name that never leaves the cache folder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "services/promotion/apps_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    auto apps = ParseAllAppsData(text, &why);
    if (!apps && why.empty()) __builtin_trap();
    const auto checkName = [](std::string_view address) {
        const std::string name = PictureCacheName(address);
        if (name.find('/') != std::string::npos || name == "." || name == ".." || name == "MoreAppData.json")
            __builtin_trap();
    };
    checkName(text);
    if (apps)
        for (const AppsData& app : apps->apps) {
            checkName(app.ImageLink);
            checkName(app.ThumbnailLink);
        }
    return 0;
}
