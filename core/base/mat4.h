// 4x4 single-precision matrix, stored column by column: element k is row k % 4
// of column k / 4, the translation sits in elements 12 to 14. Matrices multiply
// column vectors from the left, so A × B applies B first. Angles are in degrees.
// A new mat4 is the identity.
#pragma once

#include "core/base/vec4.h"

namespace vyk {

struct quat;

struct mat4 {
    float m[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                   0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    constexpr mat4() = default;
    // In storage order, that is column by column.
    constexpr mat4(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7,
                   float m8, float m9, float m10, float m11, float m12, float m13, float m14, float m15)
        : m{m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15}
    {
    }
    // A null pointer gives the identity.
    explicit mat4(const float* values) { from_float_array(values); }

    // ---- Whole-matrix copies ----
    void identity();
    void zero();
    mat4& operator=(const float* values)
    {
        from_float_array(values);
        return *this;
    }
    // A null pointer does nothing.
    void from_float_array(const float* values);
    void to_float_array(float* out) const;
    float* ptr() { return m; }
    const float* ptr() const { return m; }
    // True when any element differs, a NaN included.
    bool operator!=(const float* values) const;

    // ---- Products ----
    mat4 concat(const mat4& other) const;
    mat4 operator*(const mat4& other) const { return concat(other); }
    // Over all four rows, v's w included.
    vec4 operator*(const vec4& v) const;

    // ---- Building blocks: init_ writes all sixteen elements, set_ only those named ----
    void init_translate(float x, float y, float z);
    void init_translate(const vec4& v) { init_translate(v.x, v.y, v.z); }
    void init_translate(const vec4* v)
    {
        if (v)
            init_translate(v->x, v->y, v->z);
    }
    void set_translate(float x, float y, float z);
    void init_scale(float x, float y, float z);
    void init_scale(const vec4& v) { init_scale(v.x, v.y, v.z); }
    void init_scale(const vec4* v)
    {
        if (v)
            init_scale(v->x, v->y, v->z);
    }
    void set_scale(float x, float y, float z);
    void init_rotate_x(float degrees);
    void init_rotate_y(float degrees);
    void init_rotate_z(float degrees);
    // Normalises the caller's axis in place; a zero axis gives the identity.
    void init_rotate_axis(float degrees, vec4& axis);
    void init_euler_angles(float a, float b, float c);

    // ---- Projections and views ----
    // far_plane == -1 exactly puts the far plane at infinity.
    void buildRHPerspectiveProjectionMatrix(float fov, float aspect, float near_plane, float far_plane,
                                            float epsilon);
    void buildRHPerspectiveProjectionMatrix_v2(float fov, bool vertical_fov, float aspect, float near_plane,
                                               float far_plane, float epsilon);
    // aspect is not used: both fields of view are given.
    void buildRHTwoFovPerspectiveProjectionMatrix(float fov_x, float fov_y, float aspect, float near_plane,
                                                  float far_plane, float epsilon);
    void buildLHPerspectiveProjectionMatrix(float fov, float aspect, float near_plane, float far_plane);
    void buildRHOrthographicProjectionMatrix(float left, float right, float bottom, float top, float near_plane,
                                             float far_plane);
    // The same matrix as the right-handed form.
    void buildLHOrthographicProjectionMatrix(float left, float right, float bottom, float top, float near_plane,
                                             float far_plane);
    void buildRHUVNCameraMatrix(const vec4& eye, const vec4& target, const vec4& up);
    void buildLHUVNCameraMatrix(const vec4& eye, const vec4& target, const vec4& up);

    // ---- Inverse and friends ----
    // A singular matrix (determinant exactly 0) becomes the identity.
    void inverse();
    void transpose();
    // The adjugate.
    void adjoint();

    // ---- Rotations, axes and reflections ----
    // Writes the upper 3x3 only; q is taken as it is, not normalised.
    void from_quat(const quat& q);
    void to_quat(quat& q) const;
    void from_axes(const vec4& x, const vec4& y, const vec4& z);
    // Columns 0 to 2 into x, y, z; their w is left.
    void to_axes(vec4& x, vec4& y, vec4& z) const;
    void from_axes_to_quaternion(const vec4& x, const vec4& y, const vec4& z, quat& q);
    void from_quaternion_to_axes(const quat& q, vec4& x, vec4& y, vec4& z);
    // Plane through point with unit normal.
    void build_reflection_matrix(const vec4& point, const vec4& normal);
    // Plane a·x + b·y + c·z + d = 0 with unit (a, b, c).
    void build_reflection_matrix(const vec4& plane);

private:
    // Rotation in the plane of two coordinate axes, turning the first towards the second.
    void init_rotate_plane(float degrees, int from_axis, int to_axis);
    void build_rh_perspective(float sx, float sy, float near_plane, float far_plane, float epsilon);
    void build_uvn(const vec4& eye, vec4 n, const vec4& up);
};

// Determinant of the 3x3 array A(p, q) = m[g_p·4 + i_q].
float MINOR(const mat4& m, int g0, int g1, int g2, int i0, int i1, int i2);
float det2x2(float a, float b, float c, float d);
float det3x3(float a, float b, float c, float d, float e, float f, float g, float h, float i);

}  // namespace vyk
