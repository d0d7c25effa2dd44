/*
 * Runs a game in which pictures go to the wagon of their category. DataReady lets a game begin
 * only with enough data, DealGame draws the categories and dresses the wagons, and FillItem takes
 * one object of a category for each tray item. Items and wagons meet through currentObjectCat,
 * which both SetData methods write and Belongs compares. The dealt copies shrink as stages are
 * filled, so DealGame has to run before a game's first FillItem.
 */
#include "activities/wagons/object_dropping_manager.h"

#include "engine/core/text.h"
#include "engine/debug/debug.h"
#include "framework/audio/user_settings.h"

std::string ToString(OBJECTCATEGORY category) {
    // The table follows the enum's values, so FRUITS = 1 reads names[1]; a value outside 0 to 7
    // gives "UNKNOWN".
    static const char* const names[] = {"ALPHABETS", "FRUITS",  "ANIMALS",    "FOODS",
                                        "VEHICLES",  "NUMBERS", "VEGETABLES", "SHAPES"};
    const int i = static_cast<int>(category);
    return i >= 0 && i < 8 ? names[i] : "UNKNOWN";
}

void TractorBoogie::SetData(WagonSortingManager* manager, engine::SpritePtr sprite, OBJECTCATEGORY category,
                            engine::AudioClipPtr name) {
    objectDroppingManager = manager;
    currentObjectCat = category;
    clip = std::move(name);
    if (engine::Image* i = image.Get()) i->sprite = std::move(sprite);
    if (engine::Text* t = text.Get()) t->text = ToString(category);
}

void TractorBoogie::OnClicked() {
    engine::Debug::Log(" sorting Front page button clicked");
    WagonSortingManager* m = objectDroppingManager.Get();
    engine::AudioSource* source = m ? m->audioSource.Get() : nullptr;
    if (!source) return;
    source->clip = clip;
    engine::Debug::Log("audioclip " + (clip ? clip->name() : std::string("null")));
    if (clip && UserSettings::SoundsOn()) source->Play();
}

void CategoryObject::SetData(WagonSortingManager* manager, engine::SpritePtr sprite, OBJECTCATEGORY category,
                             engine::AudioClipPtr name) {
    objectDroppingManager = manager;
    currentObjectCat = category;
    audioClip = std::move(name);
    if (engine::Image* i = image.Get()) i->sprite = std::move(sprite);
}

bool ObjectDroppingManager::Belongs(const WagonItem& item, const Wagon& wagon) const {
    const auto* object = dynamic_cast<const CategoryObject*>(&item);
    const auto* boogie = dynamic_cast<const TractorBoogie*>(&wagon);
    return object && boogie && object->currentObjectCat == boogie->currentObjectCat;
}

bool ObjectDroppingManager::DataReady() const {
    const ObjectCategories* records = objectCategories.Get();
    size_t usable = 0;
    if (records)
        for (const ObjectCategory& c : records->objectCategories)
            if (c.objectData.size() >= TOTAL_STAGES) ++usable;
    // One category with too few objects blocks the game, since the draw is given the whole list:
    // four records with three usable ones fail on 3 != 4.
    if (!records || usable < TOTAL_CAT || usable != records->objectCategories.size()) {
        engine::Debug::LogError(
            "Error::drop_object:: needs three categories or more, each of three objects; no game started");
        return false;
    }
    return WagonSortingManager::DataReady();
}

void ObjectDroppingManager::DealGame() {
    currentObjectCats = DrawThree(randomizedObjectCats, objectCategories->objectCategories, random);
    for (size_t i = 0; i < currentObjectCats.size() && i < boogies.size(); ++i) {
        const ObjectCategory& c = currentObjectCats[i];
        if (auto* wagon = dynamic_cast<TractorBoogie*>(boogies[i].Get()))
            wagon->SetData(this, c.catSprite, c.objectCatName, c.audioClip);
    }
    // FillItem takes from the front, so this order decides which object each stage shows.
    for (ObjectCategory& c : currentObjectCats) Randomize(c.objectData, random);
}

void ObjectDroppingManager::FillItem(size_t index, WagonItem& item) {
    auto* object = dynamic_cast<CategoryObject*>(&item);
    if (!object || index >= currentObjectCats.size()) return;
    ObjectCategory& c = currentObjectCats[index];
    if (c.objectData.empty()) return;
    // Copied out because the erase below removes the entry from the list. A used entry does not
    // return in the same game: from A, B, C the stages show A, then B, then C.
    const ObjectData entry = c.objectData.front();
    c.objectData.erase(c.objectData.begin());
    object->SetData(this, entry.sprite, c.objectCatName, entry.clip);
}
