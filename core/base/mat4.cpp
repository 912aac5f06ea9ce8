/*
 * Fills matrices in place for moves, scales, rotations, projections and camera views, multiplies
 * and inverts them, and converts rotations to and from quaternions and axes. Several public
 * builders only derive a few numbers and leave the writing to a shared helper, as the coordinate
 * rotations do with init_rotate_plane and both cameras with build_uvn. The init and build methods
 * replace all sixteen elements, while the set methods and from_quat leave the others as they were.
 * Inversion rests on adjoint, which reads from a copy because it overwrites its own source.
 */
#include "core/base/mat4.h"

#include <cmath>
#include <cstring>

#include "core/base/math.h"
#include "core/base/quat.h"

namespace vyk {

// ---- Whole-matrix copies ----

void mat4::identity() { *this = mat4(); }

void mat4::zero()
{
    for (float& e : m)
        e = 0.0f;
}

void mat4::from_float_array(const float* values)
{
    if (values)
        std::memcpy(m, values, sizeof(m));
}

void mat4::to_float_array(float* out) const
{
    if (out)
        std::memcpy(out, m, sizeof(m));
}

bool mat4::operator!=(const float* values) const
{
    if (!values)
        return true;
    for (int k = 0; k < 16; ++k)
        if (!(m[k] == values[k]))
            return true;
    return false;
}

// ---- Products ----

mat4 mat4::concat(const mat4& other) const
{
    mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            // Row of this matrix times column of the other. With a move by 1 in x here and a scale
            // by 2 in other, r.m[0] is 2 and r.m[12] is 1, so x = 3 becomes 7: scaled first, then
            // moved.
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += m[k * 4 + row] * other.m[c * 4 + k];
            r.m[c * 4 + row] = sum;
        }
    return r;
}

// There is no division by the resulting w. A v with w = 0 is not moved by the translation; one
// with w = 1 is moved in full.
vec4 mat4::operator*(const vec4& v) const
{
    float r[4];
    for (int row = 0; row < 4; ++row)
        r[row] = m[row] * v.x + m[4 + row] * v.y + m[8 + row] * v.z + m[12 + row] * v.w;
    return vec4(r[0], r[1], r[2], r[3]);
}

// ---- Building blocks ----

void mat4::init_translate(float x, float y, float z)
{
    identity();
    set_translate(x, y, z);
}

void mat4::set_translate(float x, float y, float z)
{
    m[12] = x;
    m[13] = y;
    m[14] = z;
    m[15] = 1.0f;
}

void mat4::init_scale(float x, float y, float z)
{
    identity();
    set_scale(x, y, z);
}

// Overwrites the diagonal instead of multiplying into it, so a rotation already in the matrix is
// not scaled but damaged.
void mat4::set_scale(float x, float y, float z)
{
    m[0] = x;
    m[5] = y;
    m[10] = z;
}

// Axis times 5 is a diagonal element; from_axis * 4 + to_axis is column from, row to. For 90
// degrees from axis 0 to 1, m[1] is 1 and m[4] is -1, so (1, 0, 0) turns into (0, 1, 0).
void mat4::init_rotate_plane(float degrees, int from_axis, int to_axis)
{
    const float a = degrees * Math::DEG_TO_RAD;
    const float c = std::cos(a), s = std::sin(a);
    identity();
    m[from_axis * 5] = c;
    m[to_axis * 5] = c;
    m[from_axis * 4 + to_axis] = s;
    m[to_axis * 4 + from_axis] = -s;
}

// A positive angle turns Y towards Z, Z towards X and X towards Y.
void mat4::init_rotate_x(float degrees) { init_rotate_plane(degrees, 1, 2); }
void mat4::init_rotate_y(float degrees) { init_rotate_plane(degrees, 2, 0); }
void mat4::init_rotate_z(float degrees) { init_rotate_plane(degrees, 0, 1); }

void mat4::init_rotate_axis(float degrees, vec4& axis)
{
    axis.normalize();
    identity();
    // A zero axis names no rotation; without this the diagonal would scale by cos.
    if (axis.x == 0.0f && axis.y == 0.0f && axis.z == 0.0f)
        return;
    // The axis-angle formula, which holds for a unit axis only. For (0, 0, 1) it leaves m[1] = s,
    // m[4] = -s and m[10] = c + t = 1, the same as init_rotate_z.
    const float a = degrees * Math::DEG_TO_RAD;
    const float c = std::cos(a), s = std::sin(a), t = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    m[0] = c + t * x * x;
    m[1] = t * x * y + s * z;
    m[2] = t * x * z - s * y;
    m[4] = t * x * y - s * z;
    m[5] = c + t * y * y;
    m[6] = t * y * z + s * x;
    m[8] = t * x * z + s * y;
    m[9] = t * y * z - s * x;
    m[10] = c + t * z * z;
}

