/*
 * Stops a disabled entry's tweens before restoring full scale, so no running shrink can overwrite
 * it.
 */
#include "activities/balloons/balloon_menu_item.h"

#include "engine/tween/tween.h"

void BalloonMenuItem::OnDisable() {
    engine::Tweens::Kill(transform());
    transform()->SetLocalScale({1, 1, 1});
}
