// Picking and the shared trackball on a window of the recording renderer: rays through pixels of
// perspective and orthographic cameras, rays cast against a mesh made face by face, the
// trackball's rotations, and the refusals that leave every output as it was.
#include "host/capi/capi_utils_picking.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <thread>
#include <vector>

#include "host/capi/capi_camera.h"
#include "host/capi/capi_mesh.h"
#include "host/capi/capi_object.h"
#include "host/core/kernel.h"
#include "host/scene/window_3d.h"
#include "tests/host/capi/capi_fixture.h"

namespace capi_utils_picking_test {

namespace {

using capitest::StartedCore;
using Vec3 = std::array<float, 3>;

const float UNTOUCHED = -123.0f;
const Vec3 UNTOUCHED3 = {UNTOUCHED, UNTOUCHED, UNTOUCHED};
const int VIEW = 100;

void expect_near(const Vec3& actual, const Vec3& expected, const char* what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4f) << what << " component " << i;
}

class CapiPicking : public StartedCore {
protected:
    void SetUp() override
    {
        StartedCore::SetUp();
        win = window();
        ASSERT_NE(win, nullptr);
    }

    // A camera at (0, 0, 10) looking at the origin over a 100 x 100 viewport.
    int perspective_camera()
    {
        int id = 0;
        EXPECT_EQ(QOZ_C_Camera_Create_Perspective(&id, 60, 1, 1, 100), 1);
        place(id);
        return id;
    }
    int ortho_camera()
    {
        int id = 0;
        EXPECT_EQ(QOZ_C_Camera_Create_Ortho(&id, -2, 2, -2, 2, 1, 100), 1);
        place(id);
        return id;
    }
    void place(int camera)
    {
        EXPECT_EQ(QOZ_C_Camera_Set_Viewport(camera, 0, 0, VIEW, VIEW), 1);
        EXPECT_EQ(qoz_camera_set_position(camera, 0, 0, 10), 1);
        EXPECT_EQ(qoz_camera_set_lookat(camera, 0, 0, 0, 1), 1);
    }

    // A rectangle in the plane z = 0 facing +z, from (-2, -1) to (3, 2), cut along the diagonal
    // from (-2, -1) to (3, 2): face 0 is the upper-left triangle, face 1 the lower-right one,
    // which holds the origin.
    int plane_mesh()
    {
        int id = 0;
        EXPECT_EQ(qoz_mesh_create_v2(0, &id), 1);
        EXPECT_EQ(qoz_mesh_alloc_mesh_data(id, 4, 2), 1);
        const float corners[4][2] = {{-2, -1}, {3, -1}, {3, 2}, {-2, 2}};
        for (unsigned long k = 0; k < 4; ++k)
            EXPECT_EQ(qoz_mesh_set_vertex_position(id, k, corners[k][0], corners[k][1], 0, 1), 1);
        EXPECT_EQ(qoz_mesh_set_face_indexes(id, 0, 0, 2, 3), 1);
        EXPECT_EQ(qoz_mesh_set_face_indexes(id, 1, 0, 1, 2), 1);
        EXPECT_EQ(qoz_mesh_build(id), 1);
        return id;
    }

