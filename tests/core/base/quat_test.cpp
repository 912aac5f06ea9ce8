// Quaternions: products, axis-angle and Euler forms, matrix round trips, vector rotation.
#include <gtest/gtest.h>

#include <cmath>

#include "core/base/mat4.h"
#include "core/base/quat.h"
#include "tests/core/base/math_expect.h"

namespace {

using vyk::mat4;
using vyk::quat;
using vyk::vec3;
using vyk::vec4;
using mathtest::axis_angle;
using mathtest::near;
using mathtest::near_xyz;
using mathtest::rotation_matrix;
using mathtest::same_rotation;

constexpr float PI = 3.14159265f;

// Angles are in degrees, while to_euler answers in radians.
quat euler(float ax, float ay, float az)
{
    quat q;
    q.from_euler(ax, ay, az);
    return q;
}

float quat_length(const quat& q) { return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w); }

TEST(QuatTest, NewQuaternionIsIdentityAndSimpleEditsWork)
{
    quat q;
    // A tolerance of zero asks for exact components, which is fair here because nothing has been
    // computed with rounding.
    EXPECT_TRUE(near(q, quat(0, 0, 0, 1), 0.0f));
    q.set(1, 2, 3, 4);
    q.conjugate();
    EXPECT_TRUE(near(q, quat(-1, -2, -3, 4), 0.0f));
    // Unlike conjugate, which keeps w and so gives the inverse rotation, this flips all four
    // components.
    q.negate();
    EXPECT_TRUE(near(q, quat(1, 2, 3, -4), 0.0f));
    q.identity();
    EXPECT_TRUE(near(q, quat(), 0.0f));
}

TEST(QuatTest, NormalizeLeavesZeroAndUnitQuaternionsAlone)
{
    struct Case {
        quat in, want;
    };
    // The length of (1, 1, 1, 1) is 2, hence the halves. The last case has a squared length of
    // about 9e-16 and must count as zero: dividing by its length would turn y into 1, far outside
    // the tolerance.
    const Case cases[] = {
        {quat(0, 0, 0, 0), quat(0, 0, 0, 0)},
        {quat(0, 0, 0, 1), quat(0, 0, 0, 1)},
        {quat(0, 0, 0, 2), quat(0, 0, 0, 1)},
        {quat(1, 1, 1, 1), quat(0.5f, 0.5f, 0.5f, 0.5f)},
        {quat(0, 3e-8f, 0, 0), quat(0, 3e-8f, 0, 0)},
    };
    for (const Case& c : cases) {
        quat q = c.in;
        q.normalize();
        EXPECT_TRUE(near(q, c.want, 1e-7f));
    }
}

TEST(QuatTest, ProductComposesRotationsLikeMatrices)
{
    const quat a = axis_angle(40, 1, 2, 3), b = axis_angle(-75, 0, 1, -1);
    EXPECT_TRUE(near(rotation_matrix(a * b), rotation_matrix(a) * rotation_matrix(b)));
    // Quarter turns: about Z after about X is not about X after about Z.
    const vec4 y(0, 1, 0, 1);
    // The right operand acts first. The turn about X takes y to z, which the turn about Z leaves
    // alone; in the next line the turn about Z takes y to -x, which the turn about X leaves alone.
    EXPECT_TRUE(near((axis_angle(90, 0, 0, 1) * axis_angle(90, 1, 0, 0)) * y, vec4(0, 0, 1, 1)));
    EXPECT_TRUE(near((axis_angle(90, 1, 0, 0) * axis_angle(90, 0, 0, 1)) * y, vec4(-1, 0, 0, 1)));
}

TEST(QuatTest, CompoundProductUpdatesTheLeftOperand)
{
    quat q = axis_angle(30, 0, 0, 1);
    const quat r = axis_angle(60, 0, 0, 1);
    const quat product = q * r;
    quat& result = (q *= r);
    // The operator must return the operand itself, not a copy, so that calls can be chained.
    EXPECT_EQ(&result, &q);
    EXPECT_TRUE(near(q, product));
    // Turns about one axis add up: 30 + 60 = 90 degrees.
    EXPECT_TRUE(same_rotation(q, axis_angle(90, 0, 0, 1)));
}

