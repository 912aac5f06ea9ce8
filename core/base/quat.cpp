#include "core/base/quat.h"

#include <cmath>

#include "core/base/math.h"

namespace vyk {

namespace {

// Opposite vectors have no shortest arc: their cross product, the arc's axis,
// vanishes. Below this squared length it is rounding noise and names no axis.
constexpr float NO_AXIS_LIMIT = 1e-12f;

// A unit axis perpendicular to v, taken against the coordinate axis v leans on least.
vec4 perpendicular_axis(const vec4& v)
{
    const float ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    vec4 other = vec4::UNIT_Z_AXIS;
    if (ax <= ay && ax <= az)
        other = vec4::UNIT_X_AXIS;
    else if (ay <= az)
        other = vec4::UNIT_Y_AXIS;
    vec4 axis = v.cross(other);
    axis.normalize();
    return axis;
}

}  // namespace

void quat::normalize()
{
    const float len = std::sqrt(x * x + y * y + z * z + w * w);
    if (len == 1.0f || len < 1e-7f)
        return;
    const float inv = 1.0f / len;
    set(x * inv, y * inv, z * inv, w * inv);
}

quat quat::operator*(const quat& q) const
{
    return quat(w * q.x + x * q.w + y * q.z - z * q.y,
                w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w,
                w * q.w - x * q.x - y * q.y - z * q.z);
}

quat& quat::operator*=(const quat& q)
{
    *this = *this * q;
    return *this;
}

void quat::from_axis_angle(float degrees, float ax, float ay, float az, bool normalize_axis)
{
    if (ax == 0.0f && ay == 0.0f && az == 0.0f) {
        identity();
        return;
    }
    if (normalize_axis) {
        vec3 axis(ax, ay, az);
        axis.normalize();
        ax = axis.x;
        ay = axis.y;
        az = axis.z;
    }
    const float h = 0.5f * degrees * Math::DEG_TO_RAD;
    const float s = std::sin(h);
    set(ax * s, ay * s, az * s, std::cos(h));
    normalize();
}

void quat::from_axis_angle(float degrees, const vec4& axis, bool normalize_axis)
{
    from_axis_angle(degrees, axis.x, axis.y, axis.z, normalize_axis);
}

void quat::from_euler(float ax, float ay, float az)
{
    quat qx, qy, qz;
    qx.from_axis_angle(ax, vec4::UNIT_X_AXIS, false);
    qy.from_axis_angle(ay, vec4::UNIT_Y_AXIS, false);
    qz.from_axis_angle(az, vec4::UNIT_Z_AXIS, false);
    *this = (qy * qx) * qz;
    normalize();
}

void quat::to_euler(float* rx, float* ry, float* rz) const
{
    if (rx)
        *rx = std::atan2(2.0f * (y * z + x * w), w * w - x * x - y * y + z * z);
    if (ry) {
        // Rounding can carry the sine a hair past ±1 at a quarter turn, where asin would give NaN.
        const float sine = -2.0f * (x * z - y * w);
        *ry = std::asin(std::fmax(-1.0f, std::fmin(1.0f, sine)));
    }
    if (rz)
        *rz = std::atan2(2.0f * (x * y + z * w), w * w + x * x - y * y - z * z);
}

void quat::from_vector_rotation(const vec4& from, const vec4& to)
{
    const float d = from.dot(to);
    if (d == 1.0f) {
        identity();
        return;
    }
    const vec4 c = from.cross(to);
    const float twice_one_plus_d = (1.0f + d) * 2.0f;
    if (twice_one_plus_d <= 0.0f || (d < 0.0f && c.dot(c) < NO_AXIS_LIMIT)) {
        // Half a turn about any axis perpendicular to from takes it onto its opposite.
        const vec4 axis = perpendicular_axis(from);
        set(axis.x, axis.y, axis.z, 0.0f);
        normalize();
        return;
    }
    const float s = std::sqrt(twice_one_plus_d);
    const float inv = 1.0f / s;
    set(c.x * inv, c.y * inv, c.z * inv, s * 0.5f);
    normalize();
}

vec4 quat::operator*(const vec4& v) const
{
    const vec4 u(x, y, z, 1.0f);
    const vec4 t = u.cross(v);
    const vec4 r = u.cross(t);
    const float tw = 2.0f * w;
    return vec4(v.x + t.x * tw + r.x * 2.0f, v.y + t.y * tw + r.y * 2.0f, v.z + t.z * tw + r.z * 2.0f, v.w);
}

vec3 quat::operator*(const vec3& v) const
{
    quat conj = *this;
    conj.conjugate();
    const quat r = (*this * quat(v.x, v.y, v.z, 0.0f)) * conj;
    return vec3(r.x, r.y, r.z);
}

}  // namespace vyk
