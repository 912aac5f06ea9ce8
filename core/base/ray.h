// A ray in world space: where it starts and where it goes.
#pragma once

#include "core/base/vec4.h"

namespace vyk {

struct Ray {
    vec4 origin;
    // Unit length when a ray caster made it.
    vec4 direction;
};

}  // namespace vyk
