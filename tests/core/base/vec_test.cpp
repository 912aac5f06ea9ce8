// Vectors of floats and bytes: defaults, copies, the two forms of the operators, geometry.
#include <gtest/gtest.h>

#include <cmath>

#include "core/base/vec2.h"
#include "core/base/vec3.h"
#include "core/base/vec4.h"
#include "core/base/vec_u8.h"
#include "tests/core/base/math_expect.h"

namespace {

using vyk::vec2;
using vyk::vec3;
using vyk::vec4;
using mathtest::near;
using mathtest::near_xyz;

// The expected w of 1 marks these values as points, so even the axis constants carry it, and a
// default vec4 is the origin rather than four zeros. The byte vector at the end follows the same
// rule.
TEST(Vec4Test, DefaultsAndConstantsArePointsWithWOne)
{
    EXPECT_EQ(vec4(), vec4(0, 0, 0, 1));
    EXPECT_EQ(vec4::ZERO, vec4(0, 0, 0, 1));
    EXPECT_EQ(vec4::ONE, vec4(1, 1, 1, 1));
    EXPECT_EQ(vec4::UNIT_X_AXIS, vec4(1, 0, 0, 1));
    EXPECT_EQ(vec4::UNIT_Y_AXIS, vec4(0, 1, 0, 1));
    EXPECT_EQ(vec4::UNIT_Z_AXIS, vec4(0, 0, 1, 1));
    EXPECT_EQ(vec4(vec3(1, 2, 3)), vec4(1, 2, 3, 1));
    EXPECT_EQ(vec2().x, 0.0f);
    EXPECT_EQ(vec3().z, 0.0f);
    EXPECT_EQ(vyk::vec4u8().w, 1);
}

// Each assignment starts from a w of 0, so the 1 found afterwards must come from the assignment
// itself. A vec2 also has to reset z: the 3 left by the vec3 becomes 0.
TEST(Vec4Test, AssigningSmallerVectorsMakesAPoint)
{
    vec4 v(9, 9, 9, 0);
    v = vec3(1, 2, 3);
    EXPECT_EQ(v, vec4(1, 2, 3, 1));
    v.w = 0;
    v = vec2(4, 5);
    EXPECT_EQ(v, vec4(4, 5, 0, 1));
    EXPECT_TRUE(v.is_equal(4, 5, 0, 1));
    EXPECT_FALSE(v.is_equal(4, 5, 0, 0));
}

TEST(Vec4Test, FloatArraysRoundTripAndNullPointersAreIgnored)
{
    float out[4] = {0, 0, 0, 0};
    const vec4 a(1, 2, 3, 4);
    a.to_float_array(out);
    vec4 b;
    b.from_float_array(out);
    EXPECT_EQ(b, a);
    a.to_float_array(nullptr);
    b.from_float_array(nullptr);
    // The cast gives the null the type of a vec4 pointer, so this call goes to the overload of set
    // that takes one. b must still equal a after all three null calls.
    b.set(static_cast<const vec4*>(nullptr));
    EXPECT_EQ(b, a);
}

TEST(Vec4Test, MemberOperatorsWorkOnAllFourComponentsFreeOnesMakePoints)
{
    vec4 a(1, 2, 3, 4);
    const vec4 b(10, 20, 30, 0.5f);
    // Constness picks the operator: a is not const and reaches the member forms, while ca refers
    // to the same object but can only use the free ones. For + the difference shows in w, 4 + 0.5
    // = 4.5 against a plain 1.
    const vec4& ca = a;

    struct Case {
        const char* what;
        vec4 got, want;
    };
    const Case cases[] = {
        {"member +", a + b, vec4(11, 22, 33, 4.5f)},
        {"free +", ca + b, vec4(11, 22, 33, 1)},
        {"member -", a - b, vec4(-9, -18, -27, 3.5f)},
        {"free -", ca - b, vec4(-9, -18, -27, 3.5f)},
        {"member * float", a * 2.0f, vec4(2, 4, 6, 8)},
        {"free * float", ca * 2.0f, vec4(2, 4, 6, 1)},
        {"member * vec4", a * b, vec4(10, 40, 90, 2)},
        {"unary -", -ca, vec4(-1, -2, -3, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;

    // The compound forms include w: (1 + 0.5) * 2 = 3, just as x gives (1 + 10) * 2 = 22.
    vec4 acc(1, 1, 1, 1);
    acc += b;
    acc *= 2.0f;
    EXPECT_EQ(acc, vec4(22, 42, 62, 3));
}

TEST(Vec4Test, DotCrossAndLengthUseOnlyXyz)
{
    // The large w values would show at once if they were used: 4 + 10 + 18 = 32, while w would add
    // -700.
    const vec4 a(1, 2, 3, 100), b(4, 5, 6, -7);
    EXPECT_FLOAT_EQ(a.dot(b), 32.0f);
    EXPECT_FLOAT_EQ(vec4(3, 4, 0, 9).length(), 5.0f);
    // Right-handed: X × Y = Z, and the result is a point.
    EXPECT_EQ(vec4(1, 0, 0, 0).cross(vec4(0, 1, 0, 0)), vec4(0, 0, 1, 1));
    // Here c is (-3, 6, -3), and a cross product is perpendicular to both inputs: with a the sum
    // is -3 + 12 - 9 = 0.
    const vec4 c = a.cross(b);
    EXPECT_NEAR(c.dot(a), 0.0f, 1e-4f);
    EXPECT_NEAR(c.dot(b), 0.0f, 1e-4f);
}

TEST(Vec4Test, NormalizeKeepsWAndLeavesZeroVectorsAtZero)
{
    struct Case {
        vec4 in, want;
    };
    // The first row has length 0, where a plain division would give NaN. In the others only xyz is
    // divided, by 5 for (3, 0, 4) and by 3 for (-2, 2, 1).
    const Case cases[] = {
        {vec4(0, 0, 0, 7), vec4(0, 0, 0, 7)},
        {vec4(0, 0, 1, 1), vec4(0, 0, 1, 1)},
        {vec4(3, 0, 4, 0), vec4(0.6f, 0, 0.8f, 0)},
        {vec4(-2, 2, 1, 5), vec4(-2.0f / 3, 2.0f / 3, 1.0f / 3, 5)},
    };
    for (const Case& c : cases) {
        vec4 v = c.in;
        v.normalize();
        EXPECT_TRUE(near(v, c.want));
    }
}

TEST(Vec4Test, MakeVecGivesADirection)
{
    vec4 v;
    // The result is the first argument minus the second, with w set to 0.
    v.make_vec(vec4(5, 7, 9, 1), vec4(1, 2, 3, 1));
    EXPECT_EQ(v, vec4(4, 5, 6, 0));
}

TEST(Vec4Test, ClampLimitsEveryComponentIncludingW)
{
    vec4 v(-5, 0.5f, 5, 2);
    v.clamp(0, 1);
    EXPECT_EQ(v, vec4(0, 0.5f, 1, 1));
}

TEST(Vec4Test, RotationsAreRightHandedAndKeepW)
{
    vec4 v(1, 0, 5, 3);
    v.rotate_z(90);
    EXPECT_TRUE(near(v, vec4(0, 1, 5, 3)));
    vec4 u(0, 7, 1, 3);
    u.rotate_y(90);
    // About Y a positive angle turns Z towards X.
    EXPECT_TRUE(near(u, vec4(1, 7, 0, 3)));
}

TEST(Vec4Test, ProjectionOnAPlaneDropsTheNormalPart)
{
    // The part along n is v.dot(n) = 4, so y becomes 4 - 4 * 1 = 0. With a normal whose w is 1, w
    // becomes 1 - 4 * 1 = -3, which is why a plane normal should have w 0.
    const vec4 v(3, 4, 5, 1);
    const vec4 n(0, 1, 0, 0);
    EXPECT_TRUE(near(v.project_on_plane(n), vec4(3, 0, 5, 1)));
    // The member forms also scale and subtract the normal's w.
    EXPECT_TRUE(near(v.project_on_plane(vec4(0, 1, 0, 1)), vec4(3, 0, 5, -3)));
}

TEST(Vec4Test, PitchYawRollAreDegreesAroundTheViewDirection)
{
    // The expected angles agree with pitch = atan2(y, -z), yaw = atan2(x, -z) and roll = atan2(x,
    // -y). For (1, 1, -1) the roll is atan2(1, -1) = 135.
    struct Case {
        vec4 v;
        float pitch, yaw, roll;
    };
    // Measured from straight ahead, which is −Z.
    const Case cases[] = {
        {vec4(1, 1, -1, 0), 45, 45, 135},
        {vec4(0, 1, -1, 0), 45, 0, 180},
        {vec4(-1, -1, 1, 0), -135, -135, -45},
        {vec4(2, -2, -2, 0), -45, 45, 45},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.v.pitch(), c.pitch, 1e-3f);
        EXPECT_NEAR(c.v.yaw(), c.yaw, 1e-3f);
        EXPECT_NEAR(c.v.roll(), c.roll, 1e-3f);
    }
}

TEST(Vec3Test, ArithmeticNormalizeAndCross)
{
    vec3 a(1, 2, 3);
    const vec3 b(4, 5, 6);
    EXPECT_TRUE(near(a + b, vec3(5, 7, 9)));
    EXPECT_TRUE(near(a - b, vec3(-3, -3, -3)));
    const vec3& ca = a;
    EXPECT_TRUE(near(ca - b, vec3(-3, -3, -3)));
    EXPECT_TRUE(near(ca * 2.0f, vec3(2, 4, 6)));
    a += b;
    a *= 0.5f;
    EXPECT_TRUE(near(a, vec3(2.5f, 3.5f, 4.5f)));
    EXPECT_TRUE(near(vec3(1, 0, 0).cross(vec3(0, 1, 0)), vec3(0, 0, 1)));
    EXPECT_FLOAT_EQ(vec3(2, 3, 6).length(), 7.0f);

    vec3 z;
    z.normalize();
    EXPECT_TRUE(near(z, vec3(0, 0, 0)));
    vec3 v(0, 3, 4);
    v.normalize();
    EXPECT_TRUE(near(v, vec3(0, 0.6f, 0.8f)));
}

TEST(Vec3Test, IsEqualIncludesTheToleranceBounds)
{
    // The components and tolerances are exact in binary, so 1.5 against 1 is a difference of
    // exactly 0.5 and tests the bound itself. The last two rows are 0.75 away, one above and one
    // below.
    const vec3 ref(1, 2, 3);
    struct Case {
        vec3 v;
        float tolerance;
        bool equal;
    };
    const Case cases[] = {
        {vec3(1, 2, 3), 0.0f, true},
        {vec3(1.5f, 2, 3), 0.5f, true},
        {vec3(1, 1.5f, 3), 0.5f, true},
        {vec3(1, 2, 3.75f), 0.5f, false},
        {vec3(0.25f, 2, 3), 0.5f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.v.is_equal(ref, c.tolerance), c.equal) << c.v.x << ", " << c.v.y << ", " << c.v.z;
}

// A w of 255 differs from the default of 1, so it can only have come from the copy.
TEST(VecU8Test, AssignmentCopiesTheBytes)
{
    vyk::vec4u8 a{1, 2, 3, 255};
    vyk::vec4u8 b;
    b = a;
    EXPECT_EQ(b.x, 1);
    EXPECT_EQ(b.w, 255);
    vyk::vec3u8 c{7, 8, 9};
    vyk::vec3u8 d = c;
    EXPECT_EQ(d.z, 9);
    vyk::vec2u8 e{4, 5};
    EXPECT_EQ(vyk::vec2u8(e).y, 5);
}

}  // namespace
