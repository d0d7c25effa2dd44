#pragma once

namespace content {

/// Registers the shared emitter's template "ParticleManager" with an effect for every tag the app emits.
void RegisterParticleTemplates();

}  // namespace content
