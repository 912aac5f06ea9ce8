// Three single-precision components.
#pragma once

namespace vyk {

struct vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    vec3() = default;
    vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
};

}  // namespace vyk