    qoz::Window3D* win = nullptr;
};

// ---- Rays through pixels ----

struct PixelRay {
    const char* name;
    bool ortho_camera;
    int x, y, flag;
    Vec3 origin, direction;
};

// The perspective camera sees 60 degrees: its edge pixels look 30 degrees off the axis, so the
// unit direction there has 0.5 across and 0.866 along; its near plane is 1 from the camera.
// Rows grow downwards: row 0 looks up. Only the flag 1 takes the orthographic ray, whose
// direction is the view's and whose origin lies 1 in front of the camera at the pixel's place
// in the -2 to 2 square.
TEST_F(CapiPicking, RayThroughAPixelFollowsTheFlagAndTheCamera)
{
    const float along = std::sqrt(3.0f) / 2;
    const float near_side = std::tan(3.14159265f / 6);
    const std::vector<PixelRay> cases = {
        {"centre, perspective", false, 50, 50, 0, {0, 0, 9}, {0, 0, -1}},
        {"left edge, perspective", false, 0, 50, 0, {-near_side, 0, 9}, {-0.5f, 0, -along}},
        {"left edge, flag 2 is perspective", false, 0, 50, 2, {-near_side, 0, 9}, {-0.5f, 0, -along}},
        {"left edge, flag -1 is perspective", false, 0, 50, -1, {-near_side, 0, 9}, {-0.5f, 0, -along}},
        {"top row, perspective", false, 50, 0, 0, {0, near_side, 9}, {0, 0.5f, -along}},
        {"top left, orthographic", true, 0, 0, 1, {-2, 2, 9}, {0, 0, -1}},
        {"bottom right quarter, orthographic", true, 75, 75, 1, {1, -1, 9}, {0, 0, -1}},
    };
    const int perspective = perspective_camera();
    const int ortho = ortho_camera();
    for (const PixelRay& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3 origin = UNTOUCHED3;
        Vec3 direction = UNTOUCHED3;
        ASSERT_EQ(qoz_utils_raycast_get_ray(0, c.x, c.y, c.ortho_camera ? ortho : perspective,
                                            origin.data(), direction.data(), c.flag),
                  1);
        expect_near(origin, c.origin, "origin");
        expect_near(direction, c.direction, "direction");
    }
}

TEST_F(CapiPicking, RayOutputsAreEachOptionalAndAMissingCameraOrWindowWritesNothing)
{
    const int camera = perspective_camera();
    Vec3 origin = UNTOUCHED3;
    Vec3 direction = UNTOUCHED3;
    EXPECT_EQ(qoz_utils_raycast_get_ray(0, 50, 50, camera, nullptr, nullptr, 0), 1);
    EXPECT_EQ(qoz_utils_raycast_get_ray(0, 50, 50, camera, nullptr, direction.data(), 0), 1);
    expect_near(direction, {0, 0, -1}, "direction alone");
    EXPECT_EQ(qoz_utils_raycast_get_ray(0, 50, 50, camera, origin.data(), nullptr, 1), 1);
    EXPECT_NE(origin, UNTOUCHED3);

    int object = 0;
    ASSERT_EQ(qoz_object_create(&object), 1);
    origin = direction = UNTOUCHED3;
    EXPECT_EQ(qoz_utils_raycast_get_ray(0, 50, 50, camera + 1000, origin.data(), direction.data(), 0), 0);
    EXPECT_EQ(qoz_utils_raycast_get_ray(0, 50, 50, object, origin.data(), direction.data(), 0), 0)
        << "an object is no camera";
    EXPECT_EQ(qoz_utils_raycast_get_ray(win->getid() + 99, 50, 50, camera, origin.data(),
                                        direction.data(), 0),
              0);
    EXPECT_EQ(origin, UNTOUCHED3);
    EXPECT_EQ(direction, UNTOUCHED3);
}

TEST_F(CapiPicking, AViewportTooSmallForARayGivesZeroAndWritesNothing)
{
    const int camera = perspective_camera();
    ASSERT_EQ(QOZ_C_Camera_Set_Viewport(camera, 0, 0, 1, 1), 1);
    Vec3 origin = UNTOUCHED3;
    Vec3 direction = UNTOUCHED3;
    EXPECT_EQ(qoz_utils_raycast_get_ray(0, 0, 0, camera, origin.data(), direction.data(), 0), 0);
    EXPECT_EQ(origin, UNTOUCHED3);
    EXPECT_EQ(direction, UNTOUCHED3);
}

// ---- Rays against a mesh ----

struct Cast {
    const char* name;
    float mesh_z;
    Vec3 origin, direction;
    unsigned long face;
    float distance;
    Vec3 point;
};

// The distance counts in lengths of the direction given, and the mesh is met where its
// absolute transform puts it.
TEST_F(CapiPicking, ARayMeetsTheNearestFaceAtItsDistanceAndPoint)
{
    const std::vector<Cast> cases = {
        {"from (0, 0, 10) down the axis", 0, {0, 0, 10}, {0, 0, -1}, 1, 10, {0, 0, 0}},
        {"into the upper-left face", 0, {-1, 1, 10}, {0, 0, -1}, 0, 10, {-1, 1, 0}},
        {"a direction of length 2", 0, {0, 0, 10}, {0, 0, -2}, 1, 5, {0, 0, 0}},
        {"slanted", 0, {-2, 0, 4}, {0.5f, 0, -1}, 1, 4, {0, 0, 0}},
        {"from behind", 0, {2, -0.5f, -3}, {0, 0, 1}, 1, 3, {2, -0.5f, 0}},
        {"a mesh moved to z = -2", -2, {0, 0, 10}, {0, 0, -1}, 1, 12, {0, 0, -2}},
    };
    for (const Cast& c : cases) {
        SCOPED_TRACE(c.name);
        const int mesh = plane_mesh();
        ASSERT_EQ(QOZ_C_Object_Set_Position(mesh, 0, 0, c.mesh_z), 1);
        unsigned long face = 99;
        float distance = UNTOUCHED;
        Vec3 point = UNTOUCHED3;
        ASSERT_EQ(qoz_utils_raycast_object(0, c.origin.data(), c.direction.data(), mesh, &face,
                                           &distance, point.data(), false),
                  1);
        EXPECT_EQ(face, c.face);
        EXPECT_NEAR(distance, c.distance, 1e-4f);
        expect_near(point, c.point, "hit point");
    }
}

TEST_F(CapiPicking, EveryCastOutputIsOptional)
{
    const int mesh = plane_mesh();
    const Vec3 origin = {0, 0, 10};
    const Vec3 down = {0, 0, -1};
    EXPECT_EQ(qoz_utils_raycast_object(0, origin.data(), down.data(), mesh, nullptr, nullptr,
                                       nullptr, false),
              1);
    float distance = UNTOUCHED;
    EXPECT_EQ(qoz_utils_raycast_object(0, origin.data(), down.data(), mesh, nullptr, &distance,
                                       nullptr, true),
              1);
    EXPECT_FLOAT_EQ(distance, 10);
}

struct Refusal {
    const char* name;
    int window_offset;
    bool use_plain_object;
    Vec3 origin, direction;
    bool sphere_test;
    bool null_origin, null_direction;
};

// A miss and every refusal leave the three outputs as they were.
TEST_F(CapiPicking, MissesAndRefusalsGiveZeroAndWriteNothing)
{
    const std::vector<Refusal> cases = {
        {"a ray beside the mesh", 0, false, {10, 0, 10}, {0, 0, -1}, false, false, false},
        {"beside the bounding sphere", 0, false, {100, 0, 10}, {0, 0, -1}, true, false, false},
        {"pointing away", 0, false, {0, 0, 10}, {0, 0, 1}, false, false, false},
        {"parallel to the plane", 0, false, {-5, 0, 0}, {1, 0, 0}, false, false, false},
        {"a plain object is no mesh", 0, true, {0, 0, 10}, {0, 0, -1}, false, false, false},
        {"another window id", 99, false, {0, 0, 10}, {0, 0, -1}, false, false, false},
        {"null origin", 0, false, {0, 0, 10}, {0, 0, -1}, false, true, false},
        {"null direction", 0, false, {0, 0, 10}, {0, 0, -1}, false, false, true},
    };
    const int mesh = plane_mesh();
    int plain = 0;
    ASSERT_EQ(qoz_object_create(&plain), 1);
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned long face = 99;
        float distance = UNTOUCHED;
        Vec3 point = UNTOUCHED3;
        EXPECT_EQ(qoz_utils_raycast_object(c.window_offset ? win->getid() + c.window_offset : 0,
                                           c.null_origin ? nullptr : c.origin.data(),
                                           c.null_direction ? nullptr : c.direction.data(),
                                           c.use_plain_object ? plain : mesh, &face, &distance,
                                           point.data(), c.sphere_test),
                  0);
        EXPECT_EQ(face, 99u);
        EXPECT_EQ(distance, UNTOUCHED);
        EXPECT_EQ(point, UNTOUCHED3);
    }
}

