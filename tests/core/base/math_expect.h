// Tolerant comparisons of the math value types for the foundation tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "core/base/mat4.h"
#include "core/base/quat.h"
#include "core/base/vec3.h"
#include "core/base/vec4.h"

namespace mathtest {

// The helpers here return gtest results that print the differing values when a check fails. The
// near overloads hand the components of two values to near_all, which compares them one by one,
// and same_rotation compares quaternions as rotations instead. TOL is an absolute tolerance and
// the default for the comparisons.
constexpr float TOL = 1e-5f;

inline ::testing::AssertionResult near_all(const float* a, const float* b, int n, float tol)
{
    // The comparison is written as "not within tolerance" so that a NaN on either side fails. A
    // plain "greater than" would let it pass.
    for (int k = 0; k < n; ++k)
        if (!(std::fabs(a[k] - b[k]) <= tol))
            return ::testing::AssertionFailure() << "component " << k << ": " << a[k] << " vs " << b[k];
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult near(const vyk::vec4& a, const vyk::vec4& b, float tol = TOL)
{
    // This reads four floats starting at x, so it relies on the components lying next to each
    // other in order.
    return near_all(&a.x, &b.x, 4, tol);
}

inline ::testing::AssertionResult near_xyz(const vyk::vec4& a, const vyk::vec4& b, float tol = TOL)
{
    return near_all(&a.x, &b.x, 3, tol);
}

inline ::testing::AssertionResult near(const vyk::vec3& a, const vyk::vec3& b, float tol = TOL)
{
    return near_all(&a.x, &b.x, 3, tol);
}

inline ::testing::AssertionResult near(const vyk::mat4& a, const vyk::mat4& b, float tol = TOL)
{
    return near_all(a.m, b.m, 16, tol);
}

inline ::testing::AssertionResult near(const vyk::quat& a, const vyk::quat& b, float tol = TOL)
{
    return near_all(&a.x, &b.x, 4, tol);
}

// q and −q are the same rotation.
inline ::testing::AssertionResult same_rotation(const vyk::quat& a, const vyk::quat& b, float tol = TOL)
{
    // For unit quaternions the dot product is 1 when they are equal and -1 when one is the
    // negative of the other, so its absolute value decides.
    const float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (std::fabs(std::fabs(d) - 1.0f) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

inline vyk::mat4 rotation_matrix(const vyk::quat& q)
{
    vyk::mat4 m;
    m.from_quat(q);
    return m;
}

inline vyk::quat axis_angle(float degrees, float x, float y, float z)
{
    vyk::quat q;
    q.from_axis_angle(degrees, x, y, z, true);
    return q;
}

}  // namespace mathtest
