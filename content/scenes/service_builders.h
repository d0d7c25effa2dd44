#pragma once
// The surviving objects of the launch scene that carry the app services.

namespace content {

/// Remote settings, analytics and push messages.
void BuildRemoteAndAnalytics();
/// The ad facade, its manager and the developer overlay.
void BuildAdObjects();

}  // namespace content