// The sphere test passes a ray through the mesh's world-space sphere on to its faces, and
// turns away one that misses it before any face is looked at: the sphere stays where the last
// bounding-volume update put it, so a mesh moved since is met only without the test.
TEST_F(CapiPicking, TheBoundingSphereTestGatesTheFaces)
{
    const int mesh = plane_mesh();
    ASSERT_EQ(QOZ_C_Object_Set_Position(mesh, 20, 0, 0), 1);
    ASSERT_EQ(qoz_object_bounding_volume_update(mesh, 1), 1);
    const Vec3 down = {0, 0, -1};
    const Vec3 above_sphere = {20, 0, 10};
    float distance = UNTOUCHED;
    Vec3 point = UNTOUCHED3;
    ASSERT_EQ(qoz_utils_raycast_object(0, above_sphere.data(), down.data(), mesh, nullptr,
                                       &distance, point.data(), true),
              1);
    EXPECT_FLOAT_EQ(distance, 10);
    expect_near(point, {20, 0, 0}, "hit point");

    ASSERT_EQ(QOZ_C_Object_Set_Position(mesh, 0, 0, 0), 1);
    const Vec3 above_faces = {0, 0, 10};
    distance = UNTOUCHED;
    EXPECT_EQ(qoz_utils_raycast_object(0, above_faces.data(), down.data(), mesh, nullptr,
                                       &distance, nullptr, true),
              0);
    EXPECT_EQ(distance, UNTOUCHED);
    EXPECT_EQ(qoz_utils_raycast_object(0, above_faces.data(), down.data(), mesh, nullptr,
                                       &distance, nullptr, false),
              1);
    EXPECT_FLOAT_EQ(distance, 10);
}

