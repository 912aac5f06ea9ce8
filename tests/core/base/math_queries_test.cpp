// Geometric queries: rays against triangles, spheres and boxes, distance to a line, and the
// window position of a 3D point.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/base/mat4.h"
#include "core/base/math.h"
#include "core/base/vec4.h"
#include "core/base/viewport.h"
#include "tests/core/base/math_expect.h"

namespace {

using vyk::mat4;
using vyk::Math;
using vyk::vec4;
using vyk::Viewport;

// Tables of cases feed the ray, distance and window queries with inputs whose answers can be
// worked out by hand. The two short helpers build points with w = 1 and directions with w = 0.
// Output variables begin with marker values, so a test can tell a result that was written from one
// left alone. The queries differ in how they treat what lies behind the origin and what they write
// on a miss, and the tables pin those differences.
vec4 p(float x, float y, float z) { return vec4(x, y, z, 1.0f); }
vec4 d(float x, float y, float z) { return vec4(x, y, z, 0.0f); }

// ---- Ray against triangle ----

TEST(MathQueriesTest, RayTriangleHitsInsideAndOnTheBoundaryAndGivesTheLineParameter)
{
    const vec4 a = p(0, 0, 0), b = p(1, 0, 0), c = p(0, 1, 0);
    // t counts in lengths of the direction vector, so a direction of length 2 reaches a plane 2
    // away at t = 1. The whole line is tested, not just the half in front: a triangle behind the
    // origin is a hit with negative t.
    struct Case {
        const char* what;
        vec4 origin, direction;
        bool hit;
        float t;
    };
    const Case cases[] = {
        {"inside", p(0.2f, 0.2f, 5), d(0, 0, -1), true, 5},
        {"behind the origin", p(0.2f, 0.2f, -5), d(0, 0, -1), true, -5},
        {"longer direction", p(0.25f, 0.25f, 2), d(0, 0, -2), true, 1},
        {"oblique", p(0, 0, 1), d(0.25f, 0.25f, -1), true, 1},
        {"edge p0-p1", p(0.5f, 0, 5), d(0, 0, -1), true, 5},
        {"edge p0-p2", p(0, 0.5f, 5), d(0, 0, -1), true, 5},
        {"edge p1-p2", p(0.5f, 0.5f, 5), d(0, 0, -1), true, 5},
        {"corner p0", p(0, 0, 5), d(0, 0, -1), true, 5},
        {"corner p1", p(1, 0, 5), d(0, 0, -1), true, 5},
        {"corner p2", p(0, 1, 5), d(0, 0, -1), true, 5},
        {"past the hypotenuse", p(0.6f, 0.6f, 5), d(0, 0, -1), false, 5},
        {"left of p0-p2", p(-0.01f, 0.2f, 5), d(0, 0, -1), false, 5},
        {"past p1", p(1.01f, 0, 5), d(0, 0, -1), false, 5},
        {"below p0-p1", p(0.2f, -0.01f, 5), d(0, 0, -1), false, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The start value differs from all expected results, so a t that was not written shows up.
        // On a miss t still tells where the line crosses the triangle's plane, 5 in those rows.
        float t = 123;
        EXPECT_EQ(Math::ray_triangle_intersection(k.origin, k.direction, a, b, c, &t), k.hit);
        EXPECT_NEAR(t, k.t, 1e-5f) << "written whether or not the test succeeds";
        EXPECT_EQ(Math::ray_triangle_intersection(k.origin, k.direction, a, b, c, nullptr), k.hit);
    }
}

TEST(MathQueriesTest, RayTriangleIgnoresWAndWorksInAnyPlane)
{
    // A triangle in the plane x = 3, its points given with odd w values.
    const vec4 a(3, 0, 0, 9), b(3, 1, 0, -2), c(3, 0, 1, 0);
    float t = 0;
    // From x = 0 to the plane x = 3 with a step of 2 gives t = 1.5. The second ray fails because
    // 0.6 + 0.6 is above 1, which is past the slanted edge.
    EXPECT_TRUE(Math::ray_triangle_intersection(vec4(0, 0.2f, 0.3f, 5), vec4(2, 0, 0, 7), a, b, c, &t));
    EXPECT_NEAR(t, 1.5f, 1e-6f);
    EXPECT_FALSE(Math::ray_triangle_intersection(p(0, 0.6f, 0.6f), d(1, 0, 0), a, b, c, &t));
}

TEST(MathQueriesTest, RayParallelToTheTrianglePlaneNeverHits)
{
    const vec4 a = p(0, 0, 0), b = p(1, 0, 0), c = p(0, 1, 0);
    struct Case {
        const char* what;
        vec4 origin, direction;
    };
    // A ray lying in the triangle's plane counts as a miss too, even when it runs across the
    // triangle. The zero direction starts on the triangle and still does not hit.
    const Case cases[] = {
        {"above the plane", p(0.2f, 0.2f, 1), d(1, 0, 0)},
        {"in the plane, across the triangle", p(-1, 0.2f, 0), d(1, 0, 0)},
        {"in the plane, along an edge", p(-1, 0, 0), d(1, 0, 0)},
        {"zero direction", p(0.2f, 0.2f, 0), d(0, 0, 0)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        float t = 0;
        EXPECT_FALSE(Math::ray_triangle_intersection(k.origin, k.direction, a, b, c, &t));
    }
}

// ---- Ray against sphere ----

TEST(MathQueriesTest, RaySphereGivesTheNearerRootInFrontOrBehind)
{
    // t is the smaller of the two roots, which need not be the crossing closest to the origin. For
    // a sphere 10 units behind, the roots are -12 and -8 and the result is -12. From the centre of
    // a sphere of radius 2 it is -2.
    struct Case {
        const char* what;
        vec4 origin, direction, center;
        float radius;
        bool hit;
        float t;
    };
    const Case cases[] = {
        {"in front", p(0, 0, 0), d(0, 0, -1), p(0, 0, -10), 2, true, 8},
        {"longer direction", p(0, 0, 0), d(0, 0, -2), p(0, 0, -10), 2, true, 4},
        {"behind the origin", p(0, 0, 0), d(0, 0, -1), p(0, 0, 10), 2, true, -12},
        {"origin inside", p(0, 0, 0), d(1, 0, 0), p(0, 0, 0), 2, true, -2},
        {"tangent: -B/2A", p(2, 0, 5), d(0, 0, -1), p(0, 0, 0), 2, true, 5},
        {"beside", p(2.01f, 0, 5), d(0, 0, -1), p(0, 0, 0), 2, false, 0},
        {"zero direction, origin inside", p(0, 0, 0), d(0, 0, 0), p(0, 0, 0), 2, false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(Math::check_ray_sphere_intersection(k.origin, k.direction, k.center, k.radius), k.hit);
        float t = 77;
        // The fourth component is a marker of its own: on a hit x, y and z are written, while the
        // 7 has to survive.
        vec4 point(9, 9, 9, 7);
        EXPECT_EQ(Math::ray_sphere_intersection(k.origin, k.direction, k.center, k.radius, &t, &point), k.hit);
        if (k.hit) {
            EXPECT_NEAR(t, k.t, 1e-5f);
            const vec4 want(k.origin.x + k.t * k.direction.x, k.origin.y + k.t * k.direction.y,
                            k.origin.z + k.t * k.direction.z, 7);
            EXPECT_TRUE(mathtest::near(point, want)) << "w left as it was";
        } else {
            // On a miss neither output is touched, unlike in the triangle query, which writes t in
            // any case.
            EXPECT_EQ(t, 77.0f);
            EXPECT_EQ(point, vec4(9, 9, 9, 7));
        }
        EXPECT_EQ(Math::ray_sphere_intersection(k.origin, k.direction, k.center, k.radius, nullptr, nullptr),
                  k.hit);
    }
}

// ---- Ray against box ----

TEST(MathQueriesTest, RayBoxSlabTest)
{
    const vec4 lo = p(-1, -1, -1), hi = p(1, 1, 1);
    struct Case {
        const char* what;
        vec4 origin, direction;
        bool hit;
    };
    // The box is hit when the spans of t inside the three slabs overlap at t >= 0, with borders
    // included. From (-5, 0, 0) along (1, 1, 0) the x slab covers t from 4 to 6 and the y slab
    // from -1 to 1, so they never meet. A box behind the origin is a miss here, unlike a triangle
    // or sphere.
    const Case cases[] = {
        {"straight on", p(0, 0, 5), d(0, 0, -1), true},
        {"box behind the origin", p(0, 0, 5), d(0, 0, 1), false},
        {"box behind, no zero component", p(5, 5, 5), d(1, 1, 1), false},
        {"origin inside", p(0.5f, 0, 0), d(0, 1, 0), true},
        {"origin inside, oblique", p(0, 0, 0), d(-1, 2, 3), true},
        {"diagonal", p(5, 5, 5), d(-1, -1, -1), true},
        {"through an edge", p(1, 1, 5), d(0, 0, -1), true},
        {"grazing a face", p(1, 0, 5), d(0, 0, -1), true},
        {"parallel, outside one slab", p(0, 3, 5), d(0, 0, -1), false},
        {"slabs passed at different times", p(-5, 0, 0), d(1, 1, 0), false},
        {"leaves through the side first", p(0, 0, 5), d(1, 0, -0.1f), false},
        {"enters through the side", p(-5, 0, 0.5f), d(1, 0, -0.1f), true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(Math::check_ray_aabb_intersection(k.origin, k.direction, lo, hi), k.hit);
    }
}

// ---- Distance to a line ----

TEST(MathQueriesTest, DistanceFromAPointToALine)
{
    struct Case {
        vec4 line_point, line_direction, point;
        float want;
    };
    // All directions have unit length. In the first row the offset is (3, 7, 4); without its part
    // along the line, (3, 0, 4) remains, with length 5. In the third row 5 of the offset lies
    // along the line and 2 remains.
    const Case cases[] = {
        {p(1, 0, 0), d(0, 1, 0), p(4, 7, 4), 5},
        {p(1, 0, 0), d(0, 1, 0), p(1, -3, 0), 0},
        {p(0, 0, 0), d(0.6f, 0.8f, 0), p(3, 4, 2), 2},
        {p(0, 0, 0), d(0.6f, 0.8f, 0), p(-4, 3, 0), 5},
    };
    for (const Case& k : cases)
        EXPECT_NEAR(Math::distance_point_line(k.line_point, k.line_direction, k.point), k.want, 1e-5f)
            << k.point.x << ", " << k.point.y << ", " << k.point.z;
}

// ---- Window positions ----

// Right-handed, vertical field of view 90 degrees, aspect 1.
mat4 perspective()
{
    mat4 m;
    // At this angle and aspect x and y are not scaled and clip w is -z, so the position on screen
    // is simply x / -z and y / -z.
    m.buildRHPerspectiveProjectionMatrix(90, 1, 1, 100, 0);
    return m;
}

Viewport viewport(int x, int y, int width, int height)
{
    Viewport v;
    v.set(x, y, width, height);
    return v;
}

TEST(MathQueriesTest, ProjectionDividesByClipW)
{
    const mat4 projection = perspective();
    // The offset and the unequal sides make a swapped axis or a forgotten origin visible in the
    // results.
    const Viewport view = viewport(10, 20, 200, 100);
    struct Case {
        const char* what;
        vec4 point;
        float x, y;
    };
    // The range -1 to 1 maps onto the viewport. The point (1, 0, -2) gives 1 / 2 = 0.5, which is
    // (0.5 + 1) / 2 = 0.75 of the width, so x = 10 + 150 = 160. The last row reaches the same
    // place because the point's w of 2 does not change clip w, which is 4.
    const Case cases[] = {
        {"on the view axis", p(0, 0, -5), 110, 70},
        {"to the right", p(1, 0, -2), 10 + 0.75f * 200, 70},
        {"up and left", p(-1, 2, -4), 10 + 0.375f * 200, 20 + 0.75f * 100},
        {"the point's own w", vec4(2, 0, -4, 2), 10 + 0.75f * 200, 70},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        vec4 out(0, 0, 0, 42);
        ASSERT_TRUE(Math::project_3d_to_2d(projection, view, k.point, &out));
        EXPECT_NEAR(out.x, k.x, 1e-4f);
        EXPECT_NEAR(out.y, k.y, 1e-4f);
        // Depth is mapped to the range 0 to 1. With the near plane at 1, a point at depth 2 is
        // already slightly past the middle, at about 0.505.
        EXPECT_GT(out.z, 0.5f) << "in front of the camera";
        EXPECT_LT(out.z, 1.0f);
        EXPECT_EQ(out.w, 42.0f) << "w is not written";
    }
}

TEST(MathQueriesTest, OrthographicProjectionMapsTheCubeOntoTheViewport)
{
    vec4 out(0, 0, 0, 42);
    // The identity leaves clip w at 1, so nothing is divided: x is 0.75 * 100, y is 0.25 * 40 and
    // depth is (0.2 + 1) / 2 = 0.6.
    ASSERT_TRUE(Math::project_3d_to_2d(mat4(), viewport(0, 0, 100, 40), p(0.5f, -0.5f, 0.2f), &out));
    EXPECT_TRUE(mathtest::near(out, vec4(75, 10, 0.6f, 42)));
}

TEST(MathQueriesTest, APointInTheEyePlaneHasNoWindowPosition)
{
    const vec4 untouched(1, 2, 3, 4);
    vec4 out = untouched;
    // At z = 0 clip w is 0 and there is nothing to divide by, so the query returns false and
    // leaves the output alone. The last check shows that a null output also gives false, even for
    // a point that could be projected.
    EXPECT_FALSE(Math::project_3d_to_2d(perspective(), viewport(0, 0, 200, 100), p(1, 0, 0), &out));
    EXPECT_EQ(out, untouched);
    EXPECT_FALSE(Math::project_3d_to_2d(perspective(), viewport(0, 0, 200, 100), p(1, 0, -2), nullptr));
}

TEST(MathQueriesTest, ThreeMatrixProjectionAppliesTheLastMatrixFirst)
{
    mat4 view, model;
    view.init_translate(0, 0, -1);
    model.init_translate(1, 0, -1);
    vec4 out;
    // The model matrix moves the origin to (1, 0, -1) and the view matrix on to (1, 0, -2). The
    // projection then gives 0.5, which is 0.75 * 200 = 150 across the window.
    ASSERT_TRUE(Math::project_3d_to_2d_v2(perspective(), view, model, viewport(0, 0, 200, 100), p(0, 0, 0), &out));
    EXPECT_NEAR(out.x, 150, 1e-4f) << "(1, 0, -2) in front of the camera";
    EXPECT_NEAR(out.y, 50, 1e-4f);
}

}  // namespace
