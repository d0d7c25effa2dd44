/*
 * Moves one shared hand from target to target by reparenting it, and hides it by deactivating it,
 * so it stays under its last target until shown again.
 */
#include "activities/math/guide_helper.h"

#include "engine/ui/ui.h"

void GuideHelper::ShowHelperHand(engine::Transform* target) {
    engine::GameObject* hand = helperHand.Get();
    // A null target leaves the hand as it was.
    if (!hand || !target) return;
    engine::Transform* t = hand->transform();
    t->SetParent(target);
    if (auto* rect = dynamic_cast<engine::RectTransform*>(t)) {
        rect->SetAnchorMin({0.5f, 0});
        rect->SetAnchorMax({0.5f, 0});
        rect->SetPivot({0.5f, 1});
        rect->SetAnchoredPosition({0, 0});
    } else {
        t->SetLocalPosition({0, 0, 0});
    }
    t->SetLocalScale({1, 1, 1});
    hand->SetActive(true);
}

void GuideHelper::HideHelperHand() {
    if (engine::GameObject* hand = helperHand.Get()) hand->SetActive(false);
}