TEST(QuatTest, AxisAngleIsRightHandedInDegrees)
{
    struct Case {
        float degrees;
        vec4 axis;
        vec4 in, out;
    };
    // The 180 degree case rotates a vector with w 0, which must stay 0. The last axis has length
    // √3, yet the result must have unit length; a third of a turn about it carries x to y.
    const Case cases[] = {
        {90, vec4(1, 0, 0, 0), vec4(0, 1, 0, 1), vec4(0, 0, 1, 1)},
        {90, vec4(0, 1, 0, 0), vec4(0, 0, 1, 1), vec4(1, 0, 0, 1)},
        {90, vec4(0, 0, 1, 0), vec4(1, 0, 0, 1), vec4(0, 1, 0, 1)},
        {180, vec4(0, 0, 1, 0), vec4(1, 2, 3, 0), vec4(-1, -2, 3, 0)},
        {120, vec4(1, 1, 1, 0), vec4(1, 0, 0, 1), vec4(0, 1, 0, 1)},
    };
    for (const Case& c : cases) {
        quat q;
        q.from_axis_angle(c.degrees, c.axis, true);
        EXPECT_TRUE(near(q * c.in, c.out)) << c.degrees;
        EXPECT_NEAR(quat_length(q), 1.0f, 1e-6f);
    }
}

TEST(QuatTest, ZeroAxisGivesTheIdentity)
{
    for (float degrees : {0.0f, 90.0f, 180.0f, 270.0f}) {
        // Starts away from the identity, so a call that returned without writing would be noticed.
        quat q(1, 2, 3, 4);
        q.from_axis_angle(degrees, 0, 0, 0, true);
        EXPECT_TRUE(near(q, quat(), 0.0f)) << degrees;
        // The w of the axis does not count: x, y and z are zero, so there is still no axis. At 180
        // degrees the plain half-angle formula would give w = cos 90° = 0 and hence a quaternion
        // of nearly all zeros, so the zero axis needs its own answer.
        q.from_axis_angle(degrees, vec4(0, 0, 0, 1), false);
        EXPECT_TRUE(near(q, quat(), 0.0f)) << degrees;
    }
}

TEST(QuatTest, RotatingAVectorKeepsItsW)
{
    const quat q = axis_angle(90, 0, 0, 1);
    // The same turn with w 0 and then with w 1: w passes through in both, so directions and points
    // can share the operator.
    EXPECT_TRUE(near(q * vec4(1, 0, 0, 0), vec4(0, 1, 0, 0)));
    EXPECT_TRUE(near(q * vec4(1, 0, 0, 1), vec4(0, 1, 0, 1)));
    // The vec3 form, the vec4 form and the matrix agree.
    const quat r = axis_angle(71, -2, 1, 5);
    const vec4 v(0.3f, -1.2f, 2.5f, 1);
    const vec3 v3 = r * vec3(v.x, v.y, v.z);
    EXPECT_TRUE(near(r * v, rotation_matrix(r) * v));
    EXPECT_TRUE(near_xyz(vec4(v3), r * v));
}

TEST(QuatTest, MatrixRoundTripsKeepTheRotation)
{
    struct Case {
        float degrees, x, y, z;
    };
    // Quarter and half turns reach each branch of the extraction: the trace and every largest diagonal.
    const Case cases[] = {
        {0, 1, 0, 0},    {30, 1, 2, 3},   {90, 1, 0, 0},   {135, 0, 1, 1},   {179, -1, 2, 0.5f},
        {180, 1, 0, 0},  {180, 0, 1, 0},  {180, 0, 0, 1},  {180, 1, 1, 0},   {200, 0.2f, -1, 3},
        {-60, 4, -1, 2}, {250, 0, 0, -1}, {170, 0, 1, 0},  {170, 0, 0, 1},   {359, 1, 1, 1},
    };
    for (const Case& c : cases) {
        const quat q = axis_angle(c.degrees, c.x, c.y, c.z);
        const mat4 m = rotation_matrix(q);
        quat back;
        m.to_quat(back);
        // A quaternion and its negative give the same matrix, so the sign is lost on the way. At
        // 200 degrees the half angle is 100 and w is negative, and the extraction may answer with
        // either sign.
        EXPECT_TRUE(same_rotation(back, q, 1e-5f)) << c.degrees << " about " << c.x << ", " << c.y << ", " << c.z;
        EXPECT_TRUE(near(rotation_matrix(back), m)) << c.degrees;
    }
}

TEST(QuatTest, MatrixToQuaternionKnownValues)
{
    // The nines make sure that each component is overwritten, zeros included.
    quat q(9, 9, 9, 9);
    mat4().to_quat(q);
    EXPECT_TRUE(near(q, quat(0, 0, 0, 1), 0.0f));

    mat4 half_turn_y;
    half_turn_y.init_rotate_y(180);
    half_turn_y.to_quat(q);
    // Compared by component, so the sign is fixed too: y must be +1, although -1 would be the same
    // half turn.
    EXPECT_TRUE(near(q, quat(0, 1, 0, 0), 1e-6f));
}

