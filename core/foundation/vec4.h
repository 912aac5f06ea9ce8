// Four single-precision components; a new vec4 is (0, 0, 0, 1).
#pragma once

#include "core/foundation/vec3.h"

namespace vyk {

struct vec4 {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    vec4() = default;
    vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    explicit vec4(const vec3& v) : x(v.x), y(v.y), z(v.z), w(1.0f) {}
};

}  // namespace vyk
