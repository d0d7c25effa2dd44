// The objects carrying the ad service for the run.
#include "content/scenes/service_builders.h"
#include "engine/core/core.h"
#include "framework/singletons/generic_singleton.h"
#include "services/ads/ad_debugger.h"
#include "services/ads/ad_manager.h"
#include "services/ads/norv_ads_handler.h"

namespace content {

void BuildAdObjects() {
    using engine::GameObject;
    // The manager and the facade share one surviving root; the overlay keeps itself alive.
    GameObject* root = GameObject::Create("NorvAds");
    root->AddComponent<DontDestroyOnLoad>();

    GameObject* managerObject = GameObject::Create("AdManager");
    managerObject->transform()->SetParent(root->transform(), false);
    auto* manager = managerObject->AddComponent<Assets::NorvAds::AdManager>();
    manager->BannerPosition = engine::sdk::AdPosition::Bottom;

    GameObject* facadeObject = GameObject::Create("NorvAdsHandler");
    facadeObject->transform()->SetParent(root->transform(), false);
    facadeObject->AddComponent<Assets::NorvAds::NorvAdsHandler>()->AdManager = manager;

    GameObject* debuggerObject = GameObject::Create("AdDebugger");
    auto* debugger = debuggerObject->AddComponent<Assets::NorvAds::AdDebugger>();
    debugger->boxSize = {560, 330};
    debugger->textSize = {500, 270};
    debugger->fontsize = 22;
}

}  // namespace content
