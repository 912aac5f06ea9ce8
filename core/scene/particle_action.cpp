#include "core/scene/particle_action.h"

namespace vyk {

ParticleAction::ParticleAction() { set_type(NODE_TYPE_PARTICLE_ACTION); }

ParticleAction::~ParticleAction() = default;

}  // namespace vyk
