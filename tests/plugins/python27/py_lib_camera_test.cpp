// The camera module on a headless window: each method reaches its export with the arguments in
// the order scripts give them (compared with the same calls made directly), getters give
// floats, frustum tests read the radius before the centre, binding sets the viewport and the
// scissor box, and ids that name nothing give zeros and None.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/mat4.h"
#include "core/base/viewport.h"
#include "core/foundation/bounding_volume.h"
#include "core/foundation/node_type.h"
#include "core/gpu/object.h"
#include "core/scene/camera.h"
#include "host/capi/capi_camera.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_object.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_type.h"
#include "plugins/python27/py_lib_camera.h"
#include "tests/plugins/python27/py_call_outcome.h"
#include "tests/plugins/python27/py_doc_texts.h"

namespace py_lib_camera_test {

namespace capi = qoz::capi;
using py_outcome::outcome_of;

using Matrix = std::array<float, 16>;

// Copies the 16 floats in their stored order into an array, which can be compared with == and
// printed by the test framework. Comparisons of matrices in these tests are therefore exact, with
// no tolerance.
Matrix values(const vyk::mat4& m)
{
    Matrix out;
    for (int i = 0; i < 16; ++i)
        out[i] = m.m[i];
    return out;
}

// Gives null when the id names no camera; callers check for that before they use the pointer.
vyk::Camera* camera_of(int id)
{
    return capi::node_as<vyk::Camera>(0, id, vyk::NODE_TYPE_CAMERA);
}

// The id a Python expression gives, 0 when it gives no int.
int id_of(const std::string& expression)
{
    // An expression that raises gives the text of its error here, so that case is filtered below
    // together with values of other types.
    const std::string text = outcome_of(expression);
    // "12" has only digits and gives 12. "1.0" contains a point and a TypeError text contains
    // letters, so both give 0 and std::stoi does not see them.
    return text.find_first_not_of("-0123456789") == std::string::npos ? std::stoi(text) : 0;
}

// The floats of a tuple a Python expression gives; empty unless every value is a float.
std::vector<float> floats_of(const std::string& expression)
{
    // The test is on the exact type, since 1 == 1.0 in Python and an int in the tuple would
    // otherwise pass unnoticed. Such a value is written as x.
    if (!python_test::run("_floats = ' '.join(repr(v) if type(v) is float else 'x' for v in " +
                          expression + ")"))
        return {};
    std::istringstream words(py_outcome::global_text("_floats"));
    std::vector<float> numbers;
    std::string word;
    while (words >> word) {
        // One value that is not a float empties the whole result, so a comparison with the
        // expected vector, or with its size, fails.
        if (word == "x")
            return {};
        // The repr of a Python float reads back as the same double, and a double that came from a
        // C float narrows to that float again. The result can therefore be compared exactly with
        // what an export wrote.
        numbers.push_back(static_cast<float>(std::stod(word)));
    }
    return numbers;
}

// What a camera holds: its matrices, its viewport, where it is and where it looks.
struct CameraState {
    Matrix projection;
    Matrix view;
    Matrix reflection;
    // In the order x, y, width, height.
    std::array<int, 4> viewport;
    // Three triples in a row: position at 0 to 2, view direction at 3 to 5, up vector at 6 to 8.
    std::array<float, 9> position_view_up;

    bool operator==(const CameraState& other) const
    {
        // Exact float comparison is intended: the two cameras compared got the same values through
        // the same exports, so their results must agree to the last bit.
        return projection == other.projection && view == other.view &&
               reflection == other.reflection && viewport == other.viewport &&
               position_view_up == other.position_view_up;
    }
};

// Reads the matrices and the viewport from the camera object and the three vectors through the
// exports, so one comparison covers what a script could have changed in either place.
CameraState state_of(int id)
{
    vyk::Camera* camera = camera_of(id);
    EXPECT_NE(camera, nullptr) << "no camera " << id;
    // A function that returns a value cannot use the fatal assertions, so the failure is recorded
    // above and a state of zeros is returned instead of reading through null.
    if (!camera)
        return {};
    CameraState state{};
    state.projection = values(*camera->get_projection_matrix());
    state.view = values(*camera->get_view_matrix());
    state.reflection = values(camera->get_reflection_matrix());
    const vyk::Viewport* viewport = camera->get_viewport();
    state.viewport = {viewport->x, viewport->y, viewport->width, viewport->height};
    // The exports write through references straight into the array. It was zeroed above, so an
    // export that writes nothing leaves zeros and not leftovers.
    float* p = state.position_view_up.data();
    qoz_camera_get_position(id, p[0], p[1], p[2]);
    qoz_camera_get_view(id, p[3], p[4], p[5]);
    qoz_camera_get_up(id, p[6], p[7], p[8]);
    return state;
}

// Walks the method table up to the closing row, whose name is null. Gives null for a name that is
// not in the table, so a caller that reads the row must be sure of the name or check first.
const PyMethodDef* row_named(const std::string& name)
{
    for (const PyMethodDef* row = qoz::PyLibQozCamera::ROWS; row->ml_name; ++row)
        if (name == row->ml_name)
            return row;
    return nullptr;
}

// Imports kq_camera on top of the base fixture's window. Most tests make a camera through
// python_camera, run expressions that refer to it as `cam`, and compare the result with state_of
// or with a direct call of the export.
class PyLibCameraTest : public py_outcome::PyModuleGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyModuleGLTest::SetUp());
        ASSERT_TRUE(python_test::run("import kq_camera"));
    }

    // A camera made by `python_call`, whose id is left in the global `cam`.
    int python_camera(const std::string& python_call)
    {
        // Each call overwrites `cam`, so an expression that uses `cam` means the camera made last.
        // Keep the returned id to reach an earlier one.
        EXPECT_TRUE(python_test::run("cam = " + python_call)) << python_call;
        const int id = id_of("cam");
        EXPECT_NE(camera_of(id), nullptr) << python_call;
        return id;
    }
};

