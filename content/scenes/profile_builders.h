#pragma once
// The surviving objects of the launch scene that carry the child's progress.

namespace content {

/// The profile manager on a root that survives scene loads, with the starting profile and the six
/// game records; what earlier runs saved replaces them when it wakes.
void BuildProfileObjects();

}  // namespace content
