/*
 * Starts the objects in a staggered, overlapping row: the third begins at 0.2 s and is full size
 * at 0.7 s. Empty entries are skipped without a wait.
 */
#include "activities/music/animate_on_start.h"

#include "engine/tween/tween.h"

using namespace engine;

void AnimateOnStart::OnEnable() {
    StartCoroutine(PopIn());
}

Routine AnimateOnStart::PopIn() {
    for (size_t i = 0; i < animatingObjects.size(); ++i) {
        GameObject* go = animatingObjects[i].Get();
        if (!go) continue;
        go->SetActive(true);
        Tweens::Scale(go->transform(), 1.0f, 0.5f);
        co_await Seconds{0.1f};
    }
}

void AnimateOnStart::OnDisable() {
    for (auto& ref : animatingObjects)
        if (GameObject* go = ref.Get()) {
            // Ended first, or a running tween would go on scaling the object after it is set to 0.
            Tweens::Kill(go->transform());
            go->transform()->SetLocalScale({0, 0, 0});
            go->SetActive(false);
        }
}
