/*
 * Finds content for a game by name, in lists held in memory or in resource folders, and tells
 * subscribers when a holder is ready. Start leads through Load to LoadAssets, which raises the
 * event in its first step, so handlers must subscribe before then. GetAssetOfKind tries the
 * folders in order through the kind's own loader, counts the lookup towards the next unloading,
 * and logs a miss with a readable kind name. The list lookups return pointers into their vectors,
 * while the lookup for several names returns copies.
 */
#include "games/game_assets.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>

#include "engine/debug/debug.h"
#include "engine/storage/storage.h"
#include "games/window_randomiser.h"

namespace {

// The kind's own name without its namespace ("Sprite", "AudioClip"), as the log line reads.
std::string KindName(const AssetKind& kind) {
    const char* raw = kind.typeName ? kind.typeName : kind.type.name();
    int status = 0;
    // With a null buffer __cxa_demangle allocates the result with malloc, so it must be released
    // with free, not delete. On a non-zero status the raw name is kept.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(raw, nullptr, nullptr, &status),
                                                     std::free);
    std::string full = status == 0 && demangled ? demangled.get() : raw;
    // The search for "::" stops at the first '<' so that a scope inside template arguments is not
    // taken: "engine::Box<engine::Sprite>" gives "Box<engine::Sprite>", not "Sprite>".
    const size_t scopeEnd = full.find('<');
    const size_t colons = full.rfind("::", scopeEnd == std::string::npos ? std::string::npos : scopeEnd);
    return colons == std::string::npos ? full : full.substr(colons + 2);
}

}  // namespace

// [SECTION] AssetBundleIndex ----------------------------------------------------------------------------

namespace AssetBundleCollection {

const AssetBundleFileDetail* AssetBundleIndex::GetFileDetails(const std::string& name) const {
    for (const AssetBundleFileDetail& detail : assetBundles) {
        if (detail.name == name) return &detail;
    }
    return nullptr;
}

std::vector<AssetBundleFileDetail> AssetBundleIndex::GetFileDetails(
    const std::vector<std::string>& names) const {
    std::vector<AssetBundleFileDetail> out;
    for (const std::string& name : names) {
        // A name listed twice yields its entries twice, and a name without a match adds nothing,
        // so the result need not line up with the names.
        for (const AssetBundleFileDetail& detail : assetBundles) {
            if (detail.name == name) out.push_back(detail);
        }
    }
    return out;
}

}  // namespace AssetBundleCollection

// [SECTION] AssetCollection -----------------------------------------------------------------------------

Asset* AssetCollection::GetAsset(const std::string& name) {
    for (Asset& asset : assets) {
        if (asset.path == name) return &asset;
    }
    engine::Debug::LogWarning("Can't find " + name);
    return nullptr;
}

Asset* AssetCollection::GetRandomAsset() {
    const std::optional<int> i =
        WindowRandomIndex(static_cast<int>(assets.size()), _randomizer, RANDOMIZER_CONSTANT,
                          "Error::AssetCollection::GetRandomAsset::");
    return i ? &assets[static_cast<size_t>(*i)] : nullptr;
}

// [SECTION] GameAssets ----------------------------------------------------------------------------------

engine::EventToken GameAssets::AddLoaded(std::function<void()> handler, engine::Ref<engine::Object> owner) {
    return loaded.Subscribe(std::move(handler), owner);
}

void GameAssets::RemoveLoaded(engine::EventToken token) {
    loaded.Unsubscribe(token);
}

void GameAssets::Start() {
    Load();
}

void GameAssets::Load() {
    _loading = StartCoroutine(LoadAssets());
}

engine::Routine GameAssets::LoadAssets() {
    PublishEvent();
    co_await engine::NextFrame{};
}

void GameAssets::PublishEvent() {
    if (!loaded.Empty()) loaded.Invoke();
}

void GameAssets::Clean() {
    engine::Resources::UnloadUnusedAssets();
}

std::shared_ptr<void> GameAssets::GetAssetOfKind(const std::string& name, const AssetKind& kind) {
    // "cat.png" and "cat" name the same resource.
    const std::string key = name.substr(0, name.find('.'));
    std::shared_ptr<void> found;
    std::string failure = "Asset not found";
    if (kind.load) {
        // A throwing loader ends the search, leaving later folders untried; its message replaces
        // the default reason in the log line.
        try {
            for (const std::string& folder : assetBundleNames) {
                found = kind.load(folder + "/" + key);
                if (found) break;
            }
        } catch (const std::exception& e) {
            found = nullptr;
            failure = e.what();
        } catch (...) {
            found = nullptr;
            failure = "unknown failure";
        }
    }
    // The asset just found is held here, so the unloading cannot take it.
    if (++_cleaner_counter > CLEAN_AFTER) {
        _cleaner_counter = 0;
        Clean();
    }
    if (!found) {
        // The name is logged as the caller gave it, extension included:
        // "Error::GameAssets::GetAsset::Asset not found::cat.png, Sprite".
        engine::Debug::LogError("Error::GameAssets::GetAsset::" + failure + "::" + name + ", " +
                                KindName(kind));
    }
    return found;
}
