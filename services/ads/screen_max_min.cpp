/*
 * Tests the active scene each frame until it is not MainScene, then sets the rectangle's height
 * delta, lifts the object and sets ischecked to end the work.
 */
#include "services/ads/screen_max_min.h"

#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

namespace Assets::NorvAds {

void screenmaxmin::Update() {
    if (ischecked) return;
    if (engine::SceneManager::GetActiveScene().name == "MainScene") return;
    if (auto* rect = dynamic_cast<engine::RectTransform*>(transform()))
        rect->SetSizeDelta({rect->sizeDelta().x, -120.0f});
    engine::Vector3 p = transform()->position();
    p.y += screenminsize;
    transform()->SetPosition(p);
    ischecked = true;
}

}  // namespace Assets::NorvAds
