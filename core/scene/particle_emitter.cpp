#include "core/scene/particle_emitter.h"

namespace vyk {

ParticleEmitter::ParticleEmitter() { set_type(NODE_TYPE_PARTICLE_EMITTER); }

ParticleEmitter::~ParticleEmitter() = default;

}  // namespace vyk
