// The script API's camera functions on the recording renderer: creators with and without a
// current window, the lookup rules (window 0, kinds, engine addresses), the required and the
// optional out-pointers, binding and fixed-function matrices, frustum tests, cube-map faces
// and the Catmull-Rom track with its clamped ends.
#include "host/capi/capi_camera.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/base/mat4.h"
#include "core/base/vec4.h"
#include "core/base/viewport.h"
#include "core/foundation/bounding_volume.h"
#include "core/gpu/object.h"
#include "core/scene/camera.h"
#include "host/scene/scene_node_camera.h"
#include "host/scene/scene_node_of_kind.h"
#include "host/scene/window_3d.h"
#include "tests/host/capi/capi_fixture.h"

namespace capi_camera_test {

namespace {

using capitest::on_other_thread;
using qoz::Window3D;

// Fills float out-values before a call. It has an exact float value and is none of the expected
// results, so an untouched place can be told by plain equality.
const float TO_NONE = 1234.5f;

// As an array the matrix can be compared whole, and it is a copy that later changes to the camera
// don't reach.
std::array<float, 16> values(const vyk::mat4& m)
{
    std::array<float, 16> out;
    for (int i = 0; i < 16; ++i)
        out[i] = m.m[i];
    return out;
}

// Starts the core for each test but opens no window; a test calls window() itself when it needs
// one.
class CapiCamera : public capitest::StartedCore {
protected:
    // A camera made by the perspective creator in the current window.
    int new_camera()
    {
        int id = 0;
        // Uses EXPECT and not ASSERT because an ASSERT returns without a value, which a function
        // returning int can't do. On failure the id is 0 and the lookups that follow fail.
        EXPECT_EQ(QOZ_C_Camera_Create_Perspective(&id, 60.0f, 1.0f, 1.0f, 100.0f), 1);
        return id;
    }

    // Takes the scene's node as a camera without checking its kind, so it may only be given ids
    // from a camera creator.
    vyk::Camera* engine_camera(int id)
    {
        return static_cast<vyk::Camera*>(store->get_VYK_node(id));
    }

    // A plain object filed in the window, the kind every camera function refuses.
    vyk::Object* new_object(Window3D* win)
    {
        qoz::SceneNodeObject* node = core->_scene_graph_create_default_node_object(nullptr);
        // Filed in the window so that a lookup does find it; it is then refused for its kind and
        // not for being unknown.
        EXPECT_TRUE(win->add_scene_node(node));
        return static_cast<vyk::Object*>(node->get_VYK_node());
    }