TEST(QuatTest, FromQuatWritesOnlyTheRotationPart)
{
    // The seven elements outside the 3x3 rotation part get distinct values, so one that is
    // overwritten or moved shows up below.
    mat4 m(0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0, 9, 1, 2, 3, 4);
    m.from_quat(axis_angle(90, 0, 0, 1));
    const float kept[7] = {m.m[3], m.m[7], m.m[11], m.m[12], m.m[13], m.m[14], m.m[15]};
    const float want[7] = {7, 8, 9, 1, 2, 3, 4};
    EXPECT_TRUE(mathtest::near_all(kept, want, 7, 0.0f));
    // Not normalised first: a scaled quaternion is not a rotation.
    m.from_quat(quat(0, 0, 0, 2));
    EXPECT_EQ(m.m[0], 1.0f);
    m.from_quat(quat(0, 0, 2, 0));
    // The first element is 1 - 2(y² + z²), here 1 - 2 · 4 = -7. It does not contain w, which is
    // why w = 2 above still gave 1.
    EXPECT_EQ(m.m[0], -7.0f);
}

TEST(QuatTest, EulerAnglesApplyZThenXThenY)
{
    EXPECT_TRUE(near(euler(0, 0, 0), quat(), 0.0f));
    EXPECT_TRUE(near(euler(90, 0, 0) * vec4(0, 1, 0, 1), vec4(0, 0, 1, 1)));
    struct Case {
        float ax, ay, az;
    };
    const Case cases[] = {{30, 0, 0}, {0, -45, 0}, {0, 0, 120}, {30, 40, 50}, {-100, 20, 75}};
    for (const Case& c : cases) {
        // Read from right to left: Z first, then X, then Y, each about a fixed axis. The cases
        // with three non-zero angles are the ones that tell this order from the others.
        const quat composed = (axis_angle(c.ay, 0, 1, 0) * axis_angle(c.ax, 1, 0, 0)) * axis_angle(c.az, 0, 0, 1);
        EXPECT_TRUE(same_rotation(euler(c.ax, c.ay, c.az), composed)) << c.ax << ", " << c.ay << ", " << c.az;
    }
}

TEST(QuatTest, ToEulerAnswersRadians)
{
    struct Case {
        float ax, ay, az;
    };
    // Single-axis angles come back as they went in, in radians.
    const Case cases[] = {{0, 0, 90}, {45, 0, 0}, {0, -30, 0}, {0, 0, -150}, {0, 0, 0}};
    for (const Case& c : cases) {
        // Start values that no case expects, so an angle of zero has to be written as well.
        float rx = 9, ry = 9, rz = 9;
        euler(c.ax, c.ay, c.az).to_euler(&rx, &ry, &rz);
        EXPECT_NEAR(rx, c.ax * PI / 180, 1e-5f);
        EXPECT_NEAR(ry, c.ay * PI / 180, 1e-5f);
        EXPECT_NEAR(rz, c.az * PI / 180, 1e-5f);
    }
    float only_z = 0;
    // A null pointer skips an angle the caller does not want.
    euler(0, 0, 90).to_euler(nullptr, nullptr, &only_z);
    EXPECT_NEAR(only_z, PI / 2, 1e-6f);
}

// The order here differs from that of from_euler: X acts first, then Y, then Z. Feeding several
// non-zero angles through from_euler and to_euler therefore does not in general give them back;
// the single-axis cases above agree because the order makes no difference there.
TEST(QuatTest, ToEulerInvertsXThenYThenZ)
{
    const float ax = 20, ay = -35, az = 110;
    const quat q = (axis_angle(az, 0, 0, 1) * axis_angle(ay, 0, 1, 0)) * axis_angle(ax, 1, 0, 0);
    float rx, ry, rz;
    q.to_euler(&rx, &ry, &rz);
    EXPECT_NEAR(rx, ax * PI / 180, 1e-5f);
    EXPECT_NEAR(ry, ay * PI / 180, 1e-5f);
    EXPECT_NEAR(rz, az * PI / 180, 1e-5f);
}

