#pragma once
// Connects the framework's hooks to the services that answer them.

namespace services {

/// Assigns the framework hooks that the remote settings, analytics and the web layer answer, for the
/// current run (hooks empty at every new run).
void InstallHooks();

}  // namespace services
