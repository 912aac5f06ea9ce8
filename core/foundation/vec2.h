// Two single-precision components.
#pragma once

namespace vyk {

struct vec2 {
    float x = 0.0f, y = 0.0f;

    vec2() = default;
    vec2(float x_, float y_) : x(x_), y(y_) {}
};

}  // namespace vyk