    // Works on the whole scene and on a single window alike, as both keep their nodes in the same
    // type.
    size_t cameras_in(qoz::SceneData* data)
    {
        return data->get_num_nodes(qoz::SCENE_NODE_TYPE_CAMERA);
    }
};

// ---- Creators ----

struct Creator {
    const char* name;
    std::function<int(int*)> create;
    // True for the creators that answer 0 when the calling thread has no current window.
    bool needs_window;
};

// One table for three situations: no core, a current window, and no current window. Built at the
// first call and kept for the rest of the run.
const std::vector<Creator>& creators()
{
    static const std::vector<Creator> table = {
        {"perspective", [](int* id) { return QOZ_C_Camera_Create_Perspective(id, 60, 1, 1, 100); },
         false},
        {"perspective v2",
         [](int* id) { return QOZ_C_Camera_Create_Perspective_v2(id, 60, false, 1, 1, 100); },
         false},
        {"perspective v3",
         [](int* id) { return QOZ_C_Camera_Create_Perspective_v3(id, 60, 45, 1, 1, 100); }, false},
        {"perspective default",
         [](int* id) {
             // Stands at (0, 0, 5) and looks at the origin; the two points differ, so there is a
             // direction to look in.
             return QOZ_C_Camera_Create_Perspective_Default_Settings(id, 0, 0, 5, 0, 0, 0);
         },
         true},
        {"ortho", [](int* id) { return QOZ_C_Camera_Create_Ortho(id, -1, 1, -1, 1, 1, -1); }, true},
        {"ortho default", [](int* id) { return QOZ_C_Camera_Create_Ortho_Default_Settings(id); },
         true},
    };
    return table;
}

// A plain TEST, so no core is started by a fixture. The creators must notice that and leave the
// caller's id alone.
TEST(CapiCameraWithoutCore, EveryCreatorAnswersZeroAndKeepsTheId)
{
    for (const Creator& creator : creators()) {
        SCOPED_TRACE(creator.name);
        // A negative start value can be told from an id that was written or cleared to 0.
        int id = -7;
        EXPECT_EQ(creator.create(&id), 0);
        EXPECT_EQ(id, -7);
    }
}

// The camera must be found by the same id in the scene's store and in the window.
TEST_F(CapiCamera, WithACurrentWindowEveryCreatorFilesItsCameraInSceneAndWindow)
{
    Window3D* win = window();
    ASSERT_NE(win, nullptr);
    for (const Creator& creator : creators()) {
        SCOPED_TRACE(creator.name);
        int id = 0;
        ASSERT_EQ(creator.create(&id), 1);
        ASSERT_NE(id, 0);
        EXPECT_NE(store->get_camera(id), nullptr);
        EXPECT_NE(win->fetch_VYK_camera(id), nullptr);
    }
}

// The id is only a report: without a place for it the camera is made all the same. With no id to
// look up, the test counts cameras instead.
TEST_F(CapiCamera, ANullIdPointerStillCreatesAndFiles)
{
    Window3D* win = window();
    ASSERT_NE(win, nullptr);
    for (const Creator& creator : creators()) {
        SCOPED_TRACE(creator.name);
        // Counted again for each creator, since the one before has already added its camera.
        const size_t in_scene = cameras_in(store);
        const size_t in_window = cameras_in(win->get_scene_data());
        EXPECT_EQ(creator.create(nullptr), 1);
        EXPECT_EQ(cameras_in(store), in_scene + 1);
        EXPECT_EQ(cameras_in(win->get_scene_data()), in_window + 1);
    }
}

// Separates the creators that can do without a window from those that need one. Those that need
// one must refuse before anything is put in the scene.
TEST_F(CapiCamera, WithoutACurrentWindowOnlyThePerspectiveCreatorsCreate)
{
    // Two windows, neither rendered by the calling thread: there is no current window.
    capitest::IdleThread first_renderer;
    // Two are needed: a single window would count as current for this thread as well, whoever
    // renders it.
    capitest::IdleThread second_renderer;
    Window3D* first = window(first_renderer.record());
    Window3D* second = window(second_renderer.record());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    for (const Creator& creator : creators()) {
        SCOPED_TRACE(creator.name);
        const size_t in_scene = cameras_in(store);
        int id = -7;
        // For the three plain perspective creators the answer is 1, for the default perspective
        // and both orthographic ones 0.
        EXPECT_EQ(creator.create(&id), creator.needs_window ? 0 : 1);
        if (creator.needs_window) {
            EXPECT_EQ(id, -7);
            EXPECT_EQ(cameras_in(store), in_scene);
        } else {
            EXPECT_NE(id, -7);
            EXPECT_NE(store->get_camera(id), nullptr) << "the camera lives in the scene";
            // The scene has the camera but neither window does, so a script would still have to
            // add it to one before binding it there.
            EXPECT_EQ(first->fetch_VYK_node_from_cache(id), nullptr);
            EXPECT_EQ(second->fetch_VYK_node_from_cache(id), nullptr);
        }
    }
}

// The expected cameras are built with the last argument true, right-handed. The arguments are
// uneven (aspect 2, width 8 against height 4), so a swapped pair would change the matrix.
TEST_F(CapiCamera, CreatorsBuildTheirRightHandedProjections)
{
    ASSERT_NE(window(), nullptr);
    int persp = 0;
    int ortho = 0;
    ASSERT_EQ(QOZ_C_Camera_Create_Perspective(&persp, 90.0f, 2.0f, 1.0f, 100.0f), 1);
    ASSERT_EQ(QOZ_C_Camera_Create_Ortho(&ortho, -4.0f, 4.0f, -2.0f, 2.0f, 1.0f, 10.0f), 1);

    vyk::Camera expected_persp;
    expected_persp.build_projection_persp(90.0f, 2.0f, 1.0f, 100.0f, true);
    vyk::Camera expected_ortho;
    expected_ortho.build_projection_ortho(-4.0f, 4.0f, -2.0f, 2.0f, 1.0f, 10.0f, true);
    // Equal to the last bit, since both sides go through the same engine function with the same
    // numbers.
    EXPECT_EQ(values(*engine_camera(persp)->get_projection_matrix()),
              values(*expected_persp.get_projection_matrix()));
    EXPECT_EQ(values(*engine_camera(ortho)->get_projection_matrix()),
              values(*expected_ortho.get_projection_matrix()));
    EXPECT_TRUE(engine_camera(ortho)->is_ortho_projection());
}

// ---- Lookups ----

// Every function that takes a camera id, called with valid other arguments.
struct IdCall {
    const char* name;
    // The int is the camera id; the other arguments are fixed in the table, so an answer of 0 can
    // only be about the id.
    std::function<int(int)> call;
};

// The order counts: the spline comes last, and the test that runs the table checks the position it
// leaves. New rows belong above it.
const std::vector<IdCall>& id_calls()
{
    // Static, so the lambdas can use it without capturing. An identity matrix also serves as the
    // other inputs: its first three values (1, 0, 0) are a valid normal, its first four a valid
    // plane.
    static float values[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Scratch space written over by one row after another and not read. Four values, because the
    // quaternion needs that many.
    static float out[4];
    static int result;
    static const std::vector<IdCall> table = {
        {"update persp", [](int c) { return QOZ_C_Camera_Update_Perspective(c, 60, 1, 1, 10); }},
        {"update persp v2",
         [](int c) { return QOZ_C_Camera_Update_Perspective_v2(c, 60, true, 1, 1, 10); }},
        {"update ortho", [](int c) { return QOZ_C_Camera_Update_Ortho(c, -1, 1, -1, 1, 1, 10); }},
        {"set fov", [](int c) { return QOZ_C_Camera_Set_FOV(c, 50); }},
        {"get fov", [](int c) { return QOZ_C_Camera_Get_FOV(c, out); }},
        {"set viewport", [](int c) { return QOZ_C_Camera_Set_Viewport(c, 0, 0, 8, 8); }},
        {"set view matrix", [](int c) { return qoz_camera_set_view_matrix(c, values); }},
        {"set projection matrix",
         [](int c) { return qoz_camera_set_projection_matrix(c, values); }},
        {"reflection v1",
         [](int c) { return qoz_camera_set_reflection_matrix_v1(c, values, values); }},
        {"reflection v2", [](int c) { return qoz_camera_set_reflection_matrix_v2(c, values); }},
        {"reflection v3", [](int c) { return qoz_camera_set_reflection_matrix_v3(c, values); }},
        {"cube-map face", [](int c) { return qoz_camera_set_orientation_cubemap(c, 1); }},
        {"set position", [](int c) { return qoz_camera_set_position(c, 1, 2, 3); }},
        {"set lookat", [](int c) { return qoz_camera_set_lookat(c, 0, 0, -1, 0); }},
        {"set up", [](int c) { return qoz_camera_set_up(c, 0, 1, 0, 0); }},
        {"set pitch", [](int c) { return qoz_camera_set_pitch(c, 5); }},
        {"set yaw", [](int c) { return qoz_camera_set_yaw(c, 5); }},
        {"set roll", [](int c) { return qoz_camera_set_roll(c, 5); }},
        {"get position", [](int c) { return qoz_camera_get_position(c, out[0], out[1], out[2]); }},
        {"get view", [](int c) { return qoz_camera_get_view(c, out[0], out[1], out[2]); }},
        {"get up", [](int c) { return qoz_camera_get_up(c, out[0], out[1], out[2]); }},
        {"euler angles",
         [](int c) { return qoz_camera_get_euler_angles(c, out, out + 1, out + 2); }},
        {"view quaternion", [](int c) { return qoz_camera_get_view_quaternion(c, out); }},
        {"bind", [](int c) { return qoz_camera_bind(0, c); }},
        {"bind v2", [](int c) { return qoz_camera_bind_v2(0, c, true, true, true, true, false); }},
        {"load gl2 matrix",
         [](int c) { return QOZ_C_Camera_Load_GL2_Matrix(0, c, true, true, 0); }},
        {"frustum update", [](int c) { return qoz_camera_frustum_update(c); }},
        {"frustum point",
         [](int c) { return qoz_camera_frustum_check_point(c, 0, 0, -5, &result); }},
        {"frustum sphere",
         [](int c) { return qoz_camera_frustum_check_sphere(c, 1, 0, 0, -5, &result); }},
        {"spline", [](int c) { return qoz_camera_spline(c, 0.5f); }},
    };
    return table;
}

// Every row is called with an object's id, with an id that names nothing, and last with the
// camera, so a lookup that ignores the kind shows up as a 1 for the object.
TEST_F(CapiCamera, EveryFunctionFindsACameraAndRefusesAnotherKindOrAnUnknownId)
{
    Window3D* win = window();
    ASSERT_NE(win, nullptr);
    const int camera = new_camera();
    vyk::Object* object = new_object(win);
    vyk::Camera* engine = engine_camera(camera);
    ASSERT_NE(engine, nullptr);

    for (const IdCall& c : id_calls()) {
        SCOPED_TRACE(c.name);
        // The object is in the same window as the camera, so only its kind can lead to the
        // refusal.
        EXPECT_EQ(c.call(object->getid()), 0);
        EXPECT_EQ(c.call(camera + 1000), 0);
        EXPECT_EQ(c.call(camera), 1);
    }
    // The refused calls left the object where a camera call would have moved it.
    EXPECT_EQ(object->get_position(), vyk::vec4(0, 0, 0, 1));
    // The spline row runs at t 0.5, which lies on a key, so the position is that key exactly.
    EXPECT_EQ(engine->get_position(), vyk::vec4(0, 10, -30, 1)) << "the spline ran last";
}

// Starts with one window, where any thread may use the current window, then adds a second, after
// which the calling thread has to be the one that renders it.
TEST_F(CapiCamera, WindowZeroIsTheOnlyWindowFromAnyThreadButOnlyTheCallersWithTwo)
{
    capitest::IdleThread other_renderer;
    Window3D* mine = window();
    ASSERT_NE(mine, nullptr);
    const int camera = new_camera();
    // Takes no window argument, so it depends wholly on what the current window is for the thread
    // that runs it.
    auto move = [camera] { return qoz_camera_set_position(camera, 1, 2, 3); };
    EXPECT_EQ(on_other_thread<int>(move), 1) << "one window is everyone's current window";
    // With a single window its id and 0 must give the same answer.
    EXPECT_EQ(qoz_camera_bind(mine->getid(), camera), qoz_camera_bind(0, camera));

    // From here on there are two windows, and the same lambda gives another answer on the other
    // thread.
    Window3D* other = window(other_renderer.record());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(move(), 1) << "the caller renders the camera's window";
    EXPECT_EQ(on_other_thread<int>(move), 0) << "a thread that renders no window has none";
    EXPECT_EQ(
        on_other_thread<int>([camera, mine] { return qoz_camera_bind(mine->getid(), camera); }), 1)
        << "a window named by id needs no render thread";
    // Naming the window skips the question of threads, but the camera still has to be filed in
    // that window.
    EXPECT_EQ(qoz_camera_bind(other->getid(), camera), 0) << "the camera is not in that window";
}

// ---- Engine addresses ----

struct PtrCall {
    const char* name;
    std::function<int(void*)> call;
};

// These functions get a bare address from the script. The address has to be recognised as a live
// camera before it is used, since reading through a wrong one could crash.
TEST_F(CapiCamera, AddressFormsTakeOnlyLiveCamerasAndLiveWindowsRenderers)
{
    Window3D* win = window();
    ASSERT_NE(win, nullptr);
    // Taken from a live window, so in the table only the camera address varies.
    void* renderer = win->get_renderer();
    const std::vector<PtrCall> calls = {
        {"update persp",
         [](void* c) { return QOZ_C_Camera_Update_Perspective_ptr(c, 60, 1, 1, 9); }},
        {"update ortho",
         [](void* c) { return QOZ_C_Camera_Update_Ortho_ptr(c, -1, 1, -1, 1, 1, 9); }},
        {"set viewport", [](void* c) { return qoz_camera_set_viewport_ptr(c, 1, 2, 3, 4); }},
        {"set position", [](void* c) { return QOZ_C_Camera_Set_Position_ptr(c, 1, 2, 3); }},
        {"set lookat", [](void* c) { return QOZ_C_Camera_Set_Lookat_ptr(c, 0, 0, 0); }},
        {"bind", [renderer](void* c) { return qoz_camera_bind_ptr(renderer, c); }},
        {"load gl2 matrix",
         [renderer](void* c) {
             return QOZ_C_Camera_Load_GL2_Matrix_ptr(renderer, c, true, true, nullptr);
         }},
    };

    const int camera = new_camera();
    void* live = engine_camera(camera);
    // The scene's wrapper around the camera, a different object from the engine camera although
    // both stand for the same id.
    void* scene_node = store->get_camera(camera);
    void* object = new_object(win);
    vyk::Camera* doomed = new vyk::Camera;
    // Keeps the address as a plain number to hand over after the camera is gone. The test itself
    // must not read through it.
    void* killed = doomed;
    doomed->release(nullptr, nullptr);

    // Four wrong addresses come first and the right one last, so the 1 shows that the other
    // arguments of the row were in order.
    for (const PtrCall& c : calls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(nullptr), 0);
        EXPECT_EQ(c.call(killed), 0) << "a freed camera";
        EXPECT_EQ(c.call(scene_node), 0) << "the scene node of a camera";
        EXPECT_EQ(c.call(object), 0) << "an object that is no camera";
        EXPECT_EQ(c.call(live), 1);
    }

    // Its address is readable memory that is no renderer, so it must be turned down by a lookup
    // and not by a crash.
    int not_a_renderer = 0;
    EXPECT_EQ(qoz_camera_bind_ptr(nullptr, live), 0);
    EXPECT_EQ(qoz_camera_bind_ptr(&not_a_renderer, live), 0);
    EXPECT_EQ(QOZ_C_Camera_Load_GL2_Matrix_ptr(&not_a_renderer, live, true, true, nullptr), 0);
    // With a good renderer and camera, the freed address in the object's place alone has to bring
    // the answer to 0.
    EXPECT_EQ(QOZ_C_Camera_Load_GL2_Matrix_ptr(renderer, live, true, true, killed), 0)
        << "an object address is checked too";
    EXPECT_EQ(QOZ_C_Camera_Load_GL2_Matrix_ptr(renderer, live, true, true, object), 1);
}

// ---- Out-pointers ----

TEST_F(CapiCamera, RequiredPointersRefuseNullAndChangeNothing)
{
    ASSERT_NE(window(), nullptr);
    const int camera = new_camera();
    vyk::Camera* engine = engine_camera(camera);
    // Copies, because the engine's own matrices would change along with any unwanted write.
    const auto projection = values(*engine->get_projection_matrix());
    const auto view = values(*engine->get_view_matrix());
    const auto reflection = values(engine->get_reflection_matrix());

    EXPECT_EQ(QOZ_C_Camera_Get_FOV(camera, nullptr), 0);
    EXPECT_EQ(qoz_camera_get_view_quaternion(camera, nullptr), 0);
    EXPECT_EQ(qoz_camera_set_view_matrix(camera, nullptr), 0);
    EXPECT_EQ(qoz_camera_set_projection_matrix(camera, nullptr), 0);
    EXPECT_EQ(qoz_camera_set_reflection_matrix_v3(camera, nullptr), 0);
    EXPECT_EQ(qoz_camera_frustum_check_point(camera, 0, 0, -5, nullptr), 0);
    EXPECT_EQ(qoz_camera_frustum_check_sphere(camera, 1, 0, 0, -5, nullptr), 0);
    EXPECT_EQ(values(*engine->get_projection_matrix()), projection);
    EXPECT_EQ(values(*engine->get_view_matrix()), view);
    EXPECT_EQ(values(engine->get_reflection_matrix()), reflection);
}

// For each direction the test reads all three angles at once, then the yaw alone with null for the
// other two.
TEST_F(CapiCamera, EulerAnglesFillOnlyTheGivenPointers)
{
    ASSERT_NE(window(), nullptr);
    const int camera = new_camera();
    ASSERT_EQ(qoz_camera_set_position(camera, 0, 0, 0), 1);

    // Angles whose plane holds no part of the view vector are left out: atan2 of zeros.
    const float UNCHECKED = NAN;
    struct Case {
        // A direction, so its fourth value is 0 and set_lookat is given 0 as well.
        vyk::vec4 direction;
        float pitch, yaw, roll;
    };
    // Pitch and yaw are measured from −Z: (0, 1, -1) rises as much as it goes forward and gives a
    // pitch of 45, and (1, 0, 0) points a quarter turn to the side and gives a yaw of 90.
    const Case cases[] = {
        {{0, 0, -1, 0}, 0.0f, 0.0f, UNCHECKED},
        {{1, 0, 0, 0}, UNCHECKED, 90.0f, 90.0f},
        {{0, 1, -1, 0}, 45.0f, 0.0f, UNCHECKED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "looking along " << c.direction.x << ", "
                                        << c.direction.y << ", " << c.direction.z);
        ASSERT_EQ(qoz_camera_set_lookat(camera, c.direction.x, c.direction.y, c.direction.z, 0), 1);
        float pitch = TO_NONE, yaw = TO_NONE, roll = TO_NONE;
        ASSERT_EQ(qoz_camera_get_euler_angles(camera, &pitch, &yaw, &roll), 1);
        const float got[3] = {pitch, yaw, roll};
        const float expected[3] = {c.pitch, c.yaw, c.roll};
        for (int i = 0; i < 3; ++i) {
            // An angle whose value is left open must still have been written.
            EXPECT_NE(got[i], TO_NONE);
            // NaN is unequal to everything, itself included, so it has to be asked for with isnan.
            if (!std::isnan(expected[i])) {
                EXPECT_NEAR(got[i], expected[i], 1e-3) << "angle " << i;
            }
        }

        float only_yaw = TO_NONE;
        // The nulls must neither fail the call nor shift the yaw to another angle's value.
        EXPECT_EQ(qoz_camera_get_euler_angles(camera, nullptr, &only_yaw, nullptr), 1);
        EXPECT_FLOAT_EQ(only_yaw, yaw);
    }
}

// Sets position, target and field of view, then reads each back through its own function.
TEST_F(CapiCamera, ReadBacksGiveWhatTheSettersSet)
{
    ASSERT_NE(window(), nullptr);
    const int camera = new_camera();
    ASSERT_EQ(qoz_camera_set_position(camera, 1, 2, 3), 1);
    // The last argument 1 makes this a point and not a direction. From (1, 2, 3) to (1, 2, -7) is
    // (0, 0, -10), so the view read below is (0, 0, -1); taken as a direction it would have had x
    // and y parts.
    ASSERT_EQ(qoz_camera_set_lookat(camera, 1, 2, -7, 1), 1);
    ASSERT_EQ(QOZ_C_Camera_Set_FOV(camera, 45), 1);

    float x = TO_NONE, y = TO_NONE, z = TO_NONE;
    ASSERT_EQ(qoz_camera_get_position(camera, x, y, z), 1);
    EXPECT_EQ((std::array<float, 3>{x, y, z}), (std::array<float, 3>{1, 2, 3}));
    ASSERT_EQ(qoz_camera_get_view(camera, x, y, z), 1);
    EXPECT_NEAR(x, 0, 1e-6);
    EXPECT_NEAR(y, 0, 1e-6);
    EXPECT_NEAR(z, -1, 1e-6);
    ASSERT_EQ(qoz_camera_get_up(camera, x, y, z), 1);
    EXPECT_NEAR(y, 1, 1e-6);
    float fov = TO_NONE;
    ASSERT_EQ(QOZ_C_Camera_Get_FOV(camera, &fov), 1);
    EXPECT_EQ(fov, 45.0f);

    // Looking down −Z from anywhere is no rotation.
    float q[4] = {TO_NONE, TO_NONE, TO_NONE, TO_NONE};
    ASSERT_EQ(qoz_camera_get_view_quaternion(camera, q), 1);
    EXPECT_NEAR(q[0], 0, 1e-6);
    EXPECT_NEAR(q[1], 0, 1e-6);
    EXPECT_NEAR(q[2], 0, 1e-6);
    // A quaternion and its negative stand for the same rotation, so no rotation may read as 1 or
    // as -1 in the last value.
    EXPECT_NEAR(std::fabs(q[3]), 1, 1e-6);
}

// ---- Matrices ----

TEST_F(CapiCamera, MatrixSettersCopyAndTheReflectionResetsOnAMissingPlane)
{
    ASSERT_NE(window(), nullptr);
    const int camera = new_camera();
    vyk::Camera* engine = engine_camera(camera);
    float m[16];
    std::array<float, 16> given;
    // Sixteen different values, 1 to 16, so a transposed or shifted copy would not compare equal.
    for (int i = 0; i < 16; ++i)
        m[i] = given[i] = static_cast<float>(i + 1);
    ASSERT_EQ(qoz_camera_set_projection_matrix(camera, m), 1);
    // Changes the caller's array after the call; the camera must still hold 1 in that place.
    m[0] = 99.0f;
    EXPECT_EQ(values(*engine->get_projection_matrix()), given)
        << "the caller's array is copied, not kept";

    // The floor plane y = 0 mirrors y.
    const float point[3] = {0, 0, 0};
    const float normal[3] = {0, 1, 0};
    vyk::mat4 mirror_y;
    // Element 5 is the y entry on the diagonal of a new matrix, which is the identity, so this
    // matrix sends y to −y and leaves x and z as they are.
    mirror_y.m[5] = -1.0f;
    ASSERT_EQ(qoz_camera_set_reflection_matrix_v1(camera, point, normal), 1);
    EXPECT_EQ(values(engine->get_reflection_matrix()), values(mirror_y));
    // The point is still given, so the missing normal alone causes the reset.
    EXPECT_EQ(qoz_camera_set_reflection_matrix_v1(camera, point, nullptr), 1);
    EXPECT_EQ(values(engine->get_reflection_matrix()), values(vyk::mat4()))
        << "a missing normal resets";

    // The same floor as a plane equation, normal (0, 1, 0) and distance 0, so the same mirror
    // matrix is expected.
    const float plane[4] = {0, 1, 0, 0};
    ASSERT_EQ(qoz_camera_set_reflection_matrix_v2(camera, plane), 1);
    EXPECT_EQ(values(engine->get_reflection_matrix()), values(mirror_y));
    EXPECT_EQ(qoz_camera_set_reflection_matrix_v2(camera, nullptr), 1);
    EXPECT_EQ(values(engine->get_reflection_matrix()), values(vyk::mat4()))
        << "a missing plane resets";

    ASSERT_EQ(qoz_camera_set_reflection_matrix_v3(camera, mirror_y.m), 1);
    EXPECT_EQ(qoz_camera_set_reflection_matrix_v3(camera, nullptr), 0);
    EXPECT_EQ(values(engine->get_reflection_matrix()), values(mirror_y))
        << "a null matrix keeps the reflection";
}

// ---- Binding ----

std::vector<std::string> names_of(const std::vector<vyk::RendererCall>& calls)
{
    std::vector<std::string> names;
    for (const vyk::RendererCall& call : calls)
        names.push_back(call.name);
    return names;
}

// Binds one camera in two windows of the same scene, one with a core profile and one without, and
// looks at the flag that goes with each matrix.
TEST_F(CapiCamera, BindSendsTheFixedMatricesOnlyWithoutACoreProfile)
{
    Window3D* core_profile = window();
    ASSERT_NE(core_profile, nullptr);
    ASSERT_TRUE(core_profile->get_core_profile_state());
    const int camera = new_camera();
    ASSERT_EQ(QOZ_C_Camera_Set_Viewport(camera, 1, 2, 30, 40), 1);

    vyk::RecordingRendererBase* recording = hosttest::recording_of(core_profile);
    // Making the window and the camera may have recorded calls of their own; only those of the
    // bind are wanted.
    recording->clear_calls();
    ASSERT_EQ(qoz_camera_bind(core_profile->getid(), camera), 1);
    // The whole list is compared, so an extra renderer call or another order fails the test.
    EXPECT_EQ(names_of(recording->calls()),
              (std::vector<std::string>{"set_viewport", "set_scissor", "set_projection_matrix",
                                        "set_view_matrix"}));
    EXPECT_EQ(recording->calls_of("set_viewport")[0].args,
              (std::vector<std::string>{"null", "1", "2", "30", "40"}));
    // Arguments are recorded as text, and the second one of both matrix calls tells whether the
    // fixed-function matrix is loaded too.
    EXPECT_EQ(recording->calls_of("set_projection_matrix")[0].args[1], "false");
    EXPECT_EQ(recording->calls_of("set_view_matrix")[0].args[1], "false");

    // A compatibility window of the same scene: the camera is filed there too.
    Window3D* legacy = core->create_window3d_v2(
        hosttest::RECORDING_RENDERER, vyk::Thread(), nullptr, nullptr, false, 64, 64, 32, 24, "Off",
        nullptr, 2, 1, false, false, false, false, 0, nullptr);
    ASSERT_NE(legacy, nullptr);
    ASSERT_FALSE(legacy->get_core_profile_state());
    // A bind by window id looks for the camera in that window, so without this the call below
    // would answer 0.
    ASSERT_TRUE(legacy->add_VYK_node(engine_camera(camera)));
    // Each window has its own renderer, so the recording has to be switched over.
    recording = hosttest::recording_of(legacy);
    recording->clear_calls();
    ASSERT_EQ(qoz_camera_bind(legacy->getid(), camera), 1);
    EXPECT_EQ(recording->calls_of("set_projection_matrix")[0].args[1], "true");
    EXPECT_EQ(recording->calls_of("set_view_matrix")[0].args[1], "true");
    // Leaves the camera filed only in the window it was made in.
    legacy->remove_VYK_node(engine_camera(camera));
}

// The two forms get their instructions from different places: the first from its arguments, the
// second from the state stored in the camera.
TEST_F(CapiCamera, BindV2AndTheAddressFormSendOnlyWhatTheyAreAskedFor)
{
    Window3D* win = window();
    ASSERT_NE(win, nullptr);
    const int camera = new_camera();
    vyk::RecordingRendererBase* recording = hosttest::recording_of(win);

    recording->clear_calls();
    // The flags stand for viewport, scissor, projection, view and fixed-function use, in that
    // order. With the second, fourth and fifth set, only the scissor and the view are sent, and
    // the view goes out with "true".
    ASSERT_EQ(qoz_camera_bind_v2(0, camera, false, true, false, true, true), 1);
    EXPECT_EQ(names_of(recording->calls()),
              (std::vector<std::string>{"set_scissor", "set_view_matrix"}));
    EXPECT_EQ(recording->calls_of("set_view_matrix")[0].args[1], "true");

    vyk::Camera* engine = engine_camera(camera);
    for (bool fixed : {false, true}) {
        // The address form has no flag for this, so it is set on the camera, and the view's second
        // argument must follow it.
        engine->set_use_fixed_mvp_matrices_state(fixed, nullptr);
        recording->clear_calls();
        ASSERT_EQ(qoz_camera_bind_ptr(win->get_renderer(), engine), 1);
        EXPECT_EQ(names_of(recording->calls()),
                  (std::vector<std::string>{"set_viewport", "set_scissor", "set_projection_matrix",
                                            "set_view_matrix"}));
        EXPECT_EQ(recording->calls_of("set_view_matrix")[0].args[1], fixed ? "true" : "false");
    }
}

// A hook in the recording renderer catches what is loaded, since the functions themselves only
// answer 1 or 0.
TEST_F(CapiCamera, FixedMatricesLoadTheViewTimesTheObjectWhateverTheViewFlag)
{
    Window3D* win = window();
    ASSERT_NE(win, nullptr);
    const int camera = new_camera();
    vyk::Camera* engine = engine_camera(camera);
    // Away from the origin, so the view matrix is not the identity and a product with the object's
    // transform can be told from either factor.
    ASSERT_EQ(qoz_camera_set_position(camera, 0, 0, 5), 1);
    vyk::Object* object = new_object(win);
    object->set_position(vyk::vec4(1, 2, 3, 1));

    // What the last load was given. The flags tell a matrix that was not passed from one that was
    // passed with default values.
    struct Loaded {
        bool called = false;
        bool has_projection = false, has_view = false;
        vyk::mat4 projection, view;
    } loaded;
    vyk::RecordingRendererBase* recording = hosttest::recording_of(win);
    // The hook holds a reference to the local above, so it must be cleared before the test
    // returns.
    recording->set_hook("gl2_matrix_load", [&loaded](const float* p, const float* v,
                                                     const float* model, const float* texture) {
        // Starts afresh at each load, so a matrix from an earlier one can't be taken for this
        // one's.
        loaded = Loaded();
        loaded.called = true;
        loaded.has_projection = p != nullptr;
        loaded.has_view = v != nullptr;
        // The matrices are copied here, as the pointers need not stay valid once the load returns.
        if (p)
            loaded.projection = vyk::mat4(p);
        if (v)
            loaded.view = vyk::mat4(v);
        EXPECT_EQ(model, nullptr);
        EXPECT_EQ(texture, nullptr);
    });

    // Projection only and no object: the view pointer must arrive as null.
    ASSERT_EQ(QOZ_C_Camera_Load_GL2_Matrix(0, camera, true, false, 0), 1);
    EXPECT_TRUE(loaded.has_projection);
    EXPECT_FALSE(loaded.has_view);
    EXPECT_EQ(values(loaded.projection), values(*engine->get_projection_matrix()));

    // Both flags are false, yet an object is named, and that alone makes the view be loaded.
    ASSERT_EQ(QOZ_C_Camera_Load_GL2_Matrix(0, camera, false, false, object->getid()), 1);
    EXPECT_FALSE(loaded.has_projection);
    ASSERT_TRUE(loaded.has_view);
    // View on the left, object transform on the right: the point goes into the world first and
    // then into the camera's space. The other order would give a different matrix.
    EXPECT_EQ(values(loaded.view),
              values(*engine->get_view_matrix() * object->get_absolute_transform()));

    ASSERT_EQ(QOZ_C_Camera_Load_GL2_Matrix_ptr(win->get_renderer(), engine, false, true, nullptr),
              1);
    EXPECT_EQ(values(loaded.view), values(*engine->get_view_matrix()))
        << "no object: the view alone";

    // Reset by hand, because the hook does that only when a load happens and none should follow.
    loaded = Loaded();
    EXPECT_EQ(QOZ_C_Camera_Load_GL2_Matrix(0, camera + 1000, true, true, 0), 0);
    EXPECT_FALSE(loaded.called) << "nothing is loaded without a camera";
    recording->clear_hook("gl2_matrix_load");
}

// ---- Frustum ----

TEST_F(CapiCamera, FrustumTestsReadTheLastUpdateWithTheRadiusFirst)
{
    Window3D* win = window();
    ASSERT_NE(win, nullptr);
    const int camera = new_camera();  // at the origin looking down −Z, near 1, far 100
    ASSERT_EQ(qoz_camera_set_position(camera, 0, 0, 0), 1);
    ASSERT_EQ(qoz_camera_set_lookat(camera, 0, 0, -1, 0), 1);
    // Has to come after position and direction are set; the checks below use the planes worked out
    // here.
    ASSERT_EQ(qoz_camera_frustum_update(camera), 1);

    struct Case {
        const char* name;
        std::function<int(int*)> check;
        int inside;
    };
    // The near plane lies at z -1 and both spheres are centred at z 3, a distance of 4. A radius
    // of 2 does not reach it and is outside; a radius of 5 reaches 1 past it and counts as inside.
    const Case cases[] = {
        {"point ahead",
         [camera](int* r) { return qoz_camera_frustum_check_point(camera, 0, 0, -10, r); }, 1},
        {"point behind",
         [camera](int* r) { return qoz_camera_frustum_check_point(camera, 0, 0, 10, r); }, 0},
        {"small sphere behind",
         [camera](int* r) { return qoz_camera_frustum_check_sphere(camera, 2, 0, 0, 3, r); }, 0},
        {"large sphere reaching past the near plane",
         [camera](int* r) { return qoz_camera_frustum_check_sphere(camera, 5, 0, 0, 3, r); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The functions write 0 or 1, so -1 would show that nothing was written even though the
        // answer was 1.
        int result = -1;
        ASSERT_EQ(c.check(&result), 1);
        EXPECT_EQ(result, c.inside);
    }

    // Turning the camera round changes nothing until the next update.
    ASSERT_EQ(qoz_camera_set_lookat(camera, 0, 0, 1, 0), 1);
    int result = -1;
    // Still inside by the old planes; only the update below makes it 0.
    ASSERT_EQ(qoz_camera_frustum_check_point(camera, 0, 0, -10, &result), 1);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(qoz_camera_frustum_update(camera), 1);
    ASSERT_EQ(qoz_camera_frustum_check_point(camera, 0, 0, -10, &result), 1);
    EXPECT_EQ(result, 0);
}

// The same box and sphere are placed once in front of the camera and once behind it, and both
// tests must agree each time.
TEST_F(CapiCamera, ObjectFrustumTestsUseTheObjectsBoundingVolume)
{
    Window3D* win = window();
    ASSERT_NE(win, nullptr);
    const int camera = new_camera();
    ASSERT_EQ(qoz_camera_set_position(camera, 0, 0, 0), 1);
    ASSERT_EQ(qoz_camera_set_lookat(camera, 0, 0, -1, 0), 1);
    ASSERT_EQ(qoz_camera_frustum_update(camera), 1);
    vyk::Object* object = new_object(win);
    // A reference, so the changes below go to the object's own volume and not to a copy.
    vyk::BoundingVolume& bv = object->bounding_volume_get();
    bv.set_aabb_min(vyk::vec4(-1, -1, -1, 1));
    bv.set_aabb_max(vyk::vec4(1, 1, 1, 1));
    // Slightly more than the half diagonal of the box, which is the square root of 3 or about
    // 1.73, so the sphere encloses the box.
    bv.set_sphere_radius(1.8f);

    for (float z : {-10.0f, 50.0f}) {
        SCOPED_TRACE(testing::Message() << "object at z " << z);
        vyk::mat4 placed;
        placed.init_translate(0, 0, z);
        // Moves the volume only. The object itself keeps its position, so the results show that
        // the checks read the volume.
        bv.update(placed);
        // The camera looks along −Z between 1 and 100, so z -10 is inside and z 50 lies behind.
        const int inside = z < 0 ? 1 : 0;
        int sphere = -1, box = -1;
        ASSERT_EQ(qoz_camera_frustum_check_object_sphere(camera, object->getid(), &sphere), 1);
        ASSERT_EQ(qoz_camera_frustum_check_object_aa_box(camera, object->getid(), &box), 1);
        EXPECT_EQ(sphere, inside);
        EXPECT_EQ(box, inside);
    }
    // Stays -1 through the refused calls, which are in turn a null result, an unknown object, and
    // an object given as the camera.
    int result = -1;
    EXPECT_EQ(qoz_camera_frustum_check_object_sphere(camera, object->getid(), nullptr), 0);
    EXPECT_EQ(qoz_camera_frustum_check_object_aa_box(camera, object->getid() + 1000, &result), 0);
    EXPECT_EQ(qoz_camera_frustum_check_object_sphere(object->getid(), object->getid(), &result), 0);
    EXPECT_EQ(result, -1);
}

// ---- Cube-map faces ----

TEST_F(CapiCamera, CubeMapFacesOutsideZeroToFiveAreRefused)
{
    ASSERT_NE(window(), nullptr);
    const int camera = new_camera();
    vyk::Camera* engine = engine_camera(camera);
    // In the order OpenGL gives the faces of a cube map: +X, −X, +Y, −Y, +Z, −Z.
    const vyk::vec4 along[6] = {{1, 0, 0, 0},  {-1, 0, 0, 0}, {0, 1, 0, 0},
                                {0, -1, 0, 0}, {0, 0, 1, 0},  {0, 0, -1, 0}};
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(testing::Message() << "face " << face);
        ASSERT_EQ(qoz_camera_set_orientation_cubemap(camera, face), 1);
        const vyk::vec4 view = engine->get_view_vector();
        EXPECT_NEAR(view.x, along[face].x, 1e-5);
        EXPECT_NEAR(view.y, along[face].y, 1e-5);
        EXPECT_NEAR(view.z, along[face].z, 1e-5);
    }
    // The last valid face leaves the camera looking along −Z, and the refused calls must not turn
    // it from there.
    const vyk::vec4 before = engine->get_view_vector();
    for (int face : {6, -1, 1000}) {
        SCOPED_TRACE(testing::Message() << "face " << face);
        EXPECT_EQ(qoz_camera_set_orientation_cubemap(camera, face), 0);
        EXPECT_EQ(engine->get_view_vector(), before);
    }
}

// ---- Catmull-Rom track ----

TEST_F(CapiCamera, TheCameraPathPassesItsKeysAndHoldsToItsEnds)
{
    ASSERT_NE(window(), nullptr);
    const int camera = new_camera();
    struct Case {
        float t;
        float x, y, z;
    };
    // At 0.125, half-way between the keys at 0 and 0.25, the two near keys weigh 0.5625 each and
    // the two outer ones -0.0625. The first key stands in for its missing neighbour, so x is
    // 0.5625 * (0 - 30) = -16.875 and y is 0.5625 * 40 - 0.0625 * 30 = 20.625.
    const Case cases[] = {
        {0.125f, -16.875f, 20.625f, 6.875f},
        {0.25f, -30.0f, 20.0f, 0.0f},
        {0.5f, 0.0f, 10.0f, -30.0f},
        {0.875f, 16.875f, 15.0f, 16.875f},
        {1.0f, 0.0f, 20.0f, 30.0f},
        // Outside 0 to 1 the path holds to its end keys.
        {0.0f, 0.0f, 20.0f, 10.0f},
        {-1.0f, 0.0f, 20.0f, 10.0f},
        {2.0f, 0.0f, 20.0f, 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t);
        // A direction, not a point, so the view stays along −Z wherever the spline then puts the
        // camera.
        ASSERT_EQ(qoz_camera_set_lookat(camera, 0, 0, -1, 0), 1);
        ASSERT_EQ(qoz_camera_spline(camera, c.t), 1);
        float x = TO_NONE, y = TO_NONE, z = TO_NONE;
        ASSERT_EQ(qoz_camera_get_position(camera, x, y, z), 1);
        EXPECT_FLOAT_EQ(x, c.x);
        EXPECT_FLOAT_EQ(y, c.y);
        EXPECT_FLOAT_EQ(z, c.z);
        float vx, vy, vz;
        ASSERT_EQ(qoz_camera_get_view(camera, vx, vy, vz), 1);
        EXPECT_NEAR(vz, -1.0f, 1e-6) << "the path moves the camera without turning it";
    }
}

// A key is its time followed by dim values, so with two values the stride is three floats. Uneven
// times make sure the position within a segment is worked out from that segment's own length.
TEST(CapiCameraSpline, ATrackOfAnyWidthIsReadWithItsStrideAndClampedToItsKeyTimes)
{
    // Two values per key, keys at uneven times 1, 2, 4.
    const float keys[] = {1.0f, 0.0f,  100.0f,  //
                          2.0f, 10.0f, 200.0f,  //
                          4.0f, 30.0f, 400.0f};
    struct Case {
        float t;
        float first, second;
    };
    // The row at 1.5 comes to 5.625 - 1.875 = 3.75 and 168.75 - 31.25 = 137.5. The row with NaN,
    // which no comparison can place on the track, holds to the first key.
    const Case cases[] = {
        {2.0f, 10.0f, 200.0f},
        {4.0f, 30.0f, 400.0f},
        {1.0f, 0.0f, 100.0f},
        {-50.0f, 0.0f, 100.0f},
        {50.0f, 30.0f, 400.0f},
        // Half-way through the first segment, its missing neighbour the first key again.
        {1.5f, 0.5625f * 10 - 0.0625f * 30, 0.5625f * 300 - 0.0625f * 500},
        {NAN, 0.0f, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t);
        // One place more than the track has values, to catch a write of the key's full stride.
        float out[3] = {TO_NONE, TO_NONE, TO_NONE};
        _spline_(keys, 3, 2, c.t, out);
        EXPECT_FLOAT_EQ(out[0], c.first);
        EXPECT_FLOAT_EQ(out[1], c.second);
        EXPECT_EQ(out[2], TO_NONE) << "only dim values are written";
    }
}

// Each row breaks one condition and keeps the others in order, so each check is tried on its own.
TEST(CapiCameraSpline, TooFewKeysNoValuesOrNoArraysWriteNothing)
{
    // Two keys of one value each: 1 at time 0 and 2 at time 1.
    const float keys[] = {0.0f, 1.0f, 1.0f, 2.0f};
    struct Case {
        const char* name;
        const float* keys;
        int num_keys;
        int dim;
        // False passes a null output; the local array is then only there to be found unchanged.
        bool with_out;
    };
    const Case cases[] = {
        {"one key", keys, 1, 1, true},         {"no keys", keys, 0, 1, true},
        {"negative keys", keys, -3, 1, true},  {"no values", keys, 2, 0, true},
        {"negative width", keys, 2, -1, true}, {"no track", nullptr, 2, 1, true},
        {"no output", keys, 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float out[2] = {TO_NONE, TO_NONE};
        // 0.5 lies inside the track, so a call that got past the checks would have written a value
        // between 1 and 2.
        _spline_(c.keys, c.num_keys, c.dim, 0.5f, c.with_out ? out : nullptr);
        EXPECT_EQ(out[0], TO_NONE);
        EXPECT_EQ(out[1], TO_NONE);
    }
}

}  // namespace

}  // namespace capi_camera_test