// Equals rotate_z(c) × rotate_x(a) × rotate_y(-b), so b is applied first and turns against
// init_rotate_y. With b = 90 alone, m[2] is 1 and the X axis goes to +Z.
void mat4::init_euler_angles(float a, float b, float c)
{
    const float ca = std::cos(a * Math::DEG_TO_RAD), sa = std::sin(a * Math::DEG_TO_RAD);
    const float cb = std::cos(b * Math::DEG_TO_RAD), sb = std::sin(b * Math::DEG_TO_RAD);
    const float cc = std::cos(c * Math::DEG_TO_RAD), sc = std::sin(c * Math::DEG_TO_RAD);
    zero();
    m[0] = cb * cc + sa * sb * sc;
    m[1] = cb * sc - sa * sb * cc;
    m[2] = ca * sb;
    m[4] = -ca * sc;
    m[5] = ca * cc;
    m[6] = sa;
    m[8] = sa * cb * sc - sb * cc;
    m[9] = -sb * sc - sa * cb * cc;
    m[10] = ca * cb;
    m[15] = 1.0f;
}

// ---- Projections and views ----

void mat4::build_rh_perspective(float sx, float sy, float near_plane, float far_plane, float epsilon)
{
    zero();
    m[0] = sx;
    m[5] = sy;
    // The limit of the finite formulas as the far plane recedes. Epsilon counts only here: very
    // distant points end at depth 1 - epsilon after the division by w, just inside the far limit
    // of 1.
    if (far_plane == -1.0f) {
        m[10] = epsilon - 1.0f;
        m[14] = near_plane * (epsilon - 2.0f);
    } else {
        // Near 1 and far 3 give -2 and -3: z = -1 lands on depth -1 and z = -3 on 3 / 3 = 1. The
        // two planes must differ.
        m[10] = -(far_plane + near_plane) / (far_plane - near_plane);
        m[14] = -2.0f * far_plane * near_plane / (far_plane - near_plane);
    }
    m[11] = -1.0f;
}

void mat4::buildRHPerspectiveProjectionMatrix(float fov, float aspect, float near_plane, float far_plane,
                                              float epsilon)
{
    buildRHPerspectiveProjectionMatrix_v2(fov, true, aspect, near_plane, far_plane, epsilon);
}

void mat4::buildRHPerspectiveProjectionMatrix_v2(float fov, bool vertical_fov, float aspect, float near_plane,
                                                 float far_plane, float epsilon)
{
    // near_plane cancels out but must not be 0. What remains is the cotangent of half the angle, 1
    // for 90 degrees.
    const float f = 2.0f * near_plane / (2.0f * near_plane * std::tan(fov * Math::HALF_DEG_TO_RAD));
    // The given angle sets its own axis and aspect sets the other. With f = 1 and aspect 2 the
    // scales are 0.5 and 1 for a vertical angle, 1 and 2 for a horizontal one.
    if (vertical_fov)
        build_rh_perspective(f / aspect, f, near_plane, far_plane, epsilon);
    else
        build_rh_perspective(f, f * aspect, near_plane, far_plane, epsilon);
}

void mat4::buildRHTwoFovPerspectiveProjectionMatrix(float fov_x, float fov_y, float /*aspect*/, float near_plane,
                                                    float far_plane, float epsilon)
{
    const float sx = 1.0f / std::tan(fov_x * Math::HALF_DEG_TO_RAD);
    const float sy = 1.0f / std::tan(fov_y * Math::HALF_DEG_TO_RAD);
    build_rh_perspective(sx, sy, near_plane, far_plane, epsilon);
}

void mat4::buildLHPerspectiveProjectionMatrix(float fov, float aspect, float near_plane, float far_plane)
{
    // Half the height of the view at the near plane; r is half its width, so fov is the vertical
    // angle.
    const float t = near_plane * std::tan(fov * Math::HALF_DEG_TO_RAD);
    const float r = t * aspect;
    zero();
    m[0] = near_plane / r;
    m[5] = near_plane / t;
    m[10] = -(far_plane + near_plane) / (far_plane - near_plane);
    m[11] = 1.0f;
    m[14] = -2.0f * far_plane * near_plane / (far_plane - near_plane);
}

