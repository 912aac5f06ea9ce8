// Frustum planes from hand-worked projection and view matrices, and the point,
// sphere and box tests against them.
#include <gtest/gtest.h>

#include "core/base/mat4.h"
#include "core/base/vec3.h"
#include "core/base/vec4.h"
#include "core/foundation/bounding_volume.h"
#include "core/scene/frustum.h"

namespace {

using vyk::BoundingVolume;
using vyk::Frustum;
using vyk::mat4;
using vyk::vec3;
using vyk::vec4;

// Matrices column by column.
const mat4 IDENTITY;

// Right-handed perspective, fov 60°, aspect 1, near 1, far 100:
// f = 1 / tan 30° = √3, m10 = −(far + near) / (far − near), m14 = −2·far·near / (far − near).
// Its planes: right (−√3, 0, −1, 0) / 2, left (√3, 0, −1, 0) / 2, bottom (0, √3, −1, 0) / 2,
// top (0, −√3, −1, 0) / 2, near (0, 0, −1, −1), far (0, 0, 1, 100).
const mat4 PERSPECTIVE(1.7320508f, 0, 0, 0, 0, 1.7320508f, 0, 0, 0, 0, -1.0202020f, -1, 0, 0, -2.0202020f, 0);

// Orthographic onto the box x in [−2, 2], y in [−1, 1], z in [−3, −1] (near 1, far 3);
// every plane comes out in exact binary fractions, so points on a face can be tested.
const mat4 ORTHO(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, -2, 1);

Frustum frustum(const mat4& projection, const mat4& view = IDENTITY)
{
    Frustum f;
    f.update(&projection, &view);
    return f;
}

mat4 translation(float x, float y, float z)
{
    return mat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
}

// A volume whose absolute box is the local one moved by (0, 0, shift_z).
BoundingVolume volume(const vec4& min, const vec4& max, float radius, float shift_z)
{
    BoundingVolume bv;
    bv.set_aabb_min(min);
    bv.set_aabb_max(max);
    bv.set_sphere_radius(radius);
    bv.update(translation(0, 0, shift_z));
    return bv;
}

struct PointCase {
    vec4 p;
    bool inside;           // all six planes
    bool inside_skip_far;  // without the far plane
};

// Every overload answers the same, and w plays no part.
void expect_points(const Frustum& f, const PointCase* cases, size_t count)
{
    for (size_t k = 0; k < count; ++k) {
        const PointCase& c = cases[k];
        for (bool skip_far : {false, true}) {
            const bool want = skip_far ? c.inside_skip_far : c.inside;
            EXPECT_EQ(f.check_point(c.p.x, c.p.y, c.p.z, skip_far), want)
                << "(" << c.p.x << ", " << c.p.y << ", " << c.p.z << ") skip far " << skip_far;
            EXPECT_EQ(f.check_point(vec3(c.p.x, c.p.y, c.p.z), skip_far), want) << "vec3, case " << k;
            EXPECT_EQ(f.check_point(vec4(c.p.x, c.p.y, c.p.z, -50.0f), skip_far), want) << "vec4, case " << k;
        }
    }
}

TEST(FrustumTest, NeverUpdatedFrustumAcceptsEverything)
{
    const Frustum f;
    const BoundingVolume far_away = volume(vec4(1e6f, 1e6f, 1e6f, 1), vec4(2e6f, 2e6f, 2e6f, 1), 0.0f, 0.0f);
    for (bool skip_far : {false, true}) {
        EXPECT_TRUE(f.check_point(1e6f, -1e6f, 1e6f, skip_far));
        EXPECT_TRUE(f.check_sphere(vec4(-1e6f, 0, 0, 1), 0.0f, skip_far));
        EXPECT_TRUE(f.check_sphere(far_away, skip_far));
        EXPECT_TRUE(f.check_axis_aligned_box(far_away, skip_far));
    }
}

TEST(FrustumTest, PointsOnAFaceAreInsideAndJustBeyondAreOutside)
{
    const PointCase cases[] = {
        {vec4(0, 0, -2, 1), true, true},
        {vec4(2, 1, -3, 1), true, true},  // a corner
        // On each face, then just beyond it: right, left, bottom, top, near, far.
        {vec4(2, 0, -2, 1), true, true},   {vec4(2.001f, 0, -2, 1), false, false},
        {vec4(-2, 0, -2, 1), true, true},  {vec4(-2.001f, 0, -2, 1), false, false},
        {vec4(0, -1, -2, 1), true, true},  {vec4(0, -1.001f, -2, 1), false, false},
        {vec4(0, 1, -2, 1), true, true},   {vec4(0, 1.001f, -2, 1), false, false},
        {vec4(0, 0, -1, 1), true, true},   {vec4(0, 0, -0.999f, 1), false, false},
        {vec4(0, 0, -3, 1), true, true},   {vec4(0, 0, -3.001f, 1), false, true},
    };
    expect_points(frustum(ORTHO), cases, sizeof cases / sizeof cases[0]);
}

TEST(FrustumTest, PerspectivePlanesBoundThePyramidBetweenNearAndFar)
{
    // At z = −10 the sides stand at ±10·tan 30° = ±5.7735.
    const PointCase cases[] = {
        {vec4(0, 0, -10, 1), true, true},
        {vec4(0, 0, 10, 1), false, false},
        {vec4(0, 0, -200, 1), false, true},
        {vec4(0, 0, -0.5f, 1), false, false},
        {vec4(0, 0, -99.9f, 1), true, true},
        {vec4(0, 0, -100.1f, 1), false, true},
        {vec4(5.7f, 0, -10, 1), true, true},
        {vec4(5.85f, 0, -10, 1), false, false},
        {vec4(-5.7f, 0, -10, 1), true, true},
        {vec4(-5.85f, 0, -10, 1), false, false},
        {vec4(0, 5.85f, -10, 1), false, false},
        {vec4(0, -5.7f, -10, 1), true, true},
        {vec4(0, -5.85f, -10, 1), false, false},
    };
    expect_points(frustum(PERSPECTIVE), cases, sizeof cases / sizeof cases[0]);
}

TEST(FrustumTest, ViewMatrixMovesTheWorldBeforeTheProjection)
{
    // Eye at (0, 0, 10) looking down −z; and a quarter turn about y that looks down +x.
    const mat4 eye_back = translation(0, 0, -10);
    const mat4 turned(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1);
    struct Case {
        const mat4* view;
        vec4 p;
        bool inside;
    };
    const Case cases[] = {
        {&eye_back, vec4(0, 0, 0, 1), true},     {&eye_back, vec4(0, 0, 9.5f, 1), false},
        {&eye_back, vec4(0, 0, -89, 1), true},   {&eye_back, vec4(0, 0, -91, 1), false},
        {&turned, vec4(10, 0, 0, 1), true},      {&turned, vec4(0, 0, -10, 1), false},
        {&turned, vec4(-10, 0, 0, 1), false},    {&turned, vec4(10, 0, 5, 1), true},
        {&turned, vec4(10, 0, 6, 1), false},
    };
    for (const Case& c : cases) {
        const Frustum f = frustum(PERSPECTIVE, *c.view);
        EXPECT_EQ(f.check_point(c.p, false), c.inside) << "(" << c.p.x << ", " << c.p.y << ", " << c.p.z << ")";
    }
}

TEST(FrustumTest, SpheresAreCulledOnlyWhenWhollyBehindAPlane)
{
    // The right plane is (−√3, 0, −1, 0) / 2: (8, 0, −10) lies 1.928 behind it.
    struct Case {
        vec4 center;
        float radius;
        bool visible;
        bool visible_skip_far;
    };
    const Case cases[] = {
        {vec4(0, 0, -0.5f, 1), 1.0f, true, true},    {vec4(0, 0, -0.5f, 1), 0.4f, false, false},
        {vec4(0, 0, -100.5f, 1), 1.0f, true, true},  {vec4(0, 0, -100.5f, 1), 0.4f, false, true},
        {vec4(8, 0, -10, 1), 2.0f, true, true},      {vec4(8, 0, -10, 1), 1.9f, false, false},
        {vec4(0, 0, -50, 1), 0.0f, true, true},      {vec4(1000, 0, 0, 1), 1.0f, false, false},
        {vec4(0, 0, 0, 1), 500.0f, true, true},
    };
    const Frustum f = frustum(PERSPECTIVE);
    for (const Case& c : cases) {
        for (bool skip_far : {false, true})
            EXPECT_EQ(f.check_sphere(c.center, c.radius, skip_far), skip_far ? c.visible_skip_far : c.visible)
                << "(" << c.center.x << ", " << c.center.y << ", " << c.center.z << ") r " << c.radius
                << " skip far " << skip_far;
    }
}

TEST(FrustumTest, VolumeSphereIsTheAbsoluteCentreWithTheRadius)
{
    const Frustum f = frustum(PERSPECTIVE);
    // Centred at (0, 0, 5) locally, at (0, 0, −10) once placed.
    const BoundingVolume placed_inside = volume(vec4(-1, -1, 4, 1), vec4(1, 1, 6, 1), 1.0f, -15.0f);
    EXPECT_TRUE(f.check_sphere(placed_inside, false));
    // Centred at (0, 0, −10) locally, at (0, 0, 5) once placed: 6 before the near plane.
    const BoundingVolume placed_outside = volume(vec4(-1, -1, -11, 1), vec4(1, 1, -9, 1), 5.9f, 15.0f);
    EXPECT_FALSE(f.check_sphere(placed_outside, false));
    const BoundingVolume reaching_in = volume(vec4(-1, -1, -11, 1), vec4(1, 1, -9, 1), 6.0f, 15.0f);
    EXPECT_TRUE(f.check_sphere(reaching_in, false));
}

TEST(FrustumTest, BoxesAreCulledOnlyWhenAllCornersAreBehindOnePlane)
{
    struct Case {
        const char* name;
        vec4 min, max;
        float shift_z;
        bool visible;
        bool visible_skip_far;
    };
    const Case cases[] = {
        {"inside", vec4(-1, -1, -11, 1), vec4(1, 1, -9, 1), 0, true, true},
        {"half inside across the near plane", vec4(-1, -1, -2, 1), vec4(1, 1, 0, 1), 0, true, true},
        {"before the near plane", vec4(-1, -1, -0.9f, 1), vec4(1, 1, 5, 1), 0, false, false},
        {"beyond the far plane", vec4(-1, -1, -120, 1), vec4(1, 1, -110, 1), 0, false, true},
        {"across the far plane", vec4(-1, -1, -105, 1), vec4(1, 1, -95, 1), 0, true, true},
        {"right of the frustum", vec4(20, -1, -11, 1), vec4(22, 1, -9, 1), 0, false, false},
        {"above the frustum", vec4(-1, 20, -11, 1), vec4(1, 22, -9, 1), 0, false, false},
        {"enclosing the frustum", vec4(-500, -500, -500, 1), vec4(500, 500, 500, 1), 0, true, true},
        // Outside, but no single plane has all eight corners behind it.
        {"beyond the edge of right and far", vec4(60, -1, -110, 1), vec4(70, 1, -95, 1), 0, true, true},
        // The absolute box counts, not the local one.
        {"moved in", vec4(-1, -1, 49, 1), vec4(1, 1, 51, 1), -100, true, true},
        {"moved out", vec4(-1, -1, -51, 1), vec4(1, 1, -49, 1), 100, false, false},
    };
    const Frustum f = frustum(PERSPECTIVE);
    for (const Case& c : cases) {
        const BoundingVolume bv = volume(c.min, c.max, 0.0f, c.shift_z);
        EXPECT_EQ(f.check_axis_aligned_box(bv, false), c.visible) << c.name;
        EXPECT_EQ(f.check_axis_aligned_box(bv, true), c.visible_skip_far) << c.name;
    }
}

TEST(FrustumTest, PlanesWithoutANormalAcceptWhileTheOthersStillCull)
{
    // Row 0 = (0, 0, 0, 2): right and left become (0, 0, 0, −1) and (0, 0, 0, 3).
    // Kept as they are, the first would reject every point.
    mat4 flat_x = ORTHO;
    flat_x.m[0] = 0.0f;
    flat_x.m[12] = 2.0f;
    mat4 zero;
    zero.zero();
    struct Case {
        const mat4* projection;
        vec4 p;
        bool inside;
    };
    const Case cases[] = {
        {&flat_x, vec4(0, 0, -2, 1), true},     {&flat_x, vec4(1e6f, 0, -2, 1), true},
        {&flat_x, vec4(-1e6f, 0, -2, 1), true}, {&flat_x, vec4(0, 1.5f, -2, 1), false},
        {&flat_x, vec4(0, 0, 0, 1), false},     {&flat_x, vec4(0, 0, -4, 1), false},
        {&zero, vec4(0, 0, 0, 1), true},        {&zero, vec4(1e6f, -1e6f, 1e6f, 1), true},
    };
    for (const Case& c : cases) {
        const Frustum f = frustum(*c.projection);
        EXPECT_EQ(f.check_point(c.p, false), c.inside) << "(" << c.p.x << ", " << c.p.y << ", " << c.p.z << ")";
        EXPECT_EQ(f.check_sphere(c.p, 0.0f, false), c.inside) << "(" << c.p.x << ", " << c.p.y << ", " << c.p.z << ")";
    }
}

TEST(FrustumTest, UpdateReplacesThePlanesAndANullMatrixKeepsThem)
{
    const vec4 deep(0, 0, -10, 1);  // inside the perspective frustum, beyond the orthographic one
    Frustum f = frustum(ORTHO);
    ASSERT_FALSE(f.check_point(deep, false));

    f.update(&PERSPECTIVE, nullptr);
    EXPECT_FALSE(f.check_point(deep, false));
    f.update(nullptr, &IDENTITY);
    EXPECT_FALSE(f.check_point(deep, false));
    EXPECT_TRUE(f.check_point(0, 0, -2, false));

    f.update(&PERSPECTIVE, &IDENTITY);
    EXPECT_TRUE(f.check_point(deep, false));
}

}  // namespace
