// The tripod: lazy composition of position, orientation and scale in each order.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "core/base/tripod.h"
#include "tests/core/base/math_expect.h"

namespace tripod_test {

namespace {

using vyk::mat4;
using vyk::quat;
using vyk::Tripod;
using vyk::vec4;
using mathtest::axis_angle;
using mathtest::near;
using mathtest::same_rotation;

mat4 translation(float x, float y, float z)
{
    mat4 m;
    m.init_translate(x, y, z);
    return m;
}

TEST(TripodTest, NewTripodIsTheIdentityAndPositionTranslates)
{
    Tripod t;
    EXPECT_TRUE(near(t.get_transform(), mat4(), 0.0f));
    EXPECT_EQ(t.get_position(), vec4(0, 0, 0, 1));
    EXPECT_EQ(t.get_scale(), vec4(1, 1, 1, 1));
    EXPECT_EQ(t.get_orientation_euler_angles(), vec4(0, 0, 0, 1));
    EXPECT_TRUE(near(t.get_orientation(), quat(), 0.0f));
    EXPECT_EQ(t.get_transform_order(), vyk::TRANSFORM_ORDER_TRS);

    t.set_position(1, 2, 3, 1);
    EXPECT_TRUE(near(t.get_transform(), translation(1, 2, 3)));
    // The translation sits in elements 12 to 14 of the matrix, so 13 holds y and 14 holds z.
    EXPECT_EQ(t.get_transform_ptr()[13], 2.0f);
    EXPECT_EQ(t.get_transform_mat4_ptr()->m[14], 3.0f);
}

TEST(TripodTest, EachOrderComposesTheFactorsAsNamed)
{
    // Scale 2, a quarter turn about Z, position (10, 20, 30); where does (1, 0, 0) go?
    struct Case {
        vyk::TRANSFORM_ORDER order;
        vec4 image;
    };
    // The rightmost letter acts on the point first, and the turn takes (x, y) to (-y, x). TRS:
    // scaled to (2, 0, 0), turned to (0, 2, 0), moved to (10, 22, 30). RTS: scaled to (2, 0, 0),
    // moved to (12, 20, 30), turned to (-20, 12, 30). RST: moved to (11, 20, 30), scaled to (22,
    // 40, 60), turned to (-40, 22, 60). TSR agrees with TRS because a uniform scale commutes with
    // a rotation.
    const Case cases[] = {
        {vyk::TRANSFORM_ORDER_TRS, vec4(10, 22, 30, 1)},
        {vyk::TRANSFORM_ORDER_RTS, vec4(-20, 12, 30, 1)},
        {vyk::TRANSFORM_ORDER_TSR, vec4(10, 22, 30, 1)},
        {vyk::TRANSFORM_ORDER_RST, vec4(-40, 22, 60, 1)},
    };
    for (const Case& c : cases) {
        Tripod t;
        t.set_scale(2, 2, 2);
        t.set_orientation_euler_angles(0, 0, 90);
        t.set_position(vec4(10, 20, 30, 1));
        t.set_transform_order(c.order);
        EXPECT_EQ(t.get_transform_order(), c.order);
        EXPECT_TRUE(near(t.get_transform() * vec4(1, 0, 0, 1), c.image, 1e-4f)) << "order " << c.order;
    }
}

TEST(TripodTest, UnknownOrderLeavesTheTransformAsItWas)
{
    Tripod t;
    t.set_position(1, 2, 3, 1);
    // This read composes the matrix for (1, 2, 3) while the order is still valid. The value 7
    // matches none of the orders, so the later position must not show in the matrix.
    const mat4 before = t.get_transform();
    t.set_transform_order(static_cast<vyk::TRANSFORM_ORDER>(7));
    t.set_position(9, 9, 9, 1);
    EXPECT_TRUE(near(t.get_transform(), before, 0.0f));
}

TEST(TripodTest, EulerAnglesApplyZThenYThenX)
{
    Tripod t;
    t.set_orientation_euler_angles(90, 0, 0);
    EXPECT_TRUE(same_rotation(t.get_orientation(), axis_angle(90, 1, 0, 0)));

    // Y before X: Z goes to X and stays there (quat::from_euler would take it to −Y).
    t.set_orientation_euler_angles(90, 90, 0);
    EXPECT_TRUE(near(t.get_orientation() * vec4(0, 0, 1, 0), vec4(1, 0, 0, 0)));
    // In a product of quaternions the right factor acts first: 70° about Z, then -50° about Y,
    // then 30° about X.
    const quat composed = (axis_angle(30, 1, 0, 0) * axis_angle(-50, 0, 1, 0)) * axis_angle(70, 0, 0, 1);
    t.set_orientation_euler_angles(30, -50, 70);
    EXPECT_TRUE(same_rotation(t.get_orientation(), composed));
}

TEST(TripodTest, GivenQuaternionOverridesTheStoredEulerAngles)
{
    Tripod t;
    t.set_orientation_euler_angles(90, 0, 0);
    const quat q = axis_angle(45, 0, 1, 0);
    t.set_orientation(q);
    EXPECT_TRUE(near(t.get_orientation(), q, 0.0f));
    EXPECT_TRUE(near(t.get_orientation(), q, 0.0f)) << "a second read does not bring the angles back";
    // The angles getter returns what was last given as angles. After set_orientation it no longer
    // describes the orientation in force, which is q here.
    EXPECT_EQ(t.get_orientation_euler_angles(), vec4(90, 0, 0, 1));
    mat4 rotation;
    rotation.from_quat(q);
    EXPECT_TRUE(near(t.get_transform(), rotation));

    t.set_orientation_euler_angles(0, 0, 90);
    EXPECT_TRUE(same_rotation(t.get_orientation(), axis_angle(90, 0, 0, 1))) << "new angles rule again";
}

TEST(TripodTest, OrientationVectorsAreTheTurnedAxes)
{
    Tripod t;
    t.set_orientation_euler_angles(0, 0, 90);
    vec4 x, y, z;
    // A quarter turn about Z takes X to Y and Y to -X and leaves Z alone. The results come back
    // with w = 1, like points, so a caller who wants pure directions has to mind the w.
    t.get_orientation_vectors(&x, &y, &z);
    EXPECT_TRUE(near(x, vec4(0, 1, 0, 1)));
    EXPECT_TRUE(near(y, vec4(-1, 0, 0, 1)));
    EXPECT_TRUE(near(z, vec4(0, 0, 1, 1)));
    // Null outputs are skipped. The fives are there so that an output left unwritten would show.
    vec4 only_z(5, 5, 5, 5);
    t.get_orientation_vectors(nullptr, nullptr, &only_z);
    EXPECT_TRUE(near(only_z, vec4(0, 0, 1, 1)));
}

TEST(TripodTest, GivenMatrixStandsUntilAPartChanges)
{
    // The uneven diagonal 2, 3, 4 and the translation (5, 6, 7) differ from what the tripod's own
    // parts give, so the checks can tell the given matrix from a composed one.
    const mat4 given(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1);
    Tripod t;
    t.set_position(1, 1, 1, 1);
    t.set_transform(given);
    EXPECT_TRUE(near(t.get_transform(), given, 0.0f));
    // The scale is already 1, yet setting it still drops the given matrix. What comes back is
    // built from the stored position (1, 1, 1), not from the matrix's (5, 6, 7): set_transform
    // with a matrix alone leaves the parts as they were.
    t.set_scale(vec4(1, 1, 1, 1));
    EXPECT_TRUE(near(t.get_transform(), translation(1, 1, 1), 0.0f)) << "composed again, the matrix dropped";

    t.set_transform(given.ptr());
    EXPECT_TRUE(near(t.get_transform(), given, 0.0f));
    // This setter drops the given matrix first, so the null call that follows must leave a tripod
    // that composes to the identity.
    t.set_position(0, 0, 0, 1);
    t.set_transform(static_cast<const float*>(nullptr));
    EXPECT_TRUE(near(t.get_transform(), mat4(), 0.0f)) << "a null matrix changes nothing";
}

TEST(TripodTest, MatrixWithItsDescriptionStandsThenRecomposes)
{
    Tripod t;
    // A scale other than 1 is set beforehand so that the reset to (1, 1, 1) by set_transform_v2
    // becomes visible below.
    t.set_scale(3, 3, 3);
    const quat q = axis_angle(90, 0, 0, 1);
    mat4 given;
    given.from_quat(q);
    given.set_translate(4, 5, 6);
    given.m[0] = 7;  // not a pure rotation: proves the matrix itself is kept
    t.set_transform_v2(given, vec4(4, 5, 6, 1), q);
    EXPECT_TRUE(near(t.get_transform(), given, 0.0f));
    EXPECT_EQ(t.get_position(), vec4(4, 5, 6, 1));
    EXPECT_EQ(t.get_scale(), vec4(1, 1, 1, 1));
    EXPECT_TRUE(near(t.get_orientation(), q, 0.0f));

    // The position is the same as before, but setting it makes the matrix be composed again from
    // position, q and scale 1. The 7 in element 0 gives way to the cosine of 90°, which is 0.
    t.set_position(4, 5, 6, 1);
    mat4 composed;
    composed.from_quat(q);
    composed.set_translate(4, 5, 6);
    EXPECT_TRUE(near(t.get_transform(), composed));
}

TEST(TripodTest, PointersReachTheStoredValues)
{
    Tripod t;
    t.set_position(1, 2, 3, 1);
    t.set_scale(4, 5, 6);
    EXPECT_EQ(t.get_position_ptr()[1], 2.0f);
    EXPECT_EQ(t.get_position_vec4_ptr()->z, 3.0f);
    EXPECT_EQ(t.get_scale_ptr()[2], 6.0f);
    // The three-argument set_scale leaves w at 1.
    EXPECT_EQ(t.get_scale_vec4_ptr()->w, 1.0f);
}

// Whoever keeps a product of the matrix asks the count whether it still holds: every way the
// matrix can change must raise it, reading must not.
TEST(TripodTest, EveryChangeRaisesTheChangeCountAndReadingDoesNot)
{
    // Each row holds a label, one action and whether it must raise the count. The rows with
    // writable pointers count as changes because a write through a plain pointer cannot be noticed
    // by the tripod: the count has to rise when the pointer is handed out. Code that keeps such a
    // pointer should fetch it again for later writes it wants counted. A new setter or writable
    // accessor needs a row here.
    const struct {
        const char* what;
        std::function<void(Tripod&)> act;
        bool changes;
    } cases[] = {
        {"position", [](Tripod& t) { t.set_position(1, 2, 3, 1); }, true},
        {"position vector", [](Tripod& t) { t.set_position(vec4(1, 2, 3, 1)); }, true},
        {"orientation", [](Tripod& t) { t.set_orientation(axis_angle(30, 0, 0, 1)); }, true},
        {"Euler angles", [](Tripod& t) { t.set_orientation_euler_angles(0, 0, 30); }, true},
        {"scale", [](Tripod& t) { t.set_scale(2, 2, 2); }, true},
        {"order", [](Tripod& t) { t.set_transform_order(vyk::TRANSFORM_ORDER_RST); }, true},
        {"matrix", [](Tripod& t) { t.set_transform(translation(1, 0, 0)); }, true},
        {"matrix as floats", [](Tripod& t) { t.set_transform(translation(1, 0, 0).m); }, true},
        {"matrix with its description",
         [](Tripod& t) { t.set_transform_v2(translation(1, 0, 0), vec4(1, 0, 0, 1), quat()); }, true},
        {"writable position", [](Tripod& t) { t.get_position_ptr()[0] = 5; }, true},
        {"writable position vector", [](Tripod& t) { t.get_position_vec4_ptr()->x = 5; }, true},
        {"writable scale", [](Tripod& t) { t.get_scale_ptr()[0] = 5; }, true},
        {"writable scale vector", [](Tripod& t) { t.get_scale_vec4_ptr()->x = 5; }, true},
        {"writable matrix", [](Tripod& t) { t.get_transform_ptr()[12] = 5; }, true},
        {"writable matrix object", [](Tripod& t) { t.get_transform_mat4_ptr()->m[12] = 5; }, true},
        {"reads",
         [](Tripod& t) {
             // Composing the matrix on demand is part of reading it and must not pass for a
             // change, or a cached product would be thrown away by the very read that checks it.
             t.get_transform();
             t.get_orientation();
             t.get_orientation_vectors(nullptr, nullptr, nullptr);
             t.get_position();
             t.get_scale();
             t.get_orientation_euler_angles();
             t.get_transform_order();
         },
         false},
        {"a null matrix", [](Tripod& t) { t.set_transform(static_cast<const float*>(nullptr)); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new tripod for each case keeps one action from affecting the next.
        Tripod t;
        const uint64_t before = t.get_change_count();
        c.act(t);
        // Only growth is compared, not its size, so an action may raise the count by more than
        // one.
        EXPECT_EQ(t.get_change_count() > before, c.changes);
    }
}

}  // namespace

}  // namespace tripod_test
