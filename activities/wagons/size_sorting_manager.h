#pragma once
// Sorting one picture in three sizes ("ActivitySizes", screen id "sizesorting"): the wagons stand for
// small, medium and big; each stage brings three copies of one picture that grow one after the other to
// their sizes. No train: the wagons show one by one. Every fifth game ends with a gift or a sticker.
#include <string>
#include <vector>

#include "activities/wagons/wagon_sorting.h"
#include "progress/rewards/ireward.h"

enum class SIZECATEGORY {
    SMALL = 0,
    MEDIUM = 1,
    BIG = 2,
};

/// A size record: its pictures, the wagon's picture and its spoken name.
struct SortingObjectCategories {
    using ObjectDatas = ::ObjectData;
    SIZECATEGORY sizeCatName = SIZECATEGORY::SMALL;
    std::vector<ObjectDatas> objectData;
    engine::SpritePtr catSprite;
    engine::AudioClipPtr audioClip;
    SortingObjectCategories Clone() const { return *this; }
};

/// The scene's size records.
class SortingObjectCategory : public engine::Component {
  public:
    std::vector<SortingObjectCategories> objectCategories;
    engine::SystemRandom random;
    /// Shuffles every record's entries (nothing calls it).
    void shuffledata();
};

/// A wagon of size sorting; its size is scene data.
class SizeSoringBoogie : public Wagon {
  public:
    SIZECATEGORY currentObjectCat = SIZECATEGORY::SMALL;
    /// The manager and the picture only.
    void SetData(WagonSortingManager* manager, engine::SpritePtr sprite);
    /// Logs only.
    void OnClicked() override;
};

/// An item of size sorting.
class sizeSortingCategoryObjects : public WagonItem {
  public:
    /// Scales of the three sizes.
    static constexpr float SIZE_SCALES[3] = {0.5f, 0.8f, 1.0f};

    SIZECATEGORY currentObjectCat = SIZECATEGORY::SMALL;
    engine::SpritePtr currentSprite;
    /// The three size words: small, medium, big.
    std::vector<engine::AudioClipPtr> alist;
    engine::Ref<engine::AudioSource> optionAudioplay;

    void OnEnable() override;
    void SetData(WagonSortingManager* manager, engine::SpritePtr sprite, SIZECATEGORY size);
    /// Star burst, scale 1, its size word and a click; its size scale 0.5 s later.
    void Appear();
};

/// An empty marker.
class categorySizesort : public engine::Component {};

class SizeSortingManager : public WagonSortingManager {
  public:
    /// Seconds between the wagons showing, and between the items growing.
    static constexpr float STEP_SECONDS = 1.0f;
    /// Seconds from the last drop of a game to the reward (or the interstitial).
    static constexpr float END_DELAY = 4.0f;

    engine::Ref<SortingObjectCategory> objectCategories;
    std::vector<SortingObjectCategories> currentObjectCats;
    std::vector<SortingObjectCategories> randomizedObjectCats;
    /// The stage's entry index.
    int lvalue = 0;
    /// 1, 2, 3: the sizes' order of a stage.
    std::vector<int> xyz{1, 2, 3};
    engine::Ref<Norv::Tessel::Profile::IReward> reward;

    void Start() override;
    bool Belongs(const WagonItem& item, const Wagon& wagon) const override;

  protected:
    std::string ScreenName() const override { return "sizesorting"; }
    bool DataReady() const override;
    void DealGame() override;
    void FillItem(size_t index, WagonItem& item) override;
    void BeginGame() override;
    void ItemsAppear() override;
    void OnArrivalStarts(WagonItem& item) override;
    void EndGame() override;
    void OnReset() override;
    WagonItem* HandItem() const override;

  private:
    void ShowWagons(bool on);
};
