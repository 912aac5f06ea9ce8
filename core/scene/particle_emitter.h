// A source of particles in a particle system; an object of its own so that it can be placed.
#pragma once

#include "core/foundation/object.h"

namespace vyk {

class ParticleEmitter : public Object {
public:
    ParticleEmitter();
    ~ParticleEmitter() override;
};

}  // namespace vyk
