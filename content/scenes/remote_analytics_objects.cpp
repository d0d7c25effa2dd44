// The objects carrying remote settings and analytics for the run.
#include "content/scenes/service_builders.h"

namespace content {

void BuildRemoteAndAnalytics() {}

}  // namespace content
