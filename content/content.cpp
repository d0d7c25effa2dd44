#include "content/content.h"

#include "services/service_hooks.h"

namespace content {

void RegisterContent() {
    services::InstallHooks();
    RegisterLaunchScene();
    RegisterMainScene();
    RegisterColoringScene();
    RegisterDialogTemplates();
    RegisterGateTemplate();
    RegisterPanelTemplates();
    RegisterParticleTemplates();
    RegisterWinTemplates();
}

}  // namespace content
