// The objects carrying remote settings, analytics and push messages for the run.
#include "content/scenes/service_builders.h"
#include "engine/core/core.h"
#include "engine/scene/scene.h"
#include "services/analytics/analytics_script.h"
#include "services/push/push_messaging.h"
#include "services/remote/new_remote_services.h"

namespace content {

void BuildRemoteAndAnalytics() {
    using engine::GameObject;
    // Both survive every scene load: the fetch answers after the main menu has loaded, and every scene
    // reports through the analytics facade.
    GameObject* remote = GameObject::Create("NewRemoteServices");
    engine::DontDestroyOnLoad(remote);
    remote->AddComponent<norv::remote::NewRemoteServices>();

    GameObject* analytics = GameObject::Create("AnalyticsScript");
    engine::DontDestroyOnLoad(analytics);
    analytics->AddComponent<norv::analytics::AnalyticsScript>();

    // Waits for analytics' readiness, which comes once: it must start before that can happen.
    GameObject* push = GameObject::Create("PushMessaging");
    engine::DontDestroyOnLoad(push);
    push->AddComponent<PushMessaging>();
}

}  // namespace content
