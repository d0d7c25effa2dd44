#include "content/content.h"

namespace content {

void RegisterContent() {
    RegisterLaunchScene();
    RegisterMainScene();
}

}  // namespace content