// ---- Trackball ----

struct Turn {
    const char* name;
    int x1, y1, x2, y2;
    std::array<float, 4> rotation;
};

// A trackball of radius 100 over a 200 x 200 window: its centre (100, 100) maps to +z, and a
// position 50 pixels off maps 0.5 radians round. The rotation turns the second position's
// direction into the first's; rows grow downwards, so (100, 50) lies above the centre.
TEST_F(CapiPicking, TheTrackballTurnsTheSecondPositionOntoTheFirst)
{
    const float s = std::sin(0.25f);
    const float c = std::cos(0.25f);
    const std::vector<Turn> cases = {
        {"the same position twice", 130, 70, 130, 70, {0, 0, 0, 1}},
        {"from the right onto the centre", 100, 100, 150, 100, {0, -s, 0, c}},
        {"from the centre onto the right", 150, 100, 100, 100, {0, s, 0, c}},
        {"from above onto the centre", 100, 100, 100, 50, {s, 0, 0, c}},
    };
    ASSERT_EQ(qoz_utils_trackball_init(100, 200, 200), 1);
    for (const Turn& t : cases) {
        SCOPED_TRACE(t.name);
        std::array<float, 4> q = {UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED};
        ASSERT_EQ(qoz_utils_trackball_get_orientation(t.x1, t.y1, t.x2, t.y2, q.data()), 1);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(q[i], t.rotation[i], 1e-5f) << "component " << i;
    }
}

TEST_F(CapiPicking, TheTrackballAnswersBeforeItsSizeIsSetAndRefusesANullOutput)
{
    std::array<float, 4> q = {UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED};
    EXPECT_EQ(qoz_utils_trackball_get_orientation(10, 10, 20, 20, q.data()), 1);
    EXPECT_EQ(qoz_utils_trackball_get_orientation(10, 10, 20, 20, nullptr), 0);
}

// ---- Projection refusals ----

struct ProjectionRefusal {
    const char* name;
    bool first_form;
    int camera_offset, object_offset;
    bool null_point, null_output;
};

