// Two single-precision components; a new vec2 is (0, 0).
#pragma once

namespace vyk {

struct vec2 {
    float x = 0.0f, y = 0.0f;

    constexpr vec2() = default;
    constexpr vec2(float x_, float y_) : x(x_), y(y_) {}
};

}  // namespace vyk
