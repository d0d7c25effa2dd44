#pragma once
// The app stores the app knows, the one this build is for, and the address of an app's store page.
#include <string>

class MarketInfo {
  public:
    enum class Store { Google, Amazon, IOS };
    /// This build's store: the first of the list.
    static constexpr Store Current() { return Store::Google; }
    /// "Google", "Amazon", "IOS".
    static std::string Name(Store store);
    /// "market://details?id=" + the package identifier.
    static std::string StorePageUrl(const std::string& packageId);
    /// Opens the store page of `packageId` through the engine's opener; false when it refused.
    static bool OpenStorePage(const std::string& packageId);
};
