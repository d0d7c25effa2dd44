#pragma once
// The picture containers of one group of the math scene: container n (1-based) holds the pictures of a
// group of n.
#include <vector>

#include "engine/core/core.h"

class MathQuestion;

class ItemManager : public engine::Component {
  public:
    /// Container n is itemContainers[n - 1].
    std::vector<engine::Ref<engine::GameObject>> itemContainers;

    /// Shows container n and answers its pictures, hidden ones included. Nothing (logged) for an n the
    /// containers do not cover. The pointers are valid for the current call.
    std::vector<MathQuestion*> GetItems(int n);
    /// As GetItems for the pictures of another activity (counting's).
    template <class T>
    std::vector<T*> ItemsOf(int n) {
        engine::GameObject* container = Container(n);
        if (!container) return {};
        container->SetActive(true);
        return container->GetComponentsInChildren<T>(true);
    }
    /// Hides every container.
    void ResetPanels();

  private:
    engine::GameObject* Container(int n);
};
