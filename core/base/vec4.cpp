/*
 * Does the geometry of four-component vectors, where x, y and z carry the direction or position
 * and w is handled case by case. Length and normalize build on dot, which leaves w out; cross and
 * make_vec set w to a constant, while project_on_plane and clamp compute it like the other
 * components. Angles are degrees at the interface and radians only around the cmath calls.
 */
#include "core/base/vec4.h"

#include <cmath>
#include <initializer_list>

#include "core/base/math.h"

namespace vyk {

// Constant-initialised, so they hold their values before any other code of the library runs.
const vec4 vec4::ZERO(0.0f, 0.0f, 0.0f, 1.0f);
const vec4 vec4::ONE(1.0f, 1.0f, 1.0f, 1.0f);
const vec4 vec4::UNIT_X_AXIS(1.0f, 0.0f, 0.0f, 1.0f);
const vec4 vec4::UNIT_Y_AXIS(0.0f, 1.0f, 0.0f, 1.0f);
const vec4 vec4::UNIT_Z_AXIS(0.0f, 0.0f, 1.0f, 1.0f);

vec4 vec4::cross(const vec4& v) const
{
    return vec4(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x, 1.0f);
}

float vec4::length() const { return std::sqrt(dot(*this)); }

void vec4::normalize()
{
    const float squared = dot(*this);
    if (squared == 0.0f) {
        x = y = z = 0.0f;
        return;
    }
    const float inv = 1.0f / std::sqrt(squared);
    x *= inv;
    y *= inv;
    z *= inv;
}

void vec4::make_vec(const vec4& a, const vec4& b) { set(a.x - b.x, a.y - b.y, a.z - b.z, 0.0f); }

void vec4::rotate_z(float degrees)
{
    const float a = degrees * Math::DEG_TO_RAD;
    const float c = std::cos(a), s = std::sin(a);
    // Held in a local because the next line still needs the old x; 90 degrees takes (1, 0, 0) to
    // (0, 1, 0).
    const float nx = x * c - y * s;
    y = x * s + y * c;
    x = nx;
}

void vec4::rotate_y(float degrees)
{
    const float a = degrees * Math::DEG_TO_RAD;
    const float c = std::cos(a), s = std::sin(a);
    // Same need for the old x; here 90 degrees takes (1, 0, 0) to (0, 0, -1).
    const float nx = x * c + z * s;
    z = -x * s + z * c;
    x = nx;
}

vec4 vec4::project_on_plane(const vec4& n) const
{
    // The member operators are not const, hence the copies. The result lies in the plane only for
    // a unit n: (1, 1, 0) with n = (0, 2, 0) gives d = 2 and y = 1 - 4 = -3.
    vec4 self = *this;
    vec4 normal = n;
    return self.operator-(normal.operator*(dot(n)));
}

// The three angles are measured independently from x, y and z; a vector along -z has pitch and yaw
// 0, and (0, 1, -1) has pitch 45.
float vec4::pitch() const { return std::atan2(y, -z) * Math::RAD_TO_DEG; }
float vec4::yaw() const { return std::atan2(x, -z) * Math::RAD_TO_DEG; }
float vec4::roll() const { return std::atan2(x, -y) * Math::RAD_TO_DEG; }

void vec4::clamp(float lo, float hi)
{
    for (float* c : {&x, &y, &z, &w}) {
        // The upper limit is tested last, so hi wins if lo is greater than hi.
        if (*c < lo)
            *c = lo;
        if (*c > hi)
            *c = hi;
    }
}

}  // namespace vyk
