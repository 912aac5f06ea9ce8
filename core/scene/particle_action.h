// What a particle system does to its live particles each update.
#pragma once

#include "core/foundation/object.h"

namespace vyk {

class ParticleAction : public Object {
public:
    ParticleAction();
    ~ParticleAction() override;
};

}  // namespace vyk