// The function pointers are compared as such, but the texts by content, because equal string
// literals need not share an address.
TEST_F(PyLibCameraTest, AliasesShareOneFunctionAndItsText)
{
    const std::array<std::array<const char*, 2>, 4> aliases = {{
        {"set_position", "setpos"},
        {"set_lookat", "setlookat"},
        {"set_upvec", "setupvec"},
        {"load_gl2_matrix", "load_fixed_mvp_matrices"},
    }};
    for (const auto& alias : aliases) {
        const PyMethodDef* first = row_named(alias[0]);
        const PyMethodDef* second = row_named(alias[1]);
        // Fatal, as both rows are read right below.
        ASSERT_TRUE(first && second) << alias[0];
        EXPECT_EQ(first->ml_meth, second->ml_meth) << alias[0];
        EXPECT_STREQ(first->ml_doc, second->ml_doc) << alias[0];
    }
    // Functions without a text hold an empty string and not null, which also lets the string
    // comparison read it.
    for (const char* undocumented :
         {"set_orientation_cubemap", "frustum_update", "frustum_check_point",
          "frustum_check_sphere", "frustum_check_object_sphere", "frustum_check_object_aa_box"})
        EXPECT_STREQ(row_named(undocumented)->ml_doc, "") << undocumented;
    EXPECT_STREQ(row_named("bind_v2")->ml_doc, row_named("bind")->ml_doc);
    EXPECT_EQ(py_doc_texts::row_doc(qoz::PyLibQozCamera::ROWS, "create_orthographic"),
              "() - Creates an orthogaphic camera with default settings.");
    EXPECT_EQ(py_doc_texts::row_doc(qoz::PyLibQozCamera::ROWS, "set_pitch"), "(camera_id, angle)");
    // Scripts read each function's description instead.
    for (const char* name : {"create_orthographic", "set_pitch", "setpos"})
        EXPECT_EQ(py_doc_texts::doc_of("camera", name), py_doc_texts::described("camera", name))
            << name;
}

