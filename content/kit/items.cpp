/*
 * Reads the shared item list from JSON and turns it into the content list of a game's asset
 * holder. LoadItems keeps only complete entries, ItemProperties converts them, and AddItemList
 * runs both and stores the result on a new component.
 */
#include "content/kit/items.h"

#include <nlohmann/json.hpp>

#include "engine/debug/debug.h"
#include "engine/storage/storage.h"

namespace content::kit {

namespace {

void Refuse(const std::string& why) {
    engine::Debug::LogError("Error::Items::LoadItems:: " + why);
}

// A missing key and a value that is not a string both give an empty name, which LoadItems counts
// as absent.
std::string Field(const nlohmann::json& entry, const char* key) {
    const auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::vector<Item> LoadItems() {
    std::vector<Item> items;
    const auto list = engine::Resources::Load<engine::TextAsset>(std::string(kItemsFolder) + "/items");
    if (!list) return items;
    // With exceptions off, malformed text gives a discarded value, which is no object and so ends
    // in the refusal below.
    const nlohmann::json doc = nlohmann::json::parse(list->text, nullptr, false);
    if (!doc.is_object() || !doc.contains("items") || !doc["items"].is_array()) {
        Refuse("the list is not an object with an \"items\" array");
        return items;
    }
    for (const nlohmann::json& entry : doc["items"]) {
        // An entry that is not an object gets four empty names and is dropped by the same check as
        // one that lacks, say, only its skinName; the entries after it are still read.
        Item item{.objectName = entry.is_object() ? Field(entry, "objectName") : "",
                  .audioName = entry.is_object() ? Field(entry, "audioName") : "",
                  .spriteName = entry.is_object() ? Field(entry, "spriteName") : "",
                  .skinName = entry.is_object() ? Field(entry, "skinName") : ""};
        if (item.objectName.empty() || item.audioName.empty() || item.spriteName.empty() ||
            item.skinName.empty()) {
            Refuse("an item lacks one of its names: " + entry.dump());
            continue;
        }
        items.push_back(std::move(item));
    }
    return items;
}

// Keeps order and count, so an index means the same item in both lists; skinName is not carried
// over.
std::vector<DataProperty> ItemProperties(const std::vector<Item>& items) {
    std::vector<DataProperty> out;
    out.reserve(items.size());
    for (const Item& item : items) out.push_back({item.objectName, item.audioName, item.spriteName});
    return out;
}

AssetBundleAssetList* AddItemList(engine::GameObject* go) {
    auto* list = go->AddComponent<AssetBundleAssetList>();
    list->allDataProperties = ItemProperties(LoadItems());
    return list;
}

}  // namespace content::kit
