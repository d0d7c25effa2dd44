/*
 * Copies the template star, recolours the copy at random and destroys it, while totalPSCount holds
 * the number of flickers still running.
 */
#include "activities/music/star_animator.h"

#include "engine/time/random.h"

using namespace engine;

void StarAnimator::ShowStar(Vector3 at) {
    Image* templ = image.Get();
    if (!templ || totalPSCount >= MAX_COUNT) return;
    GameObject* go = Instantiate(templ->gameObject(), templ->transform()->parent(), false);
    go->transform()->SetPosition(at);
    go->transform()->SetLocalScale({1, 1, 1});
    go->SetActive(true);
    ++totalPSCount;
    StartCoroutine(Flicker(go->GetComponent<Image>()));
}

Routine StarAnimator::Flicker(Ref<Image> star) {
    // Ten steps of 0.1 s; a star destroyed early is skipped, yet the count still drops.
    for (int i = 0; i < 10; ++i) {
        if (Image* s = star.Get(); s && !colors.empty())
            s->color = colors[size_t(Random::Range(0, static_cast<int>(colors.size())))];
        co_await Seconds{0.1f};
    }
    --totalPSCount;
    if (Image* s = star.Get()) Destroy(s->gameObject());
}