// Each creator against the same export called directly with the same values: the projection
// and view agree only when every argument reached its parameter.
TEST_F(PyLibCameraTest, CreatorsGiveIntIdsOfCamerasMadeFromTheirArgumentsInOrder)
{
    // Each row pairs the Python call with the same call in C++. Distinct values make a swap
    // visible: in the create_ortho row all six differ, so exchanging two of them would give
    // another projection.
    const struct {
        const char* python;
        std::function<int(int*)> direct;
    } cases[] = {
        {"kq_camera.create_persp(90, 2, 0.5, 80)",
         [](int* id) { return QOZ_C_Camera_Create_Perspective(id, 90, 2, 0.5f, 80); }},
        {"kq_camera.create_persp_v2(50, 2, 1.5, 0.5, 80)",
         [](int* id) { return QOZ_C_Camera_Create_Perspective_v2(id, 50, true, 1.5f, 0.5f, 80); }},
        {"kq_camera.create_persp_v2(50, 0, 1.5, 0.5, 80)",
         [](int* id) {
             return QOZ_C_Camera_Create_Perspective_v2(id, 50, false, 1.5f, 0.5f, 80);
         }},
        {"kq_camera.create_persp_v3(70, 40, 1.5, 0.5, 80)",
         [](int* id) { return QOZ_C_Camera_Create_Perspective_v3(id, 70, 40, 1.5f, 0.5f, 80); }},
        {"kq_camera.create_perspective(1, 2, 5, 0, -1, 0)",
         [](int* id) {
             return QOZ_C_Camera_Create_Perspective_Default_Settings(id, 1, 2, 5, 0, -1, 0);
         }},
        {"kq_camera.create_ortho(-4, 6, -2, 3, 1, 10)",
         [](int* id) { return QOZ_C_Camera_Create_Ortho(id, -4, 6, -2, 3, 1, 10); }},
        {"kq_camera.create_orthographic()",
         [](int* id) { return QOZ_C_Camera_Create_Ortho_Default_Settings(id); }},
    };
    // Ids in the order of the rows. The checks after the loop rely on it: made[1] is the camera
    // with flag 2 and made[2] the one with flag 0, so a row added before them shifts both.
    std::vector<int> made;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.python);
        const int id = python_camera(c.python);
        EXPECT_EQ(outcome_of("type(cam)"), "<class 'int'>");
        int direct = 0;
        // The creators return 1 on success and write the id through the pointer.
        ASSERT_EQ(c.direct(&direct), 1);
        EXPECT_EQ(state_of(id), state_of(direct));
        // Each Python call must make a camera of its own and not hand out one made before.
        for (int earlier : made)
            EXPECT_NE(id, earlier);
        made.push_back(id);
    }
    // The vertical-fov flag is any int but 0.
    const int flagged = python_camera("kq_camera.create_persp_v2(50, 7, 1.5, 0.5, 80)");
    // Flag 7 must give the same projection as flag 2, so the number is not used for anything
    // beyond zero or not zero.
    EXPECT_EQ(state_of(flagged).projection, state_of(made[1]).projection);
    // The two readings of the angle differ only because the aspect is 1.5. With an aspect of 1 the
    // vertical and horizontal angles are equal and this check would fail.
    EXPECT_NE(state_of(made[1]).projection, state_of(made[2]).projection);
}