TEST_F(CapiPicking, ProjectionRefusesMissingNodesAndNullPointersWritingNothing)
{
    const std::vector<ProjectionRefusal> cases = {
        {"v1, null point", true, 0, 0, true, false},
        {"v1, null output", true, 0, 0, false, true},
        {"v1, no such camera", true, 1000, 0, false, false},
        {"v1, no such object", true, 0, 1000, false, false},
        {"v2, null point", false, 0, 0, true, false},
        {"v2, null output", false, 0, 0, false, true},
        {"v2, no such camera", false, 1000, 0, false, false},
    };
    const int camera = perspective_camera();
    int object = 0;
    ASSERT_EQ(qoz_object_create(&object), 1);
    const float point[4] = {0, 0, 0, 1};
    for (const ProjectionRefusal& c : cases) {
        SCOPED_TRACE(c.name);
        float out[2] = {UNTOUCHED, UNTOUCHED};
        const float* p = c.null_point ? nullptr : point;
        float* o = c.null_output ? nullptr : out;
        const int answer =
            c.first_form
                ? qoz_utils_project_3d_to_2d_v1(camera + c.camera_offset, object + c.object_offset, p, o)
                : qoz_utils_project_3d_to_2d_v2(camera + c.camera_offset, p, o);
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(out[0], UNTOUCHED);
        EXPECT_EQ(out[1], UNTOUCHED);
    }
    float out[2] = {UNTOUCHED, UNTOUCHED};
    EXPECT_EQ(qoz_utils_project_3d_to_2d_v1(camera, object, point, out), 1) << "the same, found";
    EXPECT_NEAR(out[0], VIEW / 2.0f, 1e-3f);

    // A point in the camera's own plane has no place in the view.
    const float eye_plane[4] = {1, 0, 10, 1};
    out[0] = out[1] = UNTOUCHED;
    EXPECT_EQ(qoz_utils_project_3d_to_2d_v2(camera, eye_plane, out), 0);
    EXPECT_EQ(out[0], UNTOUCHED);
    EXPECT_EQ(out[1], UNTOUCHED);
}

// ---- Without a core ----

TEST(CapiPickingWithoutCore, EveryFunctionAnswersZeroAndWritesNothing)
{
    ASSERT_EQ(qoz::Kernel::get()->get_core3d(), nullptr);
    const Vec3 origin = {0, 0, 10};
    const Vec3 down = {0, 0, -1};
    const float point[4] = {0, 0, 0, 1};
    Vec3 out = UNTOUCHED3;
    std::array<float, 4> q = {UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED};
    EXPECT_EQ(qoz_utils_raycast_get_ray(0, 1, 1, 1, out.data(), out.data(), 0), 0);
    EXPECT_EQ(qoz_utils_raycast_object(0, origin.data(), down.data(), 1, nullptr, &out[0],
                                       out.data(), false),
              0);
    EXPECT_EQ(qoz_utils_trackball_init(100, 200, 200), 0);
    EXPECT_EQ(qoz_utils_trackball_get_orientation(1, 1, 1, 1, q.data()), 0);
    EXPECT_EQ(qoz_utils_project_3d_to_2d_v1(1, 2, point, out.data()), 0);
    EXPECT_EQ(qoz_utils_project_3d_to_2d_v2(1, point, out.data()), 0);
    EXPECT_EQ(out, UNTOUCHED3);
    EXPECT_EQ(q, (std::array<float, 4>{UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED}));
    qoz::Kernel::kill();
}

// Scripts of two windows set and read the one trackball at once: every rotation read is the
// one of a whole size, 200 or 400 square, never of a radius and centre from different sets.
TEST_F(CapiPicking, TrackballThreadsSetAndReadTogether)
{
    using Quat = std::array<float, 4>;
    auto rotation_for = [](int size) {
        Quat q{};
        EXPECT_EQ(qoz_utils_trackball_init(size / 2.0f, size, size), 1);
        EXPECT_EQ(qoz_utils_trackball_get_orientation(150, 100, 100, 100, q.data()), 1);
        return q;
    };
    const Quat small = rotation_for(200);
    const Quat large = rotation_for(400);
    ASSERT_NE(small, large);

    std::thread setter([] {
        for (int i = 0; i < 2000; ++i) {
            const int size = (i % 2) ? 200 : 400;
            qoz_utils_trackball_init(size / 2.0f, size, size);
        }
    });
    int torn = 0;
    std::thread reader([&] {
        for (int i = 0; i < 2000; ++i) {
            Quat q{};
            qoz_utils_trackball_get_orientation(150, 100, 100, 100, q.data());
            if (q != small && q != large)
                ++torn;
        }
    });
    setter.join();
    reader.join();
    EXPECT_EQ(torn, 0);
}

}  // namespace

}  // namespace capi_utils_picking_test
