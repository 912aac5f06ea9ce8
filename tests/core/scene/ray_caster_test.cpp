// Ray casting: pick rays through a camera's pixels, rays against the triangles of meshes of
// every face layout, and the window position of objects.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/mat4.h"
#include "core/base/math.h"
#include "core/base/ray.h"
#include "core/base/ray_object_intersection.h"
#include "core/base/vec4.h"
#include "core/base/viewport.h"
#include "core/gpu/mesh_face_triangle_type.h"
#include "core/gpu/object.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_alloc_params.h"
#include "core/mesh/mesh_data.h"
#include "core/scene/camera.h"
#include "core/scene/ray_caster.h"
#include "tests/core/base/math_expect.h"
#include "tests/core/gpu/object_test_util.h"

namespace ray_caster_test {

namespace {

using object_test::make;
using object_test::Owned;
using vyk::Camera;
using vyk::Mesh;
using vyk::Ray;
using vyk::RayCaster;
using vyk::RayObjectIntersection;
using vyk::vec4;

// A position: w is 1, so translations move it.
vec4 p(float x, float y, float z) { return vec4(x, y, z, 1.0f); }
// A direction: w is 0, so a matrix turns it but its translation has no effect.
vec4 d(float x, float y, float z) { return vec4(x, y, z, 0.0f); }

// Takes its argument by value, so normalising changes only the copy. d(1, 0, -1) comes back as
// about (0.707, 0, -0.707).
vec4 unit(vec4 v)
{
    v.normalize();
    return v;
}

Ray ray(const vec4& origin, const vec4& direction)
{
    Ray r;
    r.origin = origin;
    r.direction = direction;
    return r;
}

// ---- Cameras ----

// Right-handed, vertical field of view 90 degrees, near 1, far 100, at the origin looking
// along −Z.
Owned<Camera> perspective_camera(int x, int y, int width, int height, float aspect = 1.0f, float zfar = 100.0f)
{
    Owned<Camera> camera = make<Camera>();
    // With 90 degrees of vertical view, the half height seen at depth z equals z, and the half
    // width is aspect times that. The window positions expected further down rest on this.
    camera->build_projection_persp(90, aspect, 1, zfar, true);
    // The second argument is a direction here and a target point in later calls. Seen from the
    // origin, both readings give the same view along −Z.
    camera->set_view_params(p(0, 0, 0), d(0, 0, -1), d(0, 1, 0), true);
    camera->set_viewport(x, y, width, height);
    return camera;
}

// A new ray's direction has w = 1 like its origin and no length, so both members must be filled in
// before casting.
TEST(RayCasterTest, NewRecordsHoldDefaults)
{
    const Ray r;
    EXPECT_EQ(r.origin, vec4(0, 0, 0, 1));
    EXPECT_EQ(r.direction, vec4(0, 0, 0, 1));
    const RayObjectIntersection hit;
    EXPECT_EQ(hit.object, nullptr);
    EXPECT_EQ(hit.point, vec4(0, 0, 0, 1));
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_EQ(hit.face_index, 0u);
    EXPECT_FALSE(hit.first_hit_only);
    EXPECT_FALSE(hit.hit);
}

// Pixel (100, 50) is the middle of a 200 x 100 viewport, so its ray has no sideways part and shows
// the origin's depth and the direction on their own.
TEST(RayCasterTest, CentrePixelRayStartsOnTheNearPlaneAlongTheViewDirection)
{
    auto camera = perspective_camera(0, 0, 200, 100, 2.0f);
    Ray r;
    ASSERT_TRUE(RayCaster().get_ray(camera.get(), 100, 50, r));
    EXPECT_TRUE(mathtest::near_xyz(r.origin, p(0, 0, -1)));
    EXPECT_TRUE(mathtest::near(r.direction, d(0, 0, -1)));

    // Moved and turned: the same ray follows the camera.
    camera->set_view_params(p(3, 2, 1), p(4, 2, 0), d(0, 1, 0), true);
    // Moving from (3, 2, 1) to the target (4, 2, 0) gives (1, 0, -1), which has to come back
    // normalised. The two checks below compare against this vector.
    const vec4 view = camera->get_view_vector();
    ASSERT_TRUE(mathtest::near_xyz(view, unit(d(1, 0, -1)), 1e-5f));
    ASSERT_TRUE(RayCaster().get_ray(camera.get(), 100, 50, r));
    EXPECT_TRUE(mathtest::near_xyz(r.direction, view));
    EXPECT_NEAR(r.direction.w, 0.0f, 1e-6f);
    // The near plane is 1 away, so the origin is the eye plus one whole view vector.
    EXPECT_TRUE(mathtest::near_xyz(r.origin, p(3 + view.x, 2 + view.y, 1 + view.z)));
}

// A round trip: a ray is made from a pixel, then points along it are projected back with the same
// camera's matrices and viewport.
TEST(RayCasterTest, PixelRaysRunThroughTheirPixelsRowsCountingDownFromTheTop)
{
    // An offset, wide viewport and a camera that moved and turned: every point of the ray
    // must appear at the pixel it was made for.
    auto camera = perspective_camera(30, 40, 200, 100, 2.0f);
    camera->set_view_params(p(-2, 1, 4), p(0, 0, 0), d(0, 1, 0), true);
    // The viewport covers columns 30 to 229 and rows 40 to 139, so these are the centre, the first
    // and last pixels, and two uneven ones that would expose a swapped or mirrored axis.
    const struct {
        int x, y;
    } pixels[] = {{130, 90}, {30, 40}, {229, 139}, {60, 130}, {200, 45}};
    for (const auto& px : pixels) {
        SCOPED_TRACE(std::to_string(px.x) + ", " + std::to_string(px.y));
        Ray r;
        ASSERT_TRUE(RayCaster().get_ray(camera.get(), px.x, px.y, r));
        EXPECT_NEAR(r.direction.length(), 1.0f, 1e-5f);
        // t = 0 tests the origin alone. A wrong direction shows only at the larger steps, which
        // still end short of the far plane at 100.
        for (float t : {0.0f, 3.0f, 40.0f}) {
            const vec4 on_ray(r.origin.x + t * r.direction.x, r.origin.y + t * r.direction.y,
                              r.origin.z + t * r.direction.z, 1.0f);
            vec4 window;
            // The point is already in world space, so the model matrix stays at its default.
            ASSERT_TRUE(vyk::Math::project_3d_to_2d_v2(*camera->get_projection_matrix(), *camera->get_view_matrix(),
                                                       vyk::mat4(), *camera->get_viewport(), on_ray, &window));
            EXPECT_NEAR(window.x, static_cast<float>(px.x), 2e-3f);
            // Window positions count up from the viewport's bottom.
            EXPECT_NEAR(window.y, static_cast<float>(40 + 100 - (px.y - 40)), 2e-3f);
        }
    }
}

// The origin lies on the near plane and the direction depends only on the angle of view, so the
// far distance must not influence either.
TEST(RayCasterTest, AFarPlaneAtInfinityGivesTheSameRays)
{
    auto finite = perspective_camera(0, 0, 200, 100, 2.0f, 100.0f);
    // A negative far distance asks for the projection without a far plane.
    auto infinite = perspective_camera(0, 0, 200, 100, 2.0f, -1.0f);
    for (auto* camera : {finite.get(), infinite.get()})
        camera->set_view_params(p(1, 2, 3), p(0, 0, 0), d(0, 1, 0), true);
    for (int x : {0, 100, 170}) {
        Ray a, b;
        ASSERT_TRUE(RayCaster().get_ray(finite.get(), x, 20, a));
        ASSERT_TRUE(RayCaster().get_ray(infinite.get(), x, 20, b));
        EXPECT_TRUE(mathtest::near(a.origin, b.origin));
        EXPECT_TRUE(mathtest::near(a.direction, b.direction));
    }
}

// The two ray builders have different limits: the perspective one refuses a viewport with a side
// of 1 pixel, while the orthographic one accepts it. Both refuse a side of 0, and a refused call
// must not write to the ray.
TEST(RayCasterTest, PickRayNeedsACameraAndAViewportOfTwoPixelsOrMore)
{
    const Ray untouched = ray(p(7, 7, 7), d(1, 0, 0));
    Ray r = untouched;
    EXPECT_FALSE(RayCaster().get_ray(nullptr, 0, 0, r));
    EXPECT_FALSE(RayCaster().get_ray_ortho_cam(nullptr, 0, 0, r));

    struct Case {
        int width, height;
        bool perspective, ortho;
    };
    const Case cases[] = {
        {1, 100, false, true}, {100, 1, false, true}, {1, 1, false, true},
        {0, 100, false, false}, {100, 0, false, false}, {2, 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        auto camera = perspective_camera(0, 0, c.width, c.height);
        // Reset before each call, so that a value left by an earlier success can't pass for an
        // untouched ray.
        r = untouched;
        EXPECT_EQ(RayCaster().get_ray(camera.get(), 0, 0, r), c.perspective);
        if (!c.perspective) {
            EXPECT_EQ(r.origin, untouched.origin);
            EXPECT_EQ(r.direction, untouched.direction);
        }
        // Replaces the perspective projection on the same camera. The viewport set above stays in
        // force.
        camera->build_projection_ortho(-1, 1, -1, 1, 0.1f, 10, true);
        r = untouched;
        EXPECT_EQ(RayCaster().get_ray_ortho_cam(camera.get(), 0, 0, r), c.ortho);
        if (!c.ortho) {
            EXPECT_EQ(r.origin, untouched.origin);
        }
    }
}

// Orthographic rays share one direction and differ in origin, the reverse of perspective rays,
// which fan out from the eye.
TEST(RayCasterTest, OrthographicRaysStartOnTheirPixelAndRunAlongTheView)
{
    Owned<Camera> camera = make<Camera>();
    camera->build_projection_ortho(-10, 10, -5, 5, 0.1f, 100, true);
    camera->set_view_params(p(0, 0, 0), d(0, 0, -1), d(0, 1, 0), true);
    camera->set_viewport(0, 0, 200, 100);
    struct Case {
        int x, y;
        vec4 origin;
    };
    // The view is 20 x 10 units over 200 x 100 pixels, so a pixel is 0.1 units. Pixel (20, 75)
    // gives x = -10 + 2 = -8 and y = 5 - 7.5 = -2.5. Origins lie 1 unit ahead of the camera,
    // although the near distance is 0.1.
    const Case cases[] = {
        {0, 0, p(-10, 5, -1)}, {100, 50, p(0, 0, -1)}, {150, 100, p(5, -5, -1)}, {20, 75, p(-8, -2.5f, -1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        Ray r;
        ASSERT_TRUE(RayCaster().get_ray_ortho_cam(camera.get(), c.x, c.y, r));
        EXPECT_TRUE(mathtest::near(r.origin, c.origin, 1e-4f));
        EXPECT_TRUE(mathtest::near(r.direction, d(0, 0, -1)));
    }

    // A camera that moved and turned to look along −X casts from where it is.
    camera->set_view_params(p(3, 1, 0), p(0, 1, 0), d(0, 1, 0), true);
    Ray r;
    ASSERT_TRUE(RayCaster().get_ray_ortho_cam(camera.get(), 100, 50, r));
    // One unit ahead of (3, 1, 0) along −X.
    EXPECT_TRUE(mathtest::near(r.origin, p(2, 1, 0), 1e-4f));
    EXPECT_TRUE(mathtest::near(r.direction, d(-1, 0, 0), 1e-5f));
    // The top left pixel lies 10 units to the left and 5 up from the centre ray, which turns (2,
    // 1, 0) into (2, 6, 10).
    ASSERT_TRUE(RayCaster().get_ray_ortho_cam(camera.get(), 0, 0, r));
    EXPECT_TRUE(mathtest::near(r.origin, p(2, 6, 10), 1e-4f)) << "the camera's left is +Z";
}

// ---- Meshes ----

enum class Faces { U16, U32, FLAT_LIST, FLAT_STRIP };

// Labels a layout in failure messages. The last return is reached only by a value outside the
// enumerators.
const char* name(Faces faces)
{
    switch (faces) {
    case Faces::U16: return "16-bit faces";
    case Faces::U32: return "32-bit faces";
    case Faces::FLAT_LIST: return "flat triangle list";
    case Faces::FLAT_STRIP: return "flat triangle strip";
    }
    return "";
}

// One triangle per entry, each on its own three vertices, stored the given way. The bounding
// volume is brought up to date, as a build does.
Owned<Mesh> triangle_mesh(const std::vector<std::array<vec4, 3>>& triangles, Faces faces)
{
    Owned<Mesh> mesh = make<Mesh>();
    vyk::MeshDataVertexAttribsAllocParams params;
    params.num_vertices = 3 * triangles.size();
    mesh->set_vertex_alloc_params(params);
    // The helper returns a value, so it uses EXPECT: a failing ASSERT returns without one and
    // would not compile here.
    EXPECT_TRUE(mesh->alloc_vertex_data());
    for (size_t f = 0; f < triangles.size(); ++f)
        for (size_t k = 0; k < 3; ++k)
            mesh->set_vertex_position(3 * f + k, triangles[f][k]);
    const unsigned long n = triangles.size();
    if (faces == Faces::U16 || faces == Faces::U32) {
        EXPECT_TRUE(mesh->alloc_face_data(n, faces == Faces::U32));
        // Face f owns vertices 3f to 3f + 2, so face 2 uses 6, 7 and 8. Nothing is shared, and a
        // face index in a hit leads straight back to the entry in the list.
        for (unsigned long f = 0; f < n; ++f)
            EXPECT_TRUE(mesh->set_face_indexes(f, 3 * f, 3 * f + 1, 3 * f + 2));
        // Confirms the mesh really holds the index width asked for. Otherwise the 16-bit and
        // 32-bit runs could exercise the same path unnoticed.
        EXPECT_EQ(mesh->get_mesh_data()->get_face_index_width(), faces == Faces::U32 ? 32u : 16u);
    } else {
        // The flat layouts are sized in indices, not faces, hence 3n.
        EXPECT_TRUE(mesh->alloc_face_data_v2(3 * n, faces == Faces::FLAT_LIST ? vyk::MESH_FACE_TRIANGLE_TYPE_LIST
                                                                            : vyk::MESH_FACE_TRIANGLE_TYPE_STRIP));
        uint32_t* indices = mesh->get_mesh_data()->get_primitive_indices();
        for (uint32_t k = 0; k < 3 * n; ++k)
            indices[k] = k;
    }
    mesh->bounding_volume_update(true);
    return mesh;
}

// A right triangle in the plane z, with the corner at the origin and legs of 1 along x and y. A
// point is inside when x and y are not negative and x + y is at most 1: (0.2, 0.3) is in, (0.8,
// 0.8) is out.
std::array<vec4, 3> square_corner_at(float z) { return {p(0, 0, z), p(1, 0, z), p(0, 1, z)}; }

// Face 0 lies behind the ray's origin, face 1 is the far one and face 2 the near one, so the
// first face hit in order is not the nearest.
std::vector<std::array<vec4, 3>> stacked_triangles()
{
    return {square_corner_at(10), square_corner_at(-2), square_corner_at(0)};
}

// Starts at z = 5 and runs down through the point (0.2, 0.3) of every face's plane. The face at z
// = 10 is behind it, the one at -2 is 7 away and the one at 0 is 5 away.
const Ray DOWN_THE_STACK = ray(p(0.2f, 0.3f, 5), d(0, 0, -1));

TEST(RayCasterTest, MeshCastFindsTheNearestOrTheFirstFaceInFrontInEveryFaceLayout)
{
    struct Case {
        bool first_hit_only;
        uint64_t face;
        float distance;
    };
    // The nearest hit is face 2 at distance 5. Stopping at the first hit skips face 0, which is
    // behind the origin, and ends at face 1 at distance 7, without looking at the closer one.
    const Case cases[] = {{false, 2, 5}, {true, 1, 7}};
    // The strip layout is left out because casts refuse it, as a later test checks.
    for (Faces faces : {Faces::U16, Faces::U32, Faces::FLAT_LIST}) {
        auto mesh = triangle_mesh(stacked_triangles(), faces);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name(faces)) + (c.first_hit_only ? ", first hit only" : ", nearest"));
            RayObjectIntersection hit;
            hit.first_hit_only = c.first_hit_only;
            // A mark that must survive: the cast fills in x, y and z of the point and leaves w
            // alone.
            hit.point.w = 42;
            ASSERT_TRUE(RayCaster().cast_ray_object(DOWN_THE_STACK, mesh.get(), hit));
            EXPECT_TRUE(hit.hit);
            EXPECT_EQ(hit.object, mesh.get());
            EXPECT_EQ(hit.face_index, c.face);
            EXPECT_FLOAT_EQ(hit.distance, c.distance);
            EXPECT_TRUE(mathtest::near(hit.point, vec4(0.2f, 0.3f, 5 - c.distance, 42)));
        }
    }
}

// The ray is given in world space, while the vertices stay in the mesh's own space, so the
// parent's and the mesh's positions both have to count.
TEST(RayCasterTest, MeshCastWorksInTheMeshsAbsoluteSpace)
{
    auto parent = make<vyk::Object>();
    Owned<Mesh> owned = triangle_mesh(stacked_triangles(), Faces::U16);
    // The handle gives the mesh up before it becomes a child, so it won't destroy an object the
    // parent still holds.
    Mesh* mesh = owned.release();
    parent->add_child(mesh);
    parent->set_position(10, 0, 0);
    mesh->set_position(0, 0, -1);
    // Done after both positions are set, so that the bounding volume belongs to the mesh's final
    // place.
    mesh->bounding_volume_update(true);

    RayObjectIntersection hit;
    EXPECT_FALSE(RayCaster().cast_ray_object(DOWN_THE_STACK, mesh, hit)) << "the mesh moved away";
    // The mesh now sits at (10, 0, -1) in the world. Face 2 therefore lies at z = -1, which is 5 +
    // 1 = 6 from the origin of the ray.
    ASSERT_TRUE(RayCaster().cast_ray_object(ray(p(10.2f, 0.3f, 5), d(0, 0, -1)), mesh, hit));
    EXPECT_EQ(hit.face_index, 2u);
    EXPECT_FLOAT_EQ(hit.distance, 6);
    EXPECT_TRUE(mathtest::near_xyz(hit.point, p(10.2f, 0.3f, -1)));
}

// Once the faces have been searched in vain, the record is reset except for the point. The
// distance becomes 1e13, not 0, so a miss never looks closer than a real hit.
TEST(RayCasterTest, MeshCastThatFindsNothingReportsTheNoHitDistance)
{
    const vec4 sentinel_point(9, 9, 9, 9);
    struct Case {
        const char* what;
        Ray ray;
        bool sphere_test;
    };
    const Case cases[] = {
        {"every face behind the origin", ray(p(0.2f, 0.3f, 20), d(0, 0, 1)), true},
        {"through the bounding sphere, beside the faces", ray(p(0.8f, 0.8f, 5), d(0, 0, -1)), true},
        {"beside everything, no sphere test", ray(p(50, 50, 5), d(0, 0, -1)), false},
    };
    auto mesh = triangle_mesh(stacked_triangles(), Faces::U32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RayObjectIntersection hit;
        // Stale values from an imagined earlier cast, so that the checks can tell a reset member
        // from one never written.
        hit.hit = true;
        hit.face_index = 5;
        hit.point = sentinel_point;
        EXPECT_FALSE(RayCaster().cast_ray_object_v2(c.ray, mesh.get(), hit, c.sphere_test));
        EXPECT_FALSE(hit.hit);
        EXPECT_EQ(hit.distance, 1e13f);
        EXPECT_EQ(hit.face_index, 0u);
        EXPECT_EQ(hit.object, nullptr);
        EXPECT_EQ(hit.point, sentinel_point);
    }
}

// Here the cast stops before it looks at a face, so only the flag is cleared and the other members
// still describe the earlier hit. Callers have to check hit before reading them, and can't rely on
// the 1e13 distance after every miss.
TEST(RayCasterTest, MissingTheBoundingSphereOnlyClearsHit)
{
    auto mesh = triangle_mesh(stacked_triangles(), Faces::U16);
    auto other = make<vyk::Object>();
    RayObjectIntersection hit;
    hit.hit = true;
    hit.object = other.get();
    hit.distance = 3;
    hit.face_index = 9;
    hit.point = vec4(9, 9, 9, 9);
    EXPECT_FALSE(RayCaster()._cast_ray_mesh(ray(p(50, 50, 5), d(0, 0, -1)), mesh.get(), hit));
    EXPECT_FALSE(hit.hit);
    EXPECT_EQ(hit.object, other.get());
    EXPECT_EQ(hit.distance, 3.0f);
    EXPECT_EQ(hit.face_index, 9u);
    EXPECT_EQ(hit.point, vec4(9, 9, 9, 9));
}

// When there is nothing to search, even the hit flag keeps its old value. The return value is then
// the only sign of failure, so a reused record must not be judged by its flag.
TEST(RayCasterTest, NothingToCastAgainstLeavesTheRecordUntouched)
{
    auto no_faces = triangle_mesh(stacked_triangles(), Faces::U16);
    // Allocating zero faces drops the three set by the helper but leaves the vertices, so only the
    // faces are lacking.
    ASSERT_TRUE(no_faces->alloc_face_data(0, false));
    Owned<Mesh> no_vertices = make<Mesh>();
    ASSERT_TRUE(no_vertices->alloc_face_data(3, false));
    auto strip = triangle_mesh(stacked_triangles(), Faces::FLAT_STRIP);
    auto plain = make<vyk::Object>();
    auto camera = make<Camera>();
    struct Case {
        const char* what;
        vyk::Object* object;
    };
    const Case cases[] = {
        {"null", nullptr},
        {"plain object", plain.get()},
        {"camera", camera.get()},
        {"mesh without faces", no_faces.get()},
        {"mesh without vertices", no_vertices.get()},
        {"flat triangle strip", strip.get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RayObjectIntersection hit;
        hit.hit = true;
        hit.distance = 3;
        hit.face_index = 9;
        // The refusal must not depend on the sphere test, so both settings run on the same record.
        for (bool sphere_test : {true, false})
            EXPECT_FALSE(RayCaster().cast_ray_object_v2(DOWN_THE_STACK, c.object, hit, sphere_test));
        EXPECT_TRUE(hit.hit);
        EXPECT_EQ(hit.distance, 3.0f);
        EXPECT_EQ(hit.face_index, 9u);
    }
    RayObjectIntersection hit;
    // The inner mesh cast is called directly here, because it has to cope with null by itself.
    EXPECT_FALSE(RayCaster()._cast_ray_mesh(DOWN_THE_STACK, nullptr, hit));
}

// ---- Window positions of objects ----

TEST(RayCasterTest, ObjectProjectsFromItsAbsolutePosition)
{
    auto camera = perspective_camera(0, 0, 200, 100);
    auto parent = make<vyk::Object>();
    vyk::Object* child = new vyk::Object;
    parent->add_child(child);
    parent->set_position(0, 0, -2);
    child->set_position(1, 0, 0);

    vec4 out(0, 0, 0, 42);
    ASSERT_TRUE(RayCaster().project_object_position_into_viewport(camera.get(), child, out));
    // At depth 2 the half width is 2, so x = 1 lies at 0.5 of the range from -1 to 1. That maps to
    // (0.5 + 1) / 2 = 0.75 of the width, pixel 150.
    EXPECT_NEAR(out.x, 0.75f * 200, 1e-3f) << "(1, 0, -2) in the world";
    EXPECT_NEAR(out.y, 50, 1e-3f);
    EXPECT_EQ(out.w, 42.0f);

    vyk::mat4 model;
    // This form takes the model matrix and a local point separately. The translation stands in for
    // the parent, so the world point and the result are the same as above.
    model.init_translate(0, 0, -2);
    vec4 out_v2;
    ASSERT_TRUE(RayCaster().project_object_position_into_viewport_v2(
        *camera->get_projection_matrix(), *camera->get_view_matrix(), *camera->get_viewport(), model, p(1, 0, 0),
        out_v2));
    EXPECT_NEAR(out_v2.x, 150, 1e-3f);
    EXPECT_NEAR(out_v2.y, 50, 1e-3f);
}

// Each failure returns false and leaves the output as it was.
TEST(RayCasterTest, ObjectProjectionFailsWithoutCameraOrObjectOrInTheEyePlane)
{
    auto camera = perspective_camera(0, 0, 200, 100);
    auto object = make<vyk::Object>();
    // The camera is at the origin looking along −Z, so a point with z = 0 has depth 0 and the
    // perspective division has no result.
    object->set_position(1, 0, 0);
    const vec4 untouched(1, 2, 3, 4);
    vec4 out = untouched;
    EXPECT_FALSE(RayCaster().project_object_position_into_viewport(nullptr, object.get(), out));
    EXPECT_FALSE(RayCaster().project_object_position_into_viewport(camera.get(), nullptr, out));
    EXPECT_FALSE(RayCaster().project_object_position_into_viewport(camera.get(), object.get(), out));
    EXPECT_EQ(out, untouched);
    // The matrix form is given the same world point directly and must fail in the same way.
    EXPECT_FALSE(RayCaster().project_object_position_into_viewport_v2(
        *camera->get_projection_matrix(), *camera->get_view_matrix(), *camera->get_viewport(), vyk::mat4(),
        p(1, 0, 0), out));
    EXPECT_EQ(out, untouched);
}

}  // namespace

}  // namespace ray_caster_test
