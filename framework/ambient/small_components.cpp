/*
 * Removes an object's image and, in a delayed call, adds a fresh one showing the remembered
 * sprite.
 */
#include "framework/ambient/small_components.h"

#include <string>

#include "engine/debug/debug.h"

void ResetSprites::Start() {
    trans = transform();
    image = GetComponent<engine::Image>();
    engine::Image* old = image.Get();
    if (!old) return;
    // Saved before the old image is destroyed, because the delayed call needs it. Only the sprite
    // is carried over, not the tint.
    sprite = old->sprite;
    engine::Destroy(old);
    Invoke("ResetImage", RESET_DELAY, [this] {
        engine::Debug::LogError("ResetSprites::Adding image on " + name());
        auto* fresh = gameObject()->AddComponent<engine::Image>();
        fresh->preserveAspect = true;
        fresh->sprite = sprite;
        image = fresh;
        engine::Debug::LogError("ResetSprites::Image showing " +
                                (sprite ? sprite->name : std::string("none")));
    });
}
