/*
 * Steps an image through a sprite list in a coroutine that reads the list and the image again
 * after each wait, since either may change meanwhile.
 */
#include "framework/ambient/icon_animator.h"

void IconAnimator::Start() {
    if (mediaAnimationSprites.empty()) return;
    StartCoroutine(Flip(), "Flip");
}

engine::Routine IconAnimator::Flip() {
    size_t i = 0;
    for (;;) {
        co_await engine::Seconds{FRAME_TIME};
        const size_t n = mediaAnimationSprites.size();
        if (n == 0) co_return;
        if (i >= n) i = n - 1;  // the list shrank meanwhile
        if (engine::Image* image = thumbnailImage.Get()) image->sprite = mediaAnimationSprites[i];
        if (n == 1) co_return;
        // Three pictures show as 0, 1, 2, 1, 2.
        i = i < n - 1 ? i + 1 : 1;
    }
}