void mat4::buildRHOrthographicProjectionMatrix(float left, float right, float bottom, float top, float near_plane,
                                               float far_plane)
{
    zero();
    // Opposite bounds must differ. Left 0 and right 800 give m[0] = 0.0025 and m[12] = -1, taking
    // x = 0 to -1 and x = 800 to 1.
    m[0] = 2.0f / (right - left);
    m[5] = 2.0f / (top - bottom);
    m[10] = -2.0f / (far_plane - near_plane);
    m[12] = -(right + left) / (right - left);
    m[13] = -(top + bottom) / (top - bottom);
    m[14] = -(far_plane + near_plane) / (far_plane - near_plane);
    m[15] = 1.0f;
}

void mat4::buildLHOrthographicProjectionMatrix(float left, float right, float bottom, float top, float near_plane,
                                               float far_plane)
{
    buildRHOrthographicProjectionMatrix(left, right, bottom, top, near_plane, far_plane);
}

// n comes by value, so normalising it leaves the caller's vector alone. up must not be parallel to
// n, or their cross product has no direction.
void mat4::build_uvn(const vec4& eye, vec4 n, const vec4& up)
{
    n.normalize();
    vec4 u = up.cross(n);
    u.normalize();
    const vec4 v = n.cross(u);
    // The axes go in as rows because a rotation's inverse is its transpose. The last column takes
    // the eye to the origin: with n = (0, 0, 1) and eye z = 5, m[14] is -5.
    const vec4* rows[3] = {&u, &v, &n};
    for (int r = 0; r < 3; ++r) {
        m[r] = rows[r]->x;
        m[4 + r] = rows[r]->y;
        m[8 + r] = rows[r]->z;
        m[12 + r] = -rows[r]->dot(eye);
    }
    m[3] = m[7] = m[11] = 0.0f;
    m[15] = 1.0f;
}

void mat4::buildRHUVNCameraMatrix(const vec4& eye, const vec4& target, const vec4& up)
{
    vec4 n;
    n.make_vec(eye, target);
    build_uvn(eye, n, up);
}

void mat4::buildLHUVNCameraMatrix(const vec4& eye, const vec4& target, const vec4& up)
{
    vec4 n;
    n.make_vec(target, eye);
    build_uvn(eye, n, up);
}

// ---- Inverse and friends ----

float det2x2(float a, float b, float c, float d) { return a * d - c * b; }

float det3x3(float a, float b, float c, float d, float e, float f, float g, float h, float i)
{
    return a * (e * i - h * f) - d * (b * i - h * c) + g * (b * f - e * c);
}

float MINOR(const mat4& m, int g0, int g1, int g2, int i0, int i1, int i2)
{
    const float* e = m.m;
    return det3x3(e[g0 * 4 + i0], e[g0 * 4 + i1], e[g0 * 4 + i2], e[g1 * 4 + i0], e[g1 * 4 + i1], e[g1 * 4 + i2],
                  e[g2 * 4 + i0], e[g2 * 4 + i1], e[g2 * 4 + i2]);
}

void mat4::adjoint()
{
    // The three of 0..3 other than the one left out.
    static const int OTHERS[4][3] = {{1, 2, 3}, {0, 2, 3}, {0, 1, 3}, {0, 1, 2}};
    const mat4 before = *this;
    for (int g = 0; g < 4; ++g)
        for (int k = 0; k < 4; ++k) {
            // Column g, row k takes the minor without column k and row g; crossing the indices
            // this way is the transpose that the adjugate needs.
            const float minor = MINOR(before, OTHERS[k][0], OTHERS[k][1], OTHERS[k][2], OTHERS[g][0],
                                      OTHERS[g][1], OTHERS[g][2]);
            m[g * 4 + k] = ((g + k) % 2 == 0) ? minor : -minor;
        }
}

void mat4::inverse()
{
    const mat4 before = *this;
    adjoint();
    // First element of the adjugate times the old matrix, which is the determinant. A scale by 2
    // gives 2 * 4 = 8, and 4 / 8 = 0.5 becomes the new m[0].
    const float det = before.m[0] * m[0] + before.m[1] * m[4] + before.m[2] * m[8] + before.m[3] * m[12];
    if (det == 0.0f) {
        identity();
        return;
    }
    const float inv = 1.0f / det;
    for (float& e : m)
        e *= inv;
}

