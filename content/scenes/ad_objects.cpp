// The objects carrying the ad service for the run.
#include "content/scenes/service_builders.h"

namespace content {

void BuildAdObjects() {}

}  // namespace content
