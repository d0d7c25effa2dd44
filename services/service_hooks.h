#pragma once
// Connects the framework's hooks to the services that answer them.

namespace services {

/// Assigns the framework hooks that the remote settings, analytics and the web layer answer.
void InstallHooks();

}  // namespace services
