#pragma once
// The category panel of the math scene: its adding, taking-away and comparing buttons open the sums
// activity; the navigation button goes home while the panel shows.
#include "activities/math/math_types.h"
#include "engine/core/core.h"

class MathManager;

class CategoryButtonManager : public engine::Component {
  public:
    engine::Ref<MathManager> _mathManager;

    /// The navigation button goes home.
    void Start() override;

    /// Logs the choice, clicks, hides the navigation button and opens the category (ADD, SUB or COMPARE).
    void OnCategoryButtonClicked(CategoryType categoryType);
    /// The counting button: the counting game when it is there (MathHooks::EnableSelectionPanel).
    static void OnCountingButtonClicked();

    /// "OnCategoryButtonClicked" with the category's number (the buttons' scene-bound calls).
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;
};
