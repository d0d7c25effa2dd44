#pragma once
// Sorting objects by category ("ActivitySorting", screen id "drop_object"): each game three categories
// ride in the train's wagons, and each stage brings one object of every category to the tray.
#include <string>
#include <vector>

#include "activities/wagons/wagon_sorting.h"

enum class OBJECTCATEGORY {
    ALPHABETS = 0,
    FRUITS = 1,
    ANIMALS = 2,
    FOODS = 3,
    VEHICLES = 4,
    NUMBERS = 5,
    VEGETABLES = 6,
    SHAPES = 7,
};
/// The value's name, which is the wagon's label ("FRUITS").
std::string ToString(OBJECTCATEGORY category);

/// A category: its objects (three at least), the wagon's picture and the category's spoken name.
struct ObjectCategory {
    using ObjectData = ::ObjectData;
    OBJECTCATEGORY objectCatName = OBJECTCATEGORY::ALPHABETS;
    std::vector<ObjectData> objectData;
    engine::SpritePtr catSprite;
    engine::AudioClipPtr audioClip;
    /// A copy with its own entries.
    ObjectCategory Clone() const { return *this; }
};

/// The scene's category records.
class ObjectCategories : public engine::Component {
  public:
    std::vector<ObjectCategory> objectCategories;
};

/// A wagon of object sorting.
class TractorBoogie : public Wagon {
  public:
    OBJECTCATEGORY currentObjectCat = OBJECTCATEGORY::ALPHABETS;
    void SetData(WagonSortingManager* manager, engine::SpritePtr sprite, OBJECTCATEGORY category,
                 engine::AudioClipPtr name);
    /// Says the category.
    void OnClicked() override;
};

/// An object in the tray.
class CategoryObject : public WagonItem {
  public:
    OBJECTCATEGORY currentObjectCat = OBJECTCATEGORY::ALPHABETS;
    /// Not used.
    engine::SpritePtr currentSprite;
    void SetData(WagonSortingManager* manager, engine::SpritePtr sprite, OBJECTCATEGORY category,
                 engine::AudioClipPtr name);
};

class ObjectDroppingManager : public WagonSortingManager {
  public:
    engine::Ref<ObjectCategories> objectCategories;
    /// This game's categories, index = wagon.
    std::vector<ObjectCategory> currentObjectCats;
    /// Copies still to come in this pass.
    std::vector<ObjectCategory> randomizedObjectCats;

    bool Belongs(const WagonItem& item, const Wagon& wagon) const override;
    /// Does nothing (bound to a button).
    void OnBackButtonClicked() {}

  protected:
    std::string ScreenName() const override { return "drop_object"; }
    bool DataReady() const override;
    void DealGame() override;
    void FillItem(size_t index, WagonItem& item) override;
};
