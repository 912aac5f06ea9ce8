// 4x4 matrices: products, building blocks, inverse, projections and views, reflections.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/base/mat4.h"
#include "core/base/mat4d.h"
#include "core/base/quat.h"
#include "tests/core/base/math_expect.h"

namespace {

using vyk::mat4;
using vyk::vec4;
using mathtest::near;

// These tests build matrices, apply them to points with known images and compare the results,
// mostly within a small tolerance. The small builders up front turn the in-place init calls into
// expressions, so that products can be written in one line. Two conventions run through all of it:
// elements are stored column by column with the translation in elements 12 to 14, and a product
// applies its right operand first. Exact comparison goes through the matrix's != against a float
// array, and the tolerant kind through the near helpers.
mat4 translate(float x, float y, float z)
{
    mat4 m;
    m.init_translate(x, y, z);
    return m;
}

mat4 scale(float x, float y, float z)
{
    mat4 m;
    m.init_scale(x, y, z);
    return m;
}

// The axis is taken by value because init_rotate_axis normalises the vector it is given. The
// caller's own vector stays as it was.
mat4 rotate_axis(float degrees, vec4 axis)
{
    mat4 m;
    m.init_rotate_axis(degrees, axis);
    return m;
}

mat4 rotate_x(float d)
{
    mat4 m;
    m.init_rotate_x(d);
    return m;
}

mat4 rotate_y(float d)
{
    mat4 m;
    m.init_rotate_y(d);
    return m;
}

mat4 rotate_z(float d)
{
    mat4 m;
    m.init_rotate_z(d);
    return m;
}

// Point after the perspective divide.
vec4 ndc(const mat4& projection, const vec4& p)
{
    // Clip w must not be zero here, so callers pass points that lie off the plane through the eye.
    const vec4 c = projection * p;
    return vec4(c.x / c.w, c.y / c.w, c.z / c.w, 1);
}

TEST(Mat4Test, NewMatrixIsIdentityAndStoresColumnByColumn)
{
    const mat4 m;
    // Elements 0, 5, 10 and 15 are the diagonal, which are the multiples of 5 in a four by four
    // layout.
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(m.m[k], (k % 5 == 0) ? 1.0f : 0.0f);
    // The sixteen arguments come in storage order, so 7, 8, 9 are the translation. A point with w
    // = 1 moves from (1, 1, 1) to (8, 9, 10).
    const mat4 t(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1);
    EXPECT_EQ(t * vec4(1, 1, 1, 1), vec4(8, 9, 10, 1));
    EXPECT_EQ(t * vec4(1, 1, 1, 0), vec4(1, 1, 1, 0)) << "a direction ignores the translation";
    EXPECT_FALSE(mat4(t.ptr()) != t.ptr());
    EXPECT_FALSE(mat4(static_cast<const float*>(nullptr)) != mat4().ptr()) << "null gives the identity";
}

TEST(Mat4Test, ArrayCopiesAndComparisonCountNanAsDifferent)
{
    float values[16];
    for (int k = 0; k < 16; ++k)
        values[k] = static_cast<float>(k);
    mat4 m;
    m = values;
    float out[16] = {};
    m.to_float_array(out);
    EXPECT_FALSE(m != out);
    // A null array is ignored in both directions, so the matrix still equals the values it was
    // given before.
    m.from_float_array(nullptr);
    m.to_float_array(nullptr);
    EXPECT_FALSE(m != values);
    out[7] = 100;
    EXPECT_TRUE(m != out);
    // NaN is unequal even to itself, so a matrix that holds one differs from its own storage. Code
    // that uses != to detect a change will see one every time.
    m.m[3] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(m != m.ptr());
    m.zero();
    for (float e : m.m)
        EXPECT_EQ(e, 0.0f);
}

TEST(Mat4Test, ProductAppliesTheRightOperandFirst)
{
    // With t * r the point (1, 0, 0) is turned to (0, 1, 0) and then moved to (10, 1, 0).
    // r.concat(t) is r * t: the point moves to (11, 0, 0) first and is then turned to (0, 11, 0).
    const mat4 t = translate(10, 0, 0);
    const mat4 r = rotate_z(90);
    // Rotate first, then translate; and the other way round.
    EXPECT_TRUE(near((t * r) * vec4(1, 0, 0, 1), vec4(10, 1, 0, 1)));
    EXPECT_TRUE(near(r.concat(t) * vec4(1, 0, 0, 1), vec4(0, 11, 0, 1)));
}

TEST(Mat4Test, SetTranslateKeepsTheRestInitTranslateResets)
{
    mat4 m = scale(2, 3, 4);
    // Element 15 is cleared to show that set_translate writes it as well: the result below has w =
    // 1 again. The scale stays, so x becomes 2 * 1 + 1 = 3.
    m.m[15] = 0;
    m.set_translate(1, 2, 3);
    EXPECT_EQ(m * vec4(1, 1, 1, 1), vec4(3, 5, 7, 1));
    m.init_translate(vec4(1, 2, 3, 0));
    EXPECT_EQ(m * vec4(1, 1, 1, 1), vec4(2, 3, 4, 1));
    const vec4 p(5, 6, 7, 1);
    m.init_translate(&p);
    EXPECT_EQ(m * vec4(0, 0, 0, 1), vec4(5, 6, 7, 1));
    // set_scale replaces the diagonal and keeps the translation (5, 6, 7), which gives 2 + 5 = 7
    // for x. init_scale below clears the translation and ignores the fourth component of its
    // vector.
    m.set_scale(2, 2, 2);
    EXPECT_EQ(m * vec4(1, 1, 1, 1), vec4(7, 8, 9, 1));
    m.init_scale(vec4(2, 3, 4, 9));
    EXPECT_EQ(m * vec4(1, 1, 1, 1), vec4(2, 3, 4, 1));
}

TEST(Mat4Test, RotationsAreRightHanded)
{
    struct Case {
        const char* what;
        mat4 m;
        vec4 in, out;
    };
    // The axis rows cover a vector that is not of unit length, one that is not along a coordinate
    // axis, and a zero vector. A turn of 120 degrees about (1, 1, 1) moves x to y, y to z and z to
    // x, so its result is exact enough to write down.
    const Case cases[] = {
        {"x turns y to z", rotate_x(90), vec4(0, 1, 0, 1), vec4(0, 0, 1, 1)},
        {"y turns z to x", rotate_y(90), vec4(0, 0, 1, 1), vec4(1, 0, 0, 1)},
        {"z turns x to y", rotate_z(90), vec4(1, 0, 0, 1), vec4(0, 1, 0, 1)},
        {"axis x", rotate_axis(90, vec4(3, 0, 0, 0)), vec4(0, 1, 0, 1), vec4(0, 0, 1, 1)},
        {"axis diagonal, third of a turn", rotate_axis(120, vec4(1, 1, 1, 0)), vec4(1, 0, 0, 1), vec4(0, 1, 0, 1)},
        {"zero axis turns nothing", rotate_axis(90, vec4(0, 0, 0, 0)), vec4(1, 2, 3, 1), vec4(1, 2, 3, 1)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(near(c.m * c.in, c.out)) << c.what;

    // The vector has length 5 and w = 1. After the call its direction has unit length, while w is
    // left alone.
    vec4 axis(0, 0, 5, 1);
    mat4 m;
    m.init_rotate_axis(30, axis);
    EXPECT_EQ(axis, vec4(0, 0, 1, 1)) << "the caller's axis is normalised in place";
    EXPECT_TRUE(near(m, rotate_z(30)));
}

TEST(Mat4Test, EulerAnglesComposeTheSingleAxisRotations)
{
    // −b about Y applies first, then a about X, then c about Z.
    struct Case {
        float a, b, c;
    };
    // Rows with a single angle pin the sign of each rotation, and rows with several angles pin
    // their order.
    const Case cases[] = {{37, 0, 0}, {0, 52, 0}, {0, 0, -71}, {30, 40, 50}, {-120, 75, 10}, {90, 90, 90}};
    for (const Case& c : cases) {
        mat4 e;
        e.init_euler_angles(c.a, c.b, c.c);
        EXPECT_TRUE(near(e, (rotate_z(c.c) * rotate_x(c.a)) * rotate_y(-c.b)))
            << c.a << ", " << c.b << ", " << c.c;
    }
}

TEST(Mat4Test, InverseTimesMatrixIsIdentity)
{
    // The last row of this matrix is (0.5, 0, 1, 3), not (0, 0, 0, 1). A shortcut that inverts
    // rotation and translation separately would fail on it.
    mat4 general(2, 1, 0, 0.5f, -1, 3, 1, 0, 0.5f, 0, 4, 1, 1, 2, -1, 3);
    mat4 perspective;
    perspective.buildRHPerspectiveProjectionMatrix(60, 1.5f, 0.1f, 100, 0.00001f);
    mat4 view;
    view.buildRHUVNCameraMatrix(vec4(3, 4, 5, 1), vec4(0, 0, 0, 1), vec4(0, 1, 0, 0));
    struct Case {
        const char* what;
        mat4 m;
        float tolerance;
    };
    const Case cases[] = {
        {"translation", translate(1, -2, 3), 1e-6f},
        {"rotation", rotate_axis(33, vec4(1, 2, 3, 0)), 1e-5f},
        {"scale, rotation, translation", (translate(4, 5, 6) * rotate_x(25)) * scale(2, 0.5f, 3), 1e-5f},
        {"general", general, 1e-5f},
        {"perspective", perspective, 1e-4f},
        {"view", view, 1e-5f},
    };
    for (const Case& c : cases) {
        // inverse works in place, so a copy is inverted and the original is kept for the products.
        // Both orders are checked because a wrong inverse need not fail in both.
        mat4 inv = c.m;
        inv.inverse();
        EXPECT_TRUE(near(inv * c.m, mat4(), c.tolerance)) << c.what;
        EXPECT_TRUE(near(c.m * inv, mat4(), c.tolerance)) << c.what;
    }
}

TEST(Mat4Test, InverseOfTranslationNegatesIt)
{
    mat4 m = translate(1, 2, 3);
    m.inverse();
    // A tolerance of zero demands equal values; the helper compares with <=, so equal elements
    // still pass.
    EXPECT_TRUE(near(m, translate(-1, -2, -3), 0.0f));
}

TEST(Mat4Test, SingularMatrixInvertsToIdentity)
{
    mat4 zero;
    zero.zero();
    // One axis is flattened to zero here, and the next matrix has two equal columns. In both cases
    // the determinant is zero, and inverse replaces the matrix with the identity instead of
    // leaving it unchanged or dividing by zero.
    mat4 flat = scale(1, 1, 0);
    mat4 repeated(1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 1);
    for (mat4 m : {zero, flat, repeated}) {
        m.inverse();
        EXPECT_TRUE(near(m, mat4(), 0.0f));
    }
}

TEST(Mat4Test, AdjointTimesMatrixIsDeterminantTimesIdentity)
{
    // The upper part is diagonal, so the determinant is 2 * 3 * 4 * 1 = 24 and the translation
    // does not enter it.
    const mat4 a(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1);
    mat4 adj = a;
    adj.adjoint();
    mat4 scaled;
    scaled.set_scale(24, 24, 24);
    // set_scale does not touch the last diagonal element, so that one is set by hand to get 24
    // times the whole identity.
    scaled.m[15] = 24;
    EXPECT_TRUE(near(adj * a, scaled));
    EXPECT_FLOAT_EQ(vyk::det2x2(1, 2, 3, 4), -2.0f);
    EXPECT_FLOAT_EQ(vyk::det3x3(2, 0, 0, 0, 3, 0, 0, 0, 4), 24.0f);
    EXPECT_FLOAT_EQ(vyk::MINOR(a, 0, 1, 2, 0, 1, 2), 24.0f);
    // The first three indices pick columns as stored and the last three pick elements within them.
    // Here that gives (0, 3, 0), (0, 0, 4) and (1, 2, 3), with determinant 3 * 4 * 1 = 12. Read as
    // rows, the same indices would give 0.
    EXPECT_FLOAT_EQ(vyk::MINOR(a, 1, 2, 3, 0, 1, 2), 12.0f);
}

TEST(Mat4Test, TransposeSwapsRowsAndColumns)
{
    mat4 m(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    m.transpose();
    EXPECT_FALSE(m != mat4(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15).ptr());
}

TEST(Mat4Test, RightHandedPerspectiveMapsFrustumToClipCube)
{
    // Vertical fov 90, aspect 2: at depth 1 the frustum spans x in [−2, 2], y in [−1, 1].
    mat4 p;
    p.buildRHPerspectiveProjectionMatrix(90, 2, 1, 10, 0.00001f);
    EXPECT_EQ(p.m[15], 0.0f);
    // With element 11 at -1 and element 15 at 0, clip w is the distance in front of the eye, -z.
    EXPECT_EQ(p.m[11], -1.0f);
    EXPECT_TRUE(near(ndc(p, vec4(2, 1, -1, 1)), vec4(1, 1, -1, 1)));
    EXPECT_TRUE(near(ndc(p, vec4(-20, -10, -10, 1)), vec4(-1, -1, 1, 1)));
    // Depth is not linear. At z = -2 clip z is 22/9 - 20/9 = 2/9, and dividing by w = 2 gives 1/9,
    // although the point is much nearer to the near plane than to the far one.
    EXPECT_TRUE(near(ndc(p, vec4(0, 0, -2, 1)), vec4(0, 0, 1.0f / 9, 1)));

    // The same frustum by its horizontal field of view: tan(h/2) = 2.
    const float horizontal = 2 * std::atan(2.0f) / 0.017453292f;
    mat4 h;
    // With false the angle is used as the horizontal one. The aspect of 2 then brings it back to a
    // vertical angle of 90 degrees, so the matrix must equal the first.
    h.buildRHPerspectiveProjectionMatrix_v2(horizontal, false, 2, 1, 10, 0.00001f);
    EXPECT_TRUE(near(h, p));
    mat4 two;
    two.buildRHTwoFovPerspectiveProjectionMatrix(horizontal, 90, 123, 1, 10, 0.00001f);
    EXPECT_TRUE(near(two, p)) << "the aspect does not enter";
}

TEST(Mat4Test, PerspectiveFarPlaneAtInfinityOnlyForExactlyMinusOne)
{
    const float eps = 0.00001f, n = 0.5f;
    mat4 inf;
    inf.buildRHPerspectiveProjectionMatrix(60, 1, n, -1, eps);
    // These two elements put the near plane at exactly -1: (n * (1 - eps) + n * (eps - 2)) / n =
    // -1. Far away the depth approaches 1 - eps, here 0.99999, so it stays below 1.
    EXPECT_EQ(inf.m[10], eps - 1);
    EXPECT_EQ(inf.m[14], n * (eps - 2));
    // Just past −1 the far plane is an ordinary one (here behind the eye), mapped to depth 1.
    mat4 ordinary;
    ordinary.buildRHPerspectiveProjectionMatrix(60, 1, n, -1.0001f, eps);
    EXPECT_NEAR(ndc(ordinary, vec4(0, 0, 1.0001f, 1)).z, 1.0f, 1e-4f);
    EXPECT_NEAR(ndc(ordinary, vec4(0, 0, -n, 1)).z, -1.0f, 1e-4f);
    // Whatever the distance, a point stays inside the clip cube in depth.
    EXPECT_LT(ndc(inf, vec4(0, 0, -1e6f, 1)).z, 1.0f);
    EXPECT_NEAR(ndc(inf, vec4(0, 0, -n, 1)).z, -1.0f, 1e-4f);
}

TEST(Mat4Test, LeftHandedPerspectiveLooksDownPositiveZ)
{
    mat4 p;
    p.buildLHPerspectiveProjectionMatrix(90, 2, 1, 10);
    EXPECT_EQ(p.m[11], 1.0f);
    EXPECT_EQ(p.m[15], 0.0f);
    // In this matrix w is +z. At depth 3 the frustum reaches x = 6 and y = 3, so the point lies on
    // its upper right edge and both ratios are 1.
    const vec4 c = p * vec4(6, 3, 3, 1);
    EXPECT_FLOAT_EQ(c.w, 3.0f);
    EXPECT_NEAR(c.x / c.w, 1.0f, 1e-5f);
    EXPECT_NEAR(c.y / c.w, 1.0f, 1e-5f);
}

TEST(Mat4Test, OrthographicMapsTheBoxToTheClipCubeInBothHandednesses)
{
    mat4 rh, lh;
    rh.buildRHOrthographicProjectionMatrix(-4, 2, -1, 3, 1, 11);
    lh.buildLHOrthographicProjectionMatrix(-4, 2, -1, 3, 1, 11);
    // Both builders give the same matrix element by element, so the mappings checked on rh below
    // hold for lh too: near and far are distances along -z, with z = -1 going to -1 and z = -11 to
    // 1.
    EXPECT_FALSE(rh != lh.ptr());
    EXPECT_TRUE(near(rh * vec4(-4, -1, -1, 1), vec4(-1, -1, -1, 1)));
    EXPECT_TRUE(near(rh * vec4(2, 3, -11, 1), vec4(1, 1, 1, 1)));
    EXPECT_TRUE(near(rh * vec4(-1, 1, -6, 1), vec4(0, 0, 0, 1)));
}

TEST(Mat4Test, ViewMatricesPutTheEyeAtTheOrigin)
{
    struct Case {
        const char* what;
        bool right_handed;
        vec4 eye, target, up;
        vec4 world, view;
    };
    // In the third row the eye sits at +x and looks along -x. Forward cross up is (-1, 0, 0) x (0,
    // 1, 0) = (0, 0, -1), so a point at z = -1 appears one unit to the right and three units
    // ahead.
    const Case cases[] = {
        {"rh target ahead on -z", true, vec4(0, 0, 5, 1), vec4(0, 0, 0, 1), vec4(0, 1, 0, 0), vec4(0, 0, 0, 1),
         vec4(0, 0, -5, 1)},
        {"rh right stays right", true, vec4(0, 0, 5, 1), vec4(0, 0, 0, 1), vec4(0, 1, 0, 0), vec4(1, 2, 0, 1),
         vec4(1, 2, -5, 1)},
        {"rh from +x, -z is to the right", true, vec4(3, 0, 0, 1), vec4(0, 0, 0, 1), vec4(0, 1, 0, 0),
         vec4(0, 0, -1, 1), vec4(1, 0, -3, 1)},
        {"rh eye itself", true, vec4(1, 2, 3, 1), vec4(4, -2, 0, 1), vec4(0, 1, 0, 0), vec4(1, 2, 3, 1),
         vec4(0, 0, 0, 1)},
        {"lh target ahead on +z", false, vec4(0, 0, 5, 1), vec4(0, 0, 0, 1), vec4(0, 1, 0, 0), vec4(0, 0, 0, 1),
         vec4(0, 0, 5, 1)},
    };
    for (const Case& c : cases) {
        mat4 v;
        if (c.right_handed)
            v.buildRHUVNCameraMatrix(c.eye, c.target, c.up);
        else
            v.buildLHUVNCameraMatrix(c.eye, c.target, c.up);
        EXPECT_TRUE(near(v * c.world, c.view)) << c.what;
        // With the translation removed, the transpose times the matrix is the identity exactly
        // when the three axes are perpendicular and of unit length.
        mat4 rotation = v;
        rotation.set_translate(0, 0, 0);
        mat4 transposed = rotation;
        transposed.transpose();
        EXPECT_TRUE(near(transposed * rotation, mat4())) << c.what << ": rotation part is orthonormal";
    }
}

TEST(Mat4Test, ReflectionMirrorsThroughThePlane)
{
    mat4 by_point, by_plane;
    by_point.build_reflection_matrix(vec4(5, 2, -1, 1), vec4(0, 1, 0, 0));
    // The plane is given as normal and offset with n · p + d = 0, so (0, 1, 0, -2) is y = 2. The
    // first form reaches the same plane through a point on it, whose x and z do not matter. A
    // height of 5 mirrors to 2 * 2 - 5 = -1.
    by_plane.build_reflection_matrix(vec4(0, 1, 0, -2));
    EXPECT_TRUE(near(by_point, by_plane));
    EXPECT_TRUE(near(by_point * vec4(1, 5, 3, 1), vec4(1, -1, 3, 1)));

    vec4 n(1, 1, 0, 0);
    n.normalize();
    mat4 tilted;
    tilted.build_reflection_matrix(vec4(1, 0, 0, 1), n);
    EXPECT_TRUE(near(tilted * vec4(1, 0, 0, 1), vec4(1, 0, 0, 1))) << "a point on the plane stays";
    // The plane is x + y = 1. The point lies 1/√2 behind it and moves by twice that along the
    // normal, which adds 1 to both x and y.
    EXPECT_TRUE(near(tilted * vec4(0, 0, 7, 1), vec4(1, 1, 7, 1)));
    EXPECT_TRUE(near(tilted * tilted, mat4())) << "twice is no reflection";
}

TEST(Mat4Test, AxesRoundTripThroughColumns)
{
    const vec4 x(0, 1, 0, 9), y(-1, 0, 0, 9), z(0, 0, 1, 9);
    mat4 m;
    // This leftover translation must be gone after from_axes. The w values of 9 are there to show
    // that they are ignored, and the 7s below that to_axes leaves w as it was.
    m.m[12] = 5;
    m.from_axes(x, y, z);
    EXPECT_TRUE(near(m, rotate_z(90))) << "from_axes starts from the identity";
    vec4 ox(0, 0, 0, 7), oy(0, 0, 0, 7), oz(0, 0, 0, 7);
    m.to_axes(ox, oy, oz);
    EXPECT_EQ(ox, vec4(0, 1, 0, 7));
    EXPECT_EQ(oy, vec4(-1, 0, 0, 7));
    EXPECT_EQ(oz, vec4(0, 0, 1, 7));

    vyk::quat q;
    m.from_axes_to_quaternion(x, y, z, q);
    // A quaternion and its negative describe the same rotation, so the components are not compared
    // directly.
    EXPECT_TRUE(mathtest::same_rotation(q, mathtest::axis_angle(90, 0, 0, 1)));
    mat4 other;
    other.from_quaternion_to_axes(mathtest::axis_angle(90, 1, 0, 0), ox, oy, oz);
    EXPECT_TRUE(mathtest::near_xyz(oy, vec4(0, 0, 1, 0)));
    EXPECT_TRUE(mathtest::near_xyz(oz, vec4(0, -1, 0, 0)));
}

TEST(Mat4dTest, IdentityAndArrayCopy)
{
    vyk::mat4d m;
    const double values[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    m = values;
    EXPECT_EQ(m.m[9], 10.0);
    // Assigning a null array keeps the old contents; here it does not give the identity, unlike
    // building a mat4 from null.
    m = static_cast<const double*>(nullptr);
    EXPECT_EQ(m.m[9], 10.0);
    m.identity();
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(m.m[k], (k % 5 == 0) ? 1.0 : 0.0);
}

}  // namespace
