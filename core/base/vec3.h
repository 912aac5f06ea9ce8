// Three single-precision components; a new vec3 is (0, 0, 0).
#pragma once

namespace vyk {

struct vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr vec3() = default;
    constexpr vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    void set(float x_, float y_, float z_)
    {
        x = x_;
        y = y_;
        z = z_;
    }

    // Non-const like those of vec4, so that a modifiable left operand picks the member form.
    vec3 operator+(const vec3& v) { return vec3(x + v.x, y + v.y, z + v.z); }
    vec3 operator-(const vec3& v) { return vec3(x - v.x, y - v.y, z - v.z); }

    vec3& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }

    vec3& operator+=(const vec3& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }

    vec3 cross(const vec3& v) const;
    float length() const;
    // A zero vector stays zero.
    void normalize();
    // Inclusive: each component within tolerance of v's.
    bool is_equal(const vec3& v, float tolerance) const;
};

inline vec3 operator-(const vec3& a, const vec3& b) { return vec3(a.x - b.x, a.y - b.y, a.z - b.z); }
inline vec3 operator*(const vec3& v, float s) { return vec3(v.x * s, v.y * s, v.z * s); }

}  // namespace vyk