void mat4::transpose()
{
    // Starting above the diagonal swaps each pair once; a full loop would swap everything back.
    for (int c = 0; c < 4; ++c)
        for (int r = c + 1; r < 4; ++r) {
            const float t = m[c * 4 + r];
            m[c * 4 + r] = m[r * 4 + c];
            m[r * 4 + c] = t;
        }
}

// ---- Rotations, axes and reflections ----

void mat4::from_quat(const quat& q)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    m[0] = 1.0f - 2.0f * (y * y + z * z);
    m[1] = 2.0f * (x * y + w * z);
    m[2] = 2.0f * (x * z - w * y);
    m[4] = 2.0f * (x * y - w * z);
    m[5] = 1.0f - 2.0f * (x * x + z * z);
    m[6] = 2.0f * (y * z + w * x);
    m[8] = 2.0f * (x * z + w * y);
    m[9] = 2.0f * (y * z - w * x);
    m[10] = 1.0f - 2.0f * (x * x + y * y);
}

void mat4::to_quat(quat& q) const
{
    const float trace = m[0] + m[5] + m[10];
    // For a rotation, s starts as twice w. When the trace is not positive, w may be near 0, so the
    // largest diagonal element picks the component to divide by instead. A half turn about X has
    // diagonal 1, -1, -1, giving s = 2 and q.x = 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f);
        q.w = s * 0.5f;
        s = 0.5f / s;
        q.x = (m[6] - m[9]) * s;
        q.y = (m[8] - m[2]) * s;
        q.z = (m[1] - m[4]) * s;
        return;
    }
    static const int NEXT[3] = {1, 2, 0};
    int i = 0;
    if (m[5] > m[0])
        i = 1;
    if (m[10] > m[i * 5])
        i = 2;
    const int j = NEXT[i], k = NEXT[j];
    float s = std::sqrt(m[i * 5] - (m[j * 5] + m[k * 5]) + 1.0f);
    float* xyz[3] = {&q.x, &q.y, &q.z};
    *xyz[i] = s * 0.5f;
    if (s != 0.0f)
        s = 0.5f / s;
    q.w = (m[j * 4 + k] - m[k * 4 + j]) * s;
    *xyz[j] = (m[i * 4 + j] + m[j * 4 + i]) * s;
    *xyz[k] = (m[i * 4 + k] + m[k * 4 + i]) * s;
}

void mat4::from_axes(const vec4& x, const vec4& y, const vec4& z)
{
    identity();
    const vec4* cols[3] = {&x, &y, &z};
    for (int c = 0; c < 3; ++c) {
        m[c * 4 + 0] = cols[c]->x;
        m[c * 4 + 1] = cols[c]->y;
        m[c * 4 + 2] = cols[c]->z;
    }
}

void mat4::to_axes(vec4& x, vec4& y, vec4& z) const
{
    vec4* cols[3] = {&x, &y, &z};
    for (int c = 0; c < 3; ++c) {
        cols[c]->x = m[c * 4 + 0];
        cols[c]->y = m[c * 4 + 1];
        cols[c]->z = m[c * 4 + 2];
    }
}

// Uses this matrix as workspace, so its former contents are lost, translation included.
void mat4::from_axes_to_quaternion(const vec4& x, const vec4& y, const vec4& z, quat& q)
{
    from_axes(x, y, z);
    to_quat(q);
}

void mat4::from_quaternion_to_axes(const quat& q, vec4& x, vec4& y, vec4& z)
{
    from_quat(q);
    to_axes(x, y, z);
}

void mat4::build_reflection_matrix(const vec4& point, const vec4& normal)
{
    build_reflection_matrix(vec4(normal.x, normal.y, normal.z, -point.dot(normal)));
}

void mat4::build_reflection_matrix(const vec4& plane)
{
    // Subtracts twice the distance to the plane along its normal. For the plane y = 1, that is (0,
    // 1, 0) with w = -1, m[5] is -1 and m[13] is 2, so y = 3 goes to -1.
    const float n[3] = {plane.x, plane.y, plane.z};
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r)
            m[c * 4 + r] = (r == c ? 1.0f : 0.0f) - 2.0f * n[r] * n[c];
        m[c * 4 + 3] = 0.0f;
        m[12 + c] = -2.0f * plane.w * n[c];
    }
    m[15] = 1.0f;
}

}  // namespace vyk
