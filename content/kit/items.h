#pragma once
// The shared item set: pictures of things with their spoken names, listed in "Items/items" (a text asset)
// and generated beside it (Items/<spriteName>.png on a transparent ground, Items/<audioName>.wav). Word
// play, trivia, blocks, memory and the later picture games deal from the same list.
#include <string>
#include <vector>

#include "games/game_assets.h"

namespace content::kit {

/// The resource folder of the item set's list, pictures and clips.
inline constexpr const char* kItemsFolder = "Items";

/// One item of the set.
struct Item {
    std::string objectName;  ///< the word shown and spoken: letters and blanks
    std::string audioName;   ///< clip name in kItemsFolder
    std::string spriteName;  ///< picture name in kItemsFolder
    std::string skinName;    ///< the figure skeleton's skin of this item ("ObectList/" + skinName)
};

/// The items of "Items/items" in list order. A missing or malformed list, and an entry without its four
/// names, is logged ("Error::Items::LoadItems::") and left out, so a bad list gives fewer items, not a
/// crash. Read once per call.
[[nodiscard]] std::vector<Item> LoadItems();

/// The items as the content list of a game's asset holder.
[[nodiscard]] std::vector<DataProperty> ItemProperties(const std::vector<Item>& items);

/// A content list on `go` holding the whole item set, for the game's asset holder (whose folder is
/// kItemsFolder).
AssetBundleAssetList* AddItemList(engine::GameObject* go);

}  // namespace content::kit
