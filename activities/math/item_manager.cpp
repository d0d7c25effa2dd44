/*
 * Looks up picture containers by group size, with Container as the one place that checks the
 * range.
 */
#include "activities/math/item_manager.h"

#include "activities/math/math_question.h"
#include "engine/core/text.h"
#include "engine/debug/debug.h"

std::vector<MathQuestion*> ItemManager::GetItems(int n) {
    return ItemsOf<MathQuestion>(n);
}

void ItemManager::ResetPanels() {
    // GetItems only shows a container, so without this a group of 3 would stay visible beside a
    // following group of 5.
    for (const auto& c : itemContainers)
        if (engine::GameObject* go = c.Get()) go->SetActive(false);
}

engine::GameObject* ItemManager::Container(int n) {
    if (n < 1 || n > static_cast<int>(itemContainers.size()) || !itemContainers[static_cast<size_t>(n - 1)]) {
        engine::Debug::LogError("Error::ItemManager::GetItems:: no container for " + engine::ToString(n) +
                                " on " + name());
        return nullptr;
    }
    return itemContainers[static_cast<size_t>(n - 1)].Get();
}
