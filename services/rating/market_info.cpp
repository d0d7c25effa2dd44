/*
 * Names the app stores and builds and opens the store page address of a package.
 */
#include "services/rating/market_info.h"

#include "engine/platform/platform.h"

std::string MarketInfo::Name(Store store) {
    switch (store) {
        case Store::Google:
            return "Google";
        case Store::Amazon:
            return "Amazon";
        case Store::IOS:
            return "IOS";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "Google";
}

std::string MarketInfo::StorePageUrl(const std::string& packageId) {
    return "market://details?id=" + packageId;
}

bool MarketInfo::OpenStorePage(const std::string& packageId) {
    return engine::Application::OpenURL(StorePageUrl(packageId));
}
