// Wires the engine's modules into each new run.
#include "engine/core/world.h"
#include "engine/time/time.h"

namespace engine::detail {

void InstallModules(Engine& engine) { (void)engine; }

void SaveOnQuit() {}

}  // namespace engine::detail
