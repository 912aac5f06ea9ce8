// Quaternion (x, y, z, w), w the scalar part; a new quat is the identity.
// Angles taken are in degrees; to_euler answers in radians.
#pragma once

#include "core/base/vec3.h"
#include "core/base/vec4.h"

namespace vyk {

struct quat {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    constexpr quat() = default;
    constexpr quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    void set(float x_, float y_, float z_, float w_)
    {
        x = x_;
        y = y_;
        z = z_;
        w = w_;
    }
    void identity() { set(0.0f, 0.0f, 0.0f, 1.0f); }
    void negate() { set(-x, -y, -z, -w); }
    void conjugate() { set(-x, -y, -z, w); }

    // Left unchanged when its length is exactly 1 or below 1e-7.
    void normalize();

    // Hamilton product this ⊗ q: q's rotation is applied first.
    quat operator*(const quat& q) const;
    quat& operator*=(const quat& q);

    // A zero axis gives the identity.
    void from_axis_angle(float degrees, float ax, float ay, float az, bool normalize_axis);
    void from_axis_angle(float degrees, const vec4& axis, bool normalize_axis);
    // (qy ⊗ qx) ⊗ qz: the rotation about Z is applied first, then X, then Y.
    void from_euler(float ax, float ay, float az);
    // Radians, for the rotation Rz·Ry·Rx; each output only when its pointer is set.
    void to_euler(float* rx, float* ry, float* rz) const;
    // Shortest rotation turning unit vector from into unit vector to.
    void from_vector_rotation(const vec4& from, const vec4& to);

    // v rotated; v's w is kept.
    vec4 operator*(const vec4& v) const;
    vec3 operator*(const vec3& v) const;
};

}  // namespace vyk