// The sine of the Y angle is ±1 here, and asin of a value that rounding pushed slightly past that
// is NaN. Only Y is checked, since X and Z are not determined separately at this angle.
TEST(QuatTest, ToEulerAtAQuarterTurnAboutYIsNotNan)
{
    for (float ay : {90.0f, -90.0f}) {
        float ry = 0;
        axis_angle(ay, 0, 1, 0).to_euler(nullptr, &ry, nullptr);
        EXPECT_FALSE(std::isnan(ry));
        // Looser than elsewhere because asin is steep near ±1: an error of 6e-8 in the sine shifts
        // the angle by about 3.5e-4.
        EXPECT_NEAR(ry, ay * PI / 180, 1e-3f);
    }
}

TEST(QuatTest, VectorRotationTurnsFromIntoTo)
{
    // Within a thousandth of opposite, still an ordinary shortest arc.
    vec4 slightly_off_opposite(1e-3f, 0, -1, 0);
    slightly_off_opposite.normalize();
    struct Case {
        vec4 from, to;
        // Set per case, because the error grows as the vectors approach opposite. In the last case
        // 1 + from·to is about 5e-7, only some eight float steps of 6e-8.
        float tolerance;
    };
    const Case cases[] = {
        {vec4(1, 0, 0, 0), vec4(0, 1, 0, 0), 1e-6f},
        {vec4(0, 0, 1, 0), vec4(0, 0.6f, 0.8f, 0), 1e-6f},
        {vec4(0.48f, 0.6f, 0.64f, 0), vec4(-0.8f, 0, 0.6f, 0), 1e-6f},
        {vec4(0, 1, 0, 0), vec4(0, -0.6f, -0.8f, 0), 1e-6f},
        // 1 + from·to keeps few significant bits here.
        {vec4(0, 0, 1, 0), slightly_off_opposite, 1e-4f},
    };
    for (const Case& c : cases) {
        quat q;
        q.from_vector_rotation(c.from, c.to);
        EXPECT_TRUE(near_xyz(q * c.from, c.to, c.tolerance));
        EXPECT_NEAR(quat_length(q), 1.0f, 1e-6f);
        // The shortest arc: its axis is perpendicular to both vectors.
        EXPECT_NEAR(q.x * c.from.x + q.y * c.from.y + q.z * c.from.z, 0.0f, 1e-6f);
    }
}

TEST(QuatTest, VectorRotationOfAVectorOntoItselfIsTheIdentity)
{
    for (const vec4& a : {vec4(1, 0, 0, 0), vec4(0, 0, -1, 0), vec4(0.6f, 0, 0.8f, 0)}) {
        quat q(1, 2, 3, 4);
        q.from_vector_rotation(a, a);
        // The sign matters as well: w must be +1, not -1.
        EXPECT_TRUE(near(q, quat(), 1e-6f));
    }
}

// Opposite vectors have a zero cross product, so it gives no axis, and any axis perpendicular to
// them is right. The checks therefore ask only for a unit half turn that lands on the target, not
// for a particular axis.
TEST(QuatTest, VectorRotationBetweenOppositeVectorsIsAHalfTurn)
{
    vec4 tilted(1, -2, 0.5f, 0);
    tilted.normalize();
    // So close to opposite that the dot product rounds to exactly −1.
    vec4 nearly(1e-4f, 0.0f, -1.0f, 0);
    nearly.normalize();
    struct Case {
        vec4 from, to;
    };
    // The three coordinate axes come first because a fixed helper vector for finding a
    // perpendicular would be parallel to one of them; the tilted vector has no zero component.
    const Case cases[] = {
        {vec4(1, 0, 0, 0), vec4(-1, 0, 0, 0)},
        {vec4(0, 1, 0, 0), vec4(0, -1, 0, 0)},
        {vec4(0, 0, 1, 0), vec4(0, 0, -1, 0)},
        {tilted, -tilted},
        {vec4(0, 0, 1, 0), nearly},
    };
    for (const Case& c : cases) {
        quat q;
        q.from_vector_rotation(c.from, c.to);
        for (float component : {q.x, q.y, q.z, q.w})
            EXPECT_FALSE(std::isnan(component));
        EXPECT_NEAR(quat_length(q), 1.0f, 1e-6f);
        // w is the cosine of half the angle, so 0 means 180 degrees.
        EXPECT_NEAR(q.w, 0.0f, 1e-3f) << "half a turn";
        // Wide enough for the last case, where a turn onto the exact opposite misses the target by
        // 1e-4.
        EXPECT_TRUE(near_xyz(q * c.from, c.to, 2e-4f));
    }
}

}  // namespace