// Each setter on a Python camera against the same export called directly on a twin.
TEST_F(PyLibCameraTest, SettersPassTheirArgumentsInOrder)
{
    // In the rows with `or`, the first setter gives None, which is false in Python, so the second
    // one runs too and its None is the outcome of the row. This puts two calls into one
    // expression.
    const struct {
        const char* python;
        std::function<void(int)> direct;
    } cases[] = {
        {"kq_camera.update_persp(cam, 45, 2, 0.5, 50)",
         [](int id) { QOZ_C_Camera_Update_Perspective(id, 45, 2, 0.5f, 50); }},
        {"kq_camera.update_ortho(cam, -3, 5, -1, 2, 0.5, 20)",
         [](int id) { QOZ_C_Camera_Update_Ortho(id, -3, 5, -1, 2, 0.5f, 20); }},
        {"kq_camera.set_reflection_matrix_v1(cam, 1, 2, 3, 0, 0.6, 0.8)",
         [](int id) {
             // The export takes two arrays where the script gives six numbers: the first three are
             // the point, the last three the normal. The normal has length 1, since 0.36 + 0.64 =
             // 1.
             const float point[3] = {1, 2, 3};
             const float normal[3] = {0, 0.6f, 0.8f};
             qoz_camera_set_reflection_matrix_v1(id, point, normal);
         }},
        {"kq_camera.set_reflection_matrix_v2(cam, 0, 0.6, 0.8, -2)",
         [](int id) {
             // Here the four numbers form one array, the normal first and the plane's last value,
             // -2, after it.
             const float plane[4] = {0, 0.6f, 0.8f, -2};
             qoz_camera_set_reflection_matrix_v2(id, plane);
         }},
        {"kq_camera.set_viewport(cam, 4, 6, 20, 10)",
         [](int id) { QOZ_C_Camera_Set_Viewport(id, 4, 6, 20, 10); }},
        {"kq_camera.set_position(cam, 1, 2, 3)",
         [](int id) { qoz_camera_set_position(id, 1, 2, 3); }},
        {"kq_camera.setpos(cam, -1, 2, 9)", [](int id) { qoz_camera_set_position(id, -1, 2, 9); }},
        {"kq_camera.set_lookat(cam, 4, -5, 6, 1)",
         [](int id) { qoz_camera_set_lookat(id, 4, -5, 6, 1); }},
        {"kq_camera.setlookat(cam, 4, -5, 6, 0)",
         [](int id) { qoz_camera_set_lookat(id, 4, -5, 6, 0); }},
        // The up vector steers the next turn.
        {"kq_camera.set_upvec(cam, 1, 1, 0, 0) or kq_camera.set_lookat(cam, 3, 0, -4, 0)",
         [](int id) {
             // The twin gets the same two calls in the same order, the up vector before the turn,
             // as the turn is what uses it.
             qoz_camera_set_up(id, 1, 1, 0, 0);
             qoz_camera_set_lookat(id, 3, 0, -4, 0);
         }},
        {"kq_camera.setupvec(cam, 0, 1, 1, 0) or kq_camera.set_lookat(cam, 3, 0, -4, 0)",
         [](int id) {
             qoz_camera_set_up(id, 0, 1, 1, 0);
             qoz_camera_set_lookat(id, 3, 0, -4, 0);
         }},
        {"kq_camera.set_pitch(cam, 20)", [](int id) { qoz_camera_set_pitch(id, 20); }},
        {"kq_camera.set_yaw(cam, 30)", [](int id) { qoz_camera_set_yaw(id, 30); }},
        {"kq_camera.set_roll(cam, 40)", [](int id) { qoz_camera_set_roll(id, 40); }},
        {"kq_camera.set_orientation_cubemap(cam, 3)",
         [](int id) { qoz_camera_set_orientation_cubemap(id, 3); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.python);
        // A new pair for each row, so a change made by one row cannot hide or cause a difference
        // in the next.
        const int id = python_camera("kq_camera.create_persp(60, 1.5, 1, 100)");
        int twin = 0;
        ASSERT_EQ(QOZ_C_Camera_Create_Perspective(&twin, 60, 1.5f, 1, 100), 1);
        // The pair must start equal; otherwise the comparison after the calls would say nothing
        // about the arguments.
        ASSERT_EQ(state_of(id), state_of(twin));
        const CameraState before = state_of(id);
        EXPECT_EQ(outcome_of(c.python), "None");
        c.direct(twin);
        EXPECT_EQ(state_of(id), state_of(twin));
        // A setter that did nothing on either camera would still leave the pair equal, so the
        // state must also differ from the one before. It is written with == because that is the
        // operator CameraState declares.
        EXPECT_FALSE(state_of(id) == before) << "the call changed nothing";
    }
}

// The 16 elements go to the matrix as its 16 consecutive floats: the 13th to 15th after the id
// are the translation.
TEST_F(PyLibCameraTest, MatrixSettersTakeTheSixteenElementsInOrder)
{
    // Starts with a comma and ends with the bracket, as it is put behind the method name and
    // "(cam" built in the loop.
    const std::string elements = ", 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1)";
    // An identity with the translation 5, 6, 7 at indices 12 to 14. As a view matrix it moves the
    // world by that much, so the camera itself stands at the negated point, which get_position
    // gives further down as (-5, -6, -7).
    const Matrix expected = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    const struct {
        const char* method;
        // A pointer to member picks the matrix that a setter is meant to change, so one loop
        // serves all three.
        Matrix CameraState::*held;
    } setters[] = {
        {"set_view_matrix_4x4", &CameraState::view},
        {"set_projection_matrix_4x4", &CameraState::projection},
        {"set_reflection_matrix_v3", &CameraState::reflection},
    };
    for (const auto& setter : setters) {
        SCOPED_TRACE(setter.method);
        const int id = python_camera("kq_camera.create_persp(60, 1, 1, 100)");
        const std::string call = std::string("kq_camera.") + setter.method + "(cam";
        ASSERT_EQ(outcome_of(call + elements), "None");
        EXPECT_EQ(state_of(id).*setter.held, expected);
        // All 16 are required; a failed parse leaves the matrix as it was.
        EXPECT_EQ(outcome_of(call + ", 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 5, 6, 7)"),
                  "TypeError: function takes exactly 17 arguments (16 given)");
        // The call that failed had 2 on the diagonal, so even a partial write would show. It gave
        // the id and 15 elements, which is the 16 in the message.
        EXPECT_EQ(state_of(id).*setter.held, expected);
    }
    // The translation lands where the camera is.
    EXPECT_EQ(outcome_of("kq_camera.set_view_matrix_4x4(cam, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, "
                         "0, 5, 6, 7, 1) or kq_camera.get_position(cam)"),
              "(-5.0, -6.0, -7.0)");

    // `cam` is still the camera of the last round, whose reflection matrix was set there to the
    // translation above, so the reset has something to undo.
    ASSERT_EQ(outcome_of("kq_camera.reset_reflection_matrix(cam)"), "None");
    EXPECT_EQ(state_of(id_of("cam")).reflection, values(vyk::mat4()));
}

TEST_F(PyLibCameraTest, GettersGiveTuplesOfFloatsAsTheExportsWriteThem)
{
    const int id = python_camera("kq_camera.create_persp(60, 1, 1, 100)");
    // The camera stands at (1, 2, 3) and the target is (1, 2, -7). With 1 as the last argument the
    // target is a point, so the direction is (0, 0, -10), which comes out as (0, 0, -1) at length
    // 1. The up vector is set before the turn that uses it.
    ASSERT_TRUE(python_test::run("kq_camera.set_position(cam, 1, 2, 3)\n"
                                 "kq_camera.set_upvec(cam, 1, 0, 0, 0)\n"
                                 "kq_camera.set_lookat(cam, 1, 2, -7, 1)\n"));
    EXPECT_EQ(outcome_of("kq_camera.get_position(cam)"), "(1.0, 2.0, 3.0)");
    EXPECT_EQ(outcome_of("kq_camera.get_view_vector(cam)"), "(0.0, 0.0, -1.0)");
    const std::vector<float> up = floats_of("kq_camera.get_up_vector(cam)");
    // floats_of gives an empty vector when a value is not a float, so the size is checked before
    // the elements are read.
    ASSERT_EQ(up.size(), 3u);
    // The up vector is worked out again during the turn, so small rounding is allowed here, unlike
    // for the position.
    EXPECT_NEAR(up[0], 1.0f, 1e-6f);
    EXPECT_NEAR(up[1], 0.0f, 1e-6f);
    EXPECT_NEAR(up[2], 0.0f, 1e-6f);

    // The tuples hold the export's values in its order.
    ASSERT_TRUE(python_test::run("kq_camera.set_lookat(cam, 2, 4, 6, 0)\n"));
    // With 0 as the last argument, (2, 4, 6) is a direction. It lies along no axis, so the angles
    // and the quaternion do not collapse into equal values.
    float angles[3] = {};
    ASSERT_EQ(qoz_camera_get_euler_angles(id, &angles[0], &angles[1], &angles[2]), 1);
    float quaternion[4] = {};
    ASSERT_EQ(qoz_camera_get_view_quaternion(id, quaternion), 1);
    EXPECT_EQ(floats_of("kq_camera.get_euler_angles(cam)"),
              (std::vector<float>{angles[0], angles[1], angles[2]}));
    EXPECT_EQ(floats_of("kq_camera.get_view_quaternion(cam)"),
              (std::vector<float>{quaternion[0], quaternion[1], quaternion[2], quaternion[3]}));
    // These two lines guard the comparisons above: if the values were equal, a tuple with the
    // angles exchanged, or with the quaternion's first and last element exchanged, would pass as
    // well.
    EXPECT_NE(angles[0], angles[1]);
    EXPECT_NE(quaternion[0], quaternion[3]);

    // w is required though the text leaves it out; the view stays.
    const std::string view = outcome_of("kq_camera.get_view_vector(cam)");
    EXPECT_EQ(outcome_of("kq_camera.set_lookat(cam, 0, 0, 0)"),
              "TypeError: function takes exactly 5 arguments (4 given)");
    // The rejected call asked for another target, so an unchanged view vector shows that nothing
    // was applied before the parse failed.
    EXPECT_EQ(outcome_of("kq_camera.get_view_vector(cam)"), view);
}

// Covers two kinds of bad value: ids with no node behind them, tried as the camera and as the
// object, and cube faces just outside the range, given to a camera that does exist.
TEST_F(PyLibCameraTest, IdsThatNameNoCameraGiveZerosAndNone)
{
    const int id = python_camera("kq_camera.create_persp(60, 1, 1, 100)");
    const CameraState before = state_of(id);
    // Getters and frustum tests give zeros in the shape they have on success, so a script that
    // unpacks three or four values does not raise. The setters and binders give None as on
    // success, so a script cannot see the failure from the outcome.
    const struct {
        const char* call;
        const char* outcome;
    } cases[] = {
        {"kq_camera.get_position(999)", "(0.0, 0.0, 0.0)"},
        {"kq_camera.get_view_vector(999)", "(0.0, 0.0, 0.0)"},
        {"kq_camera.get_up_vector(999)", "(0.0, 0.0, 0.0)"},
        {"kq_camera.get_euler_angles(999)", "(0.0, 0.0, 0.0)"},
        {"kq_camera.get_view_quaternion(999)", "(0.0, 0.0, 0.0, 0.0)"},
        {"kq_camera.frustum_update(999)", "None"},
        {"kq_camera.frustum_check_point(999, 0, 0, 0)", "0"},
        {"kq_camera.frustum_check_sphere(999, 1, 0, 0, 0)", "0"},
        {"kq_camera.frustum_check_object_sphere(cam, 999)", "0"},
        {"kq_camera.frustum_check_object_aa_box(999, cam)", "0"},
        {"kq_camera.update_persp(999, 45, 2, 0.5, 50)", "None"},
        {"kq_camera.set_position(999, 1, 2, 3)", "None"},
        {"kq_camera.bind(999)", "None"},
        {"kq_camera.bind_v2(999, 1, 1, 1, 1, 1)", "None"},
        {"kq_camera.load_gl2_matrix(999, 1, 1, 0)", "None"},
        {"kq_camera.load_fixed_mvp_matrices(999, 1, 1, cam)", "None"},
        // Faces run from 0 to 5.
        {"kq_camera.set_orientation_cubemap(cam, 6)", "None"},
        {"kq_camera.set_orientation_cubemap(cam, -1)", "None"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;
    // Matters most for the rows that name `cam`: faces 6 and -1 must be refused before the camera
    // is turned.
    EXPECT_EQ(state_of(id), before);
}

TEST_F(PyLibCameraTest, ArgumentsThatFailToParseCreateAndChangeNothing)
{
    const int id = python_camera("kq_camera.create_persp(60, 1, 1, 100)");
    const CameraState before = state_of(id);
    // Counted in the scene itself, since a camera made before the failure would have an id that no
    // script received.
    const size_t cameras = core->get_scene3d()->get_scene_data()->get_num_nodes(
        qoz::SCENE_NODE_TYPE_CAMERA);
    // The create_ortho row has its bad value in the last place, after five that parse, so a
    // creator may act only once the whole tuple is read. In the set_viewport row 2**40 does not
    // fit a C int and raises instead of being cut to its lower bits.
    const struct {
        const char* call;
        const char* outcome;
    } cases[] = {
        {"kq_camera.create_orthographic(1)",
         "TypeError: function takes exactly 0 arguments (1 given)"},
        {"kq_camera.create_persp(60, 1, 1)",
         "TypeError: function takes exactly 4 arguments (3 given)"},
        {"kq_camera.create_ortho(-1, 1, -1, 1, 1, '-1')",
         "TypeError: must be real number, not str"},
        {"kq_camera.set_position(cam, 1, None, 3)", "TypeError: must be real number, not NoneType"},
        {"kq_camera.set_viewport(cam, 0, 0, 2**40, 10)",
         "OverflowError: signed integer is greater than maximum"},
        {"kq_camera.bind_v2(cam, 1, 1, 1, 1)",
         "TypeError: function takes exactly 6 arguments (5 given)"},
        {"kq_camera.set_reflection_matrix_v2(cam, 0, 1, 0)",
         "TypeError: function takes exactly 5 arguments (4 given)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;
    EXPECT_EQ(core->get_scene3d()->get_scene_data()->get_num_nodes(qoz::SCENE_NODE_TYPE_CAMERA),
              cameras);
    EXPECT_EQ(state_of(id), before);
}

// A camera at z = 5 looking at the origin.
TEST_F(PyLibCameraTest, FrustumTestsTakeTheRadiusBeforeTheCentre)
{
    // The id is not kept, as the expressions below use `cam`.
    python_camera("kq_camera.create_persp(60, 1, 1, 100)");
    // The frustum update comes last, so that the frustum tested is the one of the final position
    // and direction.
    ASSERT_TRUE(python_test::run("kq_camera.set_position(cam, 0, 0, 5)\n"
                                 "kq_camera.set_lookat(cam, 0, 0, 0, 1)\n"
                                 "kq_camera.frustum_update(cam)\n"));
    // The camera looks from z = 5 toward smaller z, with the near plane at z = 4. The sphere of
    // radius 20 at z = 20 is 16 from that plane and reaches through it, while radius 1 does not.
    // The point (0, 100, 0) is at depth 5, where the half height is 5 * tan(30°), about 2.9, so it
    // is outside.
    const struct {
        const char* call;
        const char* outcome;
    } cases[] = {
        // A unit sphere at the origin.
        {"kq_camera.frustum_check_sphere(cam, 1, 0, 0, 0)", "1"},
        // Radius 1 behind the camera; read centre first it would be a sphere of 20 at (1, 0, 0).
        {"kq_camera.frustum_check_sphere(cam, 1, 0, 0, 20)", "0"},
        {"kq_camera.frustum_check_sphere(cam, 20, 0, 0, 20)", "1"},
        {"kq_camera.frustum_check_point(cam, 0, 0, 0)", "1"},
        {"kq_camera.frustum_check_point(cam, 0, 0, 10)", "0"},
        {"kq_camera.frustum_check_point(cam, 0, 100, 0)", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;
}

TEST_F(PyLibCameraTest, ObjectFrustumTestsTakeTheCameraThenTheObject)
{
    // Places the camera at the origin looking down negative z, then moves one object from in front
    // of it to behind it. The camera is set up through the exports, so only the two frustum tests
    // run through Python.
    const int id = python_camera("kq_camera.create_persp(60, 1, 1, 100)");
    ASSERT_EQ(qoz_camera_set_position(id, 0, 0, 0), 1);
    ASSERT_EQ(qoz_camera_set_lookat(id, 0, 0, -1, 0), 1);
    ASSERT_EQ(qoz_camera_frustum_update(id), 1);
    int object_id = 0;
    ASSERT_EQ(qoz_object_create(&object_id), 1);
    // The object has no geometry here, so its bounds are written directly on the C++ object found
    // by the id.
    auto* object = capi::node_as<vyk::Object>(0, object_id, vyk::NODE_TYPE_OBJECT);
    ASSERT_NE(object, nullptr);
    // A reference, so the values set below are those of the object itself; a copy would leave the
    // frustum tests reading the old bounds.
    vyk::BoundingVolume& bv = object->bounding_volume_get();
    bv.set_aabb_min(vyk::vec4(-1, -1, -1, 1));
    bv.set_aabb_max(vyk::vec4(1, 1, 1, 1));
    // The box reaches from -1 to 1 on each axis, so its corners are about 1.73 from the centre and
    // the sphere of 1.8 just encloses it.
    bv.set_sphere_radius(1.8f);
    const std::string ids = std::to_string(id) + ", " + std::to_string(object_id) + ")";
    // The same ids with the object first. Neither then names a node of the kind its place asks
    // for, which is what the last check in the loop relies on.
    const std::string swapped = std::to_string(object_id) + ", " + std::to_string(id) + ")";
    for (float z : {-10.0f, 50.0f}) {
        SCOPED_TRACE(testing::Message() << "object at z " << z);
        // A new matrix in each round, so the second translation is 50 from the origin and not
        // added to the first.
        vyk::mat4 placed;
        placed.init_translate(0, 0, z);
        // Must come after the placement and before the tests, as it carries the bounds to where
        // the object now is.
        bv.update(placed);
        // At z -10 the object lies between the near distance 1 and the far distance 100. At z 50
        // it is behind the camera.
        const char* inside = z < 0 ? "1" : "0";
        EXPECT_EQ(outcome_of("kq_camera.frustum_check_object_sphere(" + ids), inside);
        EXPECT_EQ(outcome_of("kq_camera.frustum_check_object_aa_box(" + ids), inside);
        // Tells most at z -10, where the right order gives 1: the 0 can then come only from the
        // order of the ids.
        EXPECT_EQ(outcome_of("kq_camera.frustum_check_object_sphere(" + swapped), "0");
    }
}

TEST_F(PyLibCameraTest, BindSetsTheViewportAndScissorBoxAndBindV2OnlyWhatItsFlagsChoose)
{
    // Reads the four integers OpenGL holds for a box, in the order x, y, width, height, which is
    // also the order of set_viewport.
    auto box = [](GLenum what) {
        std::array<GLint, 4> held{};
        glGetIntegerv(what, held.data());
        return held;
    };
    // Both boxes start at the whole window, so the values found after the bind must have been put
    // there by it.
    glViewport(0, 0, WIDTH, HEIGHT);
    glScissor(0, 0, WIDTH, HEIGHT);
    // The two cameras have viewports that differ in all four numbers, so a box read back tells
    // which camera set it.
    ASSERT_TRUE(python_test::run("first = kq_camera.create_persp(60, 1, 1, 100)\n"
                                 "kq_camera.set_viewport(first, 4, 6, 20, 10)\n"
                                 "second = kq_camera.create_persp(60, 1, 1, 100)\n"
                                 "kq_camera.set_viewport(second, 1, 2, 30, 40)\n"));
    EXPECT_EQ(outcome_of("kq_camera.bind(first)"), "None");
    EXPECT_EQ(box(GL_VIEWPORT), (std::array<GLint, 4>{4, 6, 20, 10}));
    EXPECT_EQ(box(GL_SCISSOR_BOX), (std::array<GLint, 4>{4, 6, 20, 10}));

    // Scissor only.
    EXPECT_EQ(outcome_of("kq_camera.bind_v2(second, 0, 1, 0, 0, 0)"), "None");
    EXPECT_EQ(box(GL_VIEWPORT), (std::array<GLint, 4>{4, 6, 20, 10}));
    // The second flag chose the scissor box, which now belongs to the second camera, while the
    // viewport above still belongs to the first. The state is mixed on purpose for the next calls.
    EXPECT_EQ(box(GL_SCISSOR_BOX), (std::array<GLint, 4>{1, 2, 30, 40}));
    // Viewport only, its flag any int but 0.
    EXPECT_EQ(outcome_of("kq_camera.bind_v2(first, 0, 0, 0, 0, 0)"), "None");
    EXPECT_EQ(box(GL_VIEWPORT), (std::array<GLint, 4>{4, 6, 20, 10}));
    EXPECT_EQ(outcome_of("kq_camera.bind_v2(second, -3, 0, 0, 0, 0)"), "None");
    EXPECT_EQ(box(GL_VIEWPORT), (std::array<GLint, 4>{1, 2, 30, 40}));
    // Still what the scissor-only call set. The call on the first camera with all flags 0 would
    // have put 4, 6, 20, 10 here had it touched the scissor box.
    EXPECT_EQ(box(GL_SCISSOR_BOX), (std::array<GLint, 4>{1, 2, 30, 40}));
    // OpenGL keeps an error until it is asked for, so one check at the end covers the calls before
    // it.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The fixed-function matrices need the compatibility context.
class PyLibCameraFixedTest : public capitest::CapiGLTest {
protected:
    void SetUp() override
    {
        // This fixture opens its own window and does not build on PyLibCameraTest, so it also has
        // to prepare Python itself: the host must be started and its modules set up before the
        // import can find kq_camera.
        ASSERT_NO_FATAL_FAILURE(open_window("python camera", 64, 48, 2));
        ASSERT_TRUE(python_test::host().is_started());
        ASSERT_TRUE(python_test::host().init_libs());
        ASSERT_TRUE(python_test::run("import kq_camera\n"
                                     "cam = kq_camera.create_persp(70, 1.5, 0.5, 40)\n"
                                     "kq_camera.set_position(cam, 1, 2, 3)\n"
                                     "kq_camera.set_lookat(cam, 0, 0, 0, 1)\n"));
        // The test needs the C++ camera to read its matrices, so the id left in `cam` is looked up
        // once here.
        camera = camera_of(id_of("cam"));
        ASSERT_NE(camera, nullptr);
    }

    // For matrices only: the query writes 16 floats. OpenGL gives them column by column, with the
    // translation at 12 to 14, as mat4 stores them, so no transposing is needed.
    static Matrix fixed(GLenum which)
    {
        Matrix held{};
        glGetFloatv(which, held.data());
        return held;
    }

    // Found in SetUp and not deleted by the fixture.
    vyk::Camera* camera = nullptr;
};

TEST_F(PyLibCameraFixedTest, LoadGl2MatrixLoadsTheMatricesItsFlagsChoose)
{
    const Matrix identity = values(vyk::mat4());
    const Matrix projection = values(*camera->get_projection_matrix());
    const Matrix view = values(*camera->get_view_matrix());
    // Both matrices must differ from the identity, because the checks below use the identity as
    // the sign that a matrix was left alone.
    ASSERT_NE(projection, identity);
    ASSERT_NE(view, identity);
    // glLoadIdentity works on the matrix chosen by the current mode, so each reset needs its own
    // glMatrixMode first.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    EXPECT_EQ(outcome_of("kq_camera.load_gl2_matrix(cam, 1, 0, 0)"), "None");
    EXPECT_EQ(fixed(GL_PROJECTION_MATRIX), projection);
    // The second flag was 0, so the modelview matrix keeps the identity. It then serves as the
    // starting point of the second half without another reset.
    EXPECT_EQ(fixed(GL_MODELVIEW_MATRIX), identity);

    // The first call left the camera's projection loaded. It is reset so that the next call, with
    // its projection flag 0, can be seen not to load it.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    EXPECT_EQ(outcome_of("kq_camera.load_fixed_mvp_matrices(cam, 0, 5, 0)"), "None");
    EXPECT_EQ(fixed(GL_PROJECTION_MATRIX), identity);
    // The flag was 5, so for this argument too any number other than 0 means yes. The call goes
    // through the second name of the same function.
    EXPECT_EQ(fixed(GL_MODELVIEW_MATRIX), view);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Without a core nothing is made: creators give 0, getters zeros.
class PyLibCameraNoCoreTest : public py_outcome::PyModulesTest {};

TEST_F(PyLibCameraNoCoreTest, CreatorsGiveZeroAndGettersZeros)
{
    // Checks the condition the whole test rests on. With a core left over, the creators could
    // succeed and the zeros below would not be expected.
    ASSERT_EQ(qoz::capi::core(), nullptr);
    ASSERT_TRUE(python_test::run("import kq_camera"));
    // The arguments all parse, so the zeros come from the absent core and not from a rejected
    // call. The getters and binders give the same as for an id that names no camera, and the
    // creators give 0 and do not raise.
    const struct {
        const char* call;
        const char* outcome;
    } cases[] = {
        {"kq_camera.create_persp(60, 1, 1, 100)", "0"},
        {"kq_camera.create_persp_v2(60, 1, 1, 1, 100)", "0"},
        {"kq_camera.create_persp_v3(60, 40, 1, 1, 100)", "0"},
        {"kq_camera.create_perspective(0, 0, 5, 0, 0, 0)", "0"},
        {"kq_camera.create_ortho(-1, 1, -1, 1, 1, -1)", "0"},
        {"kq_camera.create_orthographic()", "0"},
        {"kq_camera.get_position(1)", "(0.0, 0.0, 0.0)"},
        {"kq_camera.frustum_check_sphere(1, 1, 0, 0, 0)", "0"},
        {"kq_camera.bind(1)", "None"},
        {"kq_camera.load_gl2_matrix(1, 1, 1, 0)", "None"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome_of(c.call), c.outcome) << c.call;
}

}  // namespace py_lib_camera_test
