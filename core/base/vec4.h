// Four single-precision components; a new vec4 is (0, 0, 0, 1).
//
// The member and the free forms of + and of scaling by a float differ in w:
// the members work on all four components, the free forms treat the result as
// a point (w = 1). C++ picks the member for a modifiable left operand and the
// free form for a constant one; callers that care about w can name the form
// they mean (a.operator+(b) or vyk::operator+(a, b)).
#pragma once

#include "core/base/vec2.h"
#include "core/base/vec3.h"

namespace vyk {

struct vec4 {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    constexpr vec4() = default;
    constexpr vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr explicit vec4(const vec3& v) : x(v.x), y(v.y), z(v.z), w(1.0f) {}

    // All with w = 1.
    static const vec4 ZERO;
    static const vec4 ONE;
    static const vec4 UNIT_X_AXIS;
    static const vec4 UNIT_Y_AXIS;
    static const vec4 UNIT_Z_AXIS;

    // ---- Copies ----
    void set(float x_, float y_, float z_, float w_)
    {
        x = x_;
        y = y_;
        z = z_;
        w = w_;
    }
    void set(const vec4& v) { *this = v; }
    void set(const vec4* v)
    {
        if (v)
            *this = *v;
    }
    vec4& operator=(const vec3& v)
    {
        set(v.x, v.y, v.z, 1.0f);
        return *this;
    }
    vec4& operator=(const vec2& v)
    {
        set(v.x, v.y, 0.0f, 1.0f);
        return *this;
    }
    vec3 get_vec3() const { return vec3(x, y, z); }
    vec2 get_vec2() const { return vec2(x, y); }
    void to_float_array(float* out) const
    {
        if (!out)
            return;
        out[0] = x;
        out[1] = y;
        out[2] = z;
        out[3] = w;
    }
    void from_float_array(const float* in)
    {
        if (in)
            set(in[0], in[1], in[2], in[3]);
    }

    // ---- Arithmetic over all four components ----
    vec4 operator+(const vec4& v) { return vec4(x + v.x, y + v.y, z + v.z, w + v.w); }
    vec4 operator-(const vec4& v) { return vec4(x - v.x, y - v.y, z - v.z, w - v.w); }
    vec4 operator*(const vec4& v) { return vec4(x * v.x, y * v.y, z * v.z, w * v.w); }
    vec4 operator*(float s) { return vec4(x * s, y * s, z * s, w * s); }
    vec4& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    vec4& operator+=(const vec4& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        w += v.w;
        return *this;
    }
    vec4 operator-() const { return vec4(-x, -y, -z, 1.0f); }

    // ---- Geometry over x, y, z ----
    float dot(const vec4& v) const { return x * v.x + y * v.y + z * v.z; }
    // this × v, w = 1.
    vec4 cross(const vec4& v) const;
    float length() const;
    // w is left; a zero-length vector gets x = y = z = 0.
    void normalize();
    // this = a − b over x, y, z, with w = 0: a direction.
    void make_vec(const vec4& a, const vec4& b);
    // Degrees; x, y, z turn, w stays.
    void rotate_z(float degrees);
    void rotate_y(float degrees);
    // this − n·(this·n) with the member forms, so w becomes w − n.w·d.
    vec4 project_on_plane(const vec4& n) const;
    // Degrees.
    float pitch() const;
    float yaw() const;
    float roll() const;

    // ---- Comparison and limits ----
    bool operator==(const vec4& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    bool is_equal(float x_, float y_, float z_, float w_) const { return *this == vec4(x_, y_, z_, w_); }
    // Each of the four components, w included.
    void clamp(float lo, float hi);
};

// Point forms: w of the result is 1.
inline vec4 operator+(const vec4& a, const vec4& b) { return vec4(a.x + b.x, a.y + b.y, a.z + b.z, 1.0f); }
inline vec4 operator*(const vec4& v, float s) { return vec4(v.x * s, v.y * s, v.z * s, 1.0f); }
inline vec4 operator-(const vec4& a, const vec4& b) { return vec4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }

}  // namespace vyk
