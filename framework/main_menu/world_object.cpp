/*
 * Caches the object's animator on waking and switches it to match animOnStart.
 */
#include "framework/main_menu/world_object.h"

void WorldObject::Awake() {
    anim = GetComponent<engine::Animator>();
    if (engine::Animator* a = anim.Get()) a->SetEnabled(animOnStart);
}
