#pragma once
// Sorting eggs by colour ("ActivityEggs", screen id "drop_egg"): each game three colours tint the
// wagons, and every stage brings one egg of each colour, in a new order.
#include <string>
#include <vector>

#include "activities/wagons/wagon_sorting.h"

/// A colour and its spoken name.
struct ColorObject {
    engine::Color color = engine::Color::white();
    engine::AudioClipPtr audioClip;
};

/// A wagon of egg sorting: front and top tinted with its colour.
class BoogieObject : public Wagon {
  public:
    engine::Ref<engine::Image> frontPart, topPart;
    engine::Color currentColor = engine::Color::white();
    void SetData(WagonSortingManager* manager, const ColorObject& colour);
    /// Says the colour.
    void OnClicked() override;
};

class EggObject : public WagonItem {
  public:
    engine::Color currentColor = engine::Color::white();
    /// Its place in the tray.
    int eggPlacePos = 0;
    void SetData(WagonSortingManager* manager, const ColorObject& colour);
};

class EggTrainManager : public WagonSortingManager {
  public:
    /// Set when the scene's controller wakes.
    static inline engine::Ref<EggTrainManager> instance;
    static constexpr int TOTAL_EGGS = 3;

    std::vector<ColorObject> totalColors;
    /// This game's colours; every stage shuffles them again.
    std::vector<ColorObject> currentColors;
    /// Colours still to come in this pass.
    std::vector<ColorObject> randomizedColors;

    void Awake() override;
    bool Belongs(const WagonItem& item, const Wagon& wagon) const override;
    /// Home.
    void OnBackButtonClicked();
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  protected:
    std::string ScreenName() const override { return "drop_egg"; }
    bool DataReady() const override;
    void DealGame() override;
    void FillItem(size_t index, WagonItem& item) override;
    void OnArrivalStarts(WagonItem& item) override;
    engine::Vector3 ArrivalScale(const WagonItem&) const override { return {0.8f, 0.8f, 0.8f}; }
    bool ShuffleBeforeTargeting() const override { return true; }
    float LayoutWait() const override { return 0; }

  private:
    std::vector<ColorObject> stageColors_;
};
