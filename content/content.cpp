#include "content/content.h"

namespace content {

void RegisterContent() {
    RegisterLaunchScene();
    RegisterMainScene();
    RegisterDialogTemplates();
    RegisterGateTemplate();
    RegisterPanelTemplates();
    RegisterParticleTemplates();
}

}  // namespace content
