/*
 * Computes the cross product, length, unit scaling and tolerance comparison of three-component
 * vectors from their x, y and z.
 */
#include "core/base/vec3.h"

#include <cmath>

namespace vyk {

vec3 vec3::cross(const vec3& v) const
{
    return vec3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
}

float vec3::length() const { return std::sqrt(x * x + y * y + z * z); }

void vec3::normalize()
{
    const float squared = x * x + y * y + z * z;
    // Keeps the division below from dividing by zero; components whose squares underflow, such as
    // 1e-30, also end here and become zero.
    if (squared == 0.0f) {
        x = y = z = 0.0f;
        return;
    }
    const float inv = 1.0f / std::sqrt(squared);
    x *= inv;
    y *= inv;
    z *= inv;
}

bool vec3::is_equal(const vec3& v, float tolerance) const
{
    // A NaN on either side fails the comparisons, so the vectors count as different.
    auto near = [tolerance](float c, float ref) { return ref - tolerance <= c && c <= ref + tolerance; };
    return near(x, v.x) && near(y, v.y) && near(z, v.z);
}

}  // namespace vyk
