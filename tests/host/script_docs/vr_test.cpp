// kq_vr in both languages, with and without the recording OpenVR plug-in in the core's slot:
// what each function gives back, that the second names reach the same operation as the first,
// and how cameras, objects and controller indexes reach the plug-in (sizes in Lua, unsigned
// ints in Python).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/base/mat4.h"
#include "core/scene/camera.h"
#include "host/capi/capi_camera.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_object.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/script_docs/script_languages_gl_fixture.h"
#include "tests/support/recording_outside_plugins.h"

namespace vr_test {

using script_languages::In;
using script_languages::ONE;
using script_languages::Outcome;
using script_languages::ZERO;

using Names = std::vector<std::string>;

// Gives all elements one value, so a single number identifies a matrix in the tests below: 2 to 5
// come from the plug-in and 7 means untouched.
vyk::mat4 filled(float value)
{
    vyk::mat4 m;
    for (float& element : m.m)
        element = value;
    return m;
}

// A null matrix counts as different, so a missing camera matrix fails the expectation instead of
// being dereferenced. The comparison is bytewise with no tolerance, which suits values that are
// only copied, not computed.
bool same(const vyk::mat4* a, const vyk::mat4& b)
{
    return a && memcmp(a->m, b.m, sizeof(b.m)) == 0;
}

// Each test that needs the plug-in calls load_headset() first. One that doesn't call it keeps fake
// null and runs against the library without the recording plug-in.
class VRTest : public script_languages::ScriptLanguagesPluginTest {
protected:
    std::string libraries() const override { return "kq_vr"; }

    // The recording plug-in, which answers success for every action, a projection of 2s and 3s
    // and a view of 4s and 5s; two eye cameras and an object in the window, known to scripts as
    // L, R and O.
    void load_headset()
    {
        fake = load_fake<vyk::RecordingOpenVR>("plugin_slot_openvr",
                                               [this] { return core->get_plugin_openvr(); });
        // A fatal assertion leaves only this function, not the test that called it. Callers
        // therefore wrap load_headset() in ASSERT_NO_FATAL_FAILURE; otherwise they would go on
        // with a null fake or ids still at 0.
        ASSERT_NE(fake, nullptr);
        // The two eyes get different values so that swapping left and right would show up in the
        // camera checks.
        fake->on_get_projection_matrices = [](vyk::mat4* l, vyk::mat4* r, float, float) {
            *l = filled(2);
            *r = filled(3);
            return true;
        };
        // 4 and 5 also differ from the projection's 2 and 3, so a view stored as a projection, or
        // the reverse, is caught too.
        fake->on_get_view_matrices = [](const vyk::mat4*, vyk::mat4* l, vyk::mat4* r) {
            *l = filled(4);
            *r = filled(5);
            return true;
        };
        fake->on_compose = [](vyk::Renderer*, vyk::GpuRenderTarget*, vyk::GpuRenderTarget*) {
            return true;
        };
        fake->on_draw_controllers = [](vyk::Renderer*, vyk::Object*) { return true; };
        fake->on_update_controller_transform = [](size_t, vyk::Object*, const vyk::mat4*) {
            return true;
        };
        fake->on_update_controllers_state = [] { return true; };
        ASSERT_EQ(QOZ_C_Camera_Create_Perspective(&left, 60, 1, 0.5f, 50), 1);
        ASSERT_EQ(QOZ_C_Camera_Create_Perspective(&right, 60, 1, 0.5f, 50), 1);
        ASSERT_EQ(qoz_object_create(&object), 1);
        // With ids 1, 2 and 3 the script would be "L, R, O = 1, 2, 3", a multiple assignment that
        // both Lua and Python accept.
        ASSERT_TRUE(run("L, R, O = " + std::to_string(left) + ", " + std::to_string(right) +
                        ", " + std::to_string(object)));
    }

    // Looks the camera up by id on each call. The tests dereference the result unchecked, so pass
    // only ids that load_headset() created.
    vyk::Camera* camera(int id)
    {
        return qoz::capi::node_as<vyk::Camera>(0, id, vyk::NODE_TYPE_CAMERA);
    }

    // The names of the plug-in calls since the last clear.
    Names call_names() const
    {
        // Keeps the order in which the calls were made and drops their arguments; tests that care
        // about arguments read call_texts() or calls() instead.
        Names names;
        for (const vyk::PluginCall& made : fake->calls())
            names.push_back(made.name);
        return names;
    }

    vyk::RecordingOpenVR* fake = nullptr;
    int left = 0;
    int right = 0;
    int object = 0;
};

// Written from the library's answers without the plug-in: actions give 0, counts and sizes 0,
// the button states 0 and 0; update_controllers_state gives nothing. Lua also takes each call
// without arguments and gives the same.
TEST_P(VRTest, WithoutThePluginEveryFunctionGivesZerosAndNothingIsLogged)
{
    // Each row serves twice: its name goes into the list compared with the library's own
    // functions, and its call is run. A function added to the library needs a row here, or the
    // comparison fails.
    const struct {
        In in;
        const char* function;
        const char* arguments;
        Outcome outcome;
    } cases[] = {
        {In::Both, "apply_controller_transform", "0, 1, 2", ZERO},
        {In::Both, "compose", "1, 2", ZERO},
        {In::Both, "draw_controllers", "1", ZERO},
        {In::Both, "get_controller_button_state", "1", Outcome::wholes("0, 0")},
        {In::Both, "get_num_controllers", "", ZERO},
        {In::Both, "get_recommended_render_target_size", "", Outcome::wholes("0, 0")},
        {In::Both, "is_initialized", "", ZERO},
        {In::Both, "submit", "1, 2", ZERO},
        {In::Both, "update_cameras", "1, 2", ZERO},
        {In::Both, "update_cameras_v2", "1, 2, 3", ZERO},
        {In::Both, "update_controller_transform", "1, 1, 0", ZERO},
        {In::Both, "update_controllers_state", "", ""},
        {In::LuaOnly, "_stop_dump_", "", ""},
    };
    std::vector<std::string> swept;
    for (const auto& c : cases) {
        if (runs_here(c.in))
            swept.push_back(c.function);
    }
    // The vectors are compared element by element, so order matters. Sorting frees the table from
    // having to follow it: "_stop_dump_", the last row, moves to the front, as '_' precedes the
    // lowercase letters.
    std::sort(swept.begin(), swept.end());
    EXPECT_EQ(swept, functions_of("vr"));

    LogCapture log;
    // Starts the capture empty, so the check after the loop covers only what the sweep itself
    // logged.
    log.clear();
    for (const auto& c : cases) {
        if (!runs_here(c.in))
            continue;
        const std::string call = std::string("kq_vr.") + c.function;
        EXPECT_EQ(outcome(call + "(" + c.arguments + ")"), expected(c.outcome)) << call;
        // Python is left out because a missing argument raises TypeError there.
        if (lua()) {
            EXPECT_EQ(outcome(call + "()"), expected(c.outcome)) << call << "()";
        }
    }
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

TEST_P(VRTest, SecondNamesReachTheSameOperationWithTheSameArguments)
{
    ASSERT_NO_FATAL_FAILURE(load_headset());
    for (const auto& [second, first] :
         {std::pair{"kq_vr.submit(3, 4)", "kq_vr.compose(3, 4)"},
          std::pair{"kq_vr.apply_controller_transform(1, O, 0)",
                    "kq_vr.update_controller_transform(1, O, 0)"}}) {
        fake->clear_calls();
        EXPECT_EQ(outcome(second), expected(ONE)) << second;
        // Copied before the next clear, which empties the record the texts come from.
        const std::vector<std::string> second_calls = fake->call_texts();
        fake->clear_calls();
        EXPECT_EQ(outcome(first), expected(ONE)) << first;
        EXPECT_EQ(fake->call_texts(), second_calls) << first;
        // Without this, two names that both reached nothing would compare equal and pass.
        EXPECT_EQ(second_calls.size(), 1u) << second;
    }
}

TEST_P(VRTest, CameraUpdatesSetBothEyesOnlyWhenBothCamerasExist)
{
    ASSERT_NO_FATAL_FAILURE(load_headset());
    // 4242 stands for an id that names nothing. As a camera it makes the call fail; as the
    // reference object it only turns the reference into null, and the update still succeeds.
    struct Case {
        const char* call;
        bool set;
        const char* origin;  // what the view request was handed as its reference
    };
    const Case cases[] = {
        {"kq_vr.update_cameras(4242, R)", false, ""},
        {"kq_vr.update_cameras(L, 4242)", false, ""},
        {"kq_vr.update_cameras_v2(4242, R, O)", false, ""},
        {"kq_vr.update_cameras(L, R)", true, "null"},
        {"kq_vr.update_cameras_v2(L, R, 4242)", true, "null"},
        {"kq_vr.update_cameras_v2(L, R, O)", true, "given"},
        {"kq_vr.update_cameras_v2(L + 0.9, R, O)", true, "given"},
    };
    for (const Case& c : cases) {
        fake->clear_calls();
        // Both cameras go back to 7 before each case, a value the plug-in never writes. A refused
        // call must leave 7 everywhere, and a successful one can't pass on matrices left by the
        // case before.
        for (int id : {left, right}) {
            camera(id)->set_projection_matrix(filled(7));
            camera(id)->set_view_matrix(filled(7));
        }
        EXPECT_EQ(outcome(c.call), expected(c.set ? ONE : ZERO)) << c.call;
        EXPECT_TRUE(same(camera(left)->get_projection_matrix(), filled(c.set ? 2 : 7))) << c.call;
        EXPECT_TRUE(same(camera(right)->get_projection_matrix(), filled(c.set ? 3 : 7)))
            << c.call;
        EXPECT_TRUE(same(camera(left)->get_view_matrix(), filled(c.set ? 4 : 7))) << c.call;
        EXPECT_TRUE(same(camera(right)->get_view_matrix(), filled(c.set ? 5 : 7))) << c.call;
        // A successful update asks once for projections and then once for views. A refused one
        // makes neither request, so the missing camera is noticed before the plug-in is reached.
        const Names both_requests = {"get_projection_matrices", "get_view_matrices"};
        EXPECT_EQ(call_names(), c.set ? both_requests : Names()) << c.call;
        if (c.set) {
            const std::vector<vyk::PluginCall> views = fake->calls_of("get_view_matrices");
            ASSERT_EQ(views.size(), 1u) << c.call;
            // Any recorded text other than "null" is reduced to "given". The std::string on the
            // right makes this a comparison of contents rather than of pointers.
            EXPECT_EQ(views[0].args[0] == "null" ? "null" : "given", std::string(c.origin))
                << c.call;
        }
    }
}

TEST_P(VRTest, ControllerFunctionsHandTheirIndexOnAndGiveWhatThePluginWrote)
{
    ASSERT_NO_FATAL_FAILURE(load_headset());
    fake->on_get_num_controllers = [] { return size_t(2); };
    // The first number echoes the index plus one, so index 1 gives 2. For -1 both languages give
    // 0, since either largest value narrows to -1 here; only the index column tells the two apart.
    fake->on_get_controller_button_state = [](size_t controller, int* first, int* second) {
        *first = static_cast<int>(controller) + 1;
        *second = -4;
        return true;
    };
    // The height is the largest 32-bit unsigned value, which would come back as -1 if it passed
    // through a signed int.
    fake->on_get_recommended_render_target_size = [](unsigned* width, unsigned* height) {
        *width = 1512;
        *height = 4294967295u;
        return true;
    };
    struct Case {
        In in;
        // The call is an Outcome too because its text can differ by language: a power is 2^32 in
        // Lua and 2**32 in Python. Where two texts are given, Lua's comes first.
        Outcome call;
        Outcome outcome;
        Names calls;
        Outcome index = "";  // the first argument the plug-in took, where it tells
    };
    // Lua reads a controller index as a 64-bit size (-1 the largest), Python as an unsigned
    // int taken modulo 2^32.
    const Case cases[] = {
        {In::Both, "kq_vr.get_num_controllers()", Outcome::wholes("2"), {"get_num_controllers"}},
        {In::Both, "kq_vr.get_controller_button_state(1)", Outcome::wholes("2, -4"),
         {"get_controller_button_state"}, "1"},
        {In::LuaOnly, "kq_vr.get_controller_button_state(1.9)", Outcome::wholes("2, -4"),
         {"get_controller_button_state"}, "1"},
        {In::Both, "kq_vr.get_controller_button_state(-1)", Outcome::wholes("0, -4"),
         {"get_controller_button_state"}, {"18446744073709551615", "4294967295"}},
        {In::Both, "kq_vr.get_recommended_render_target_size()",
         Outcome::wholes("1512, 4294967295"), {"get_recommended_render_target_size"}},
        {In::Both, "kq_vr.update_controllers_state()", "", {"update_controllers_state"}},
        {In::Both, "kq_vr.apply_controller_transform(-1, O, 4242)", ONE,
         {"update_controller_transform"}, {"18446744073709551615", "4294967295"}},
        {In::Both,
         {"kq_vr.apply_controller_transform(2^32 + 3, O, 0)",
          "kq_vr.apply_controller_transform(2**32 - 1, O, 0)"},
         ONE, {"update_controller_transform"}, {"4294967299", "4294967295"}},
        // Past 32 bits Python's index would wrap into another one: refused.
        {In::PythonOnly, "kq_vr.apply_controller_transform(2**32 + 3, O, 0)",
         "OverflowError: kq_vr.update_controller_transform() or apply_controller_transform() "
         "argument 1: 4294967299 is out of the range of a 32-bit integer",
         {}},
        // An object that names nothing reaches no plug-in call.
        {In::Both, "kq_vr.apply_controller_transform(0, 4242, O)", ZERO, {}},
        {In::Both, "kq_vr.update_controller_transform(0, 4242, O)", ZERO, {}},
        {In::Both, "kq_vr.draw_controllers(O)", ONE, {"draw_controllers"}},
        {In::Both, "kq_vr.draw_controllers(4242)", ZERO, {}},
        {In::Both, "kq_vr.compose(0, 0)", ONE, {"compose"}},
    };
    for (const Case& c : cases) {
        if (!runs_here(c.in))
            continue;
        const std::string call = expected(c.call);
        fake->clear_calls();
        EXPECT_EQ(outcome(call), expected(c.outcome)) << call;
        EXPECT_EQ(call_names(), c.calls) << call;
        // An empty index means the row doesn't check it. The second condition avoids reading the
        // first of no calls; the name comparison above has already reported that case.
        if (!expected(c.index).empty() && !fake->calls().empty()) {
            EXPECT_EQ(fake->calls()[0].args.at(0), expected(c.index)) << call;
        }
    }
    // Whether the plug-in is initialised, as the plug-in itself tells.
    fake->initialize();
    EXPECT_EQ(outcome("kq_vr.is_initialized()"), expected(ONE));
    // The plug-in stays in its slot after this, so the 0 that follows comes from its state and not
    // from its absence.
    fake->terminate();
    EXPECT_EQ(outcome("kq_vr.is_initialized()"), expected(ZERO));
}

TEST_P(VRTest, PythonsBadArgumentsRaiseAndReachNothing)
{
    if (lua())
        GTEST_SKIP() << "Lua reads any argument as a number";
    ASSERT_NO_FATAL_FAILURE(load_headset());
    // 2**31 is 2147483648, one past the largest signed 32-bit int. Object ids are refused there,
    // while a controller index may go up to 2**32 - 1.
    const struct {
        const char* call;
        const char* exception;
    } cases[] = {
        {"is_initialized(1)", "TypeError"},
        {"compose(1)", "TypeError"},
        {"submit(1, 2, 3)", "TypeError"},
        {"draw_controllers('O')", "TypeError"},
        {"apply_controller_transform(0, O)", "TypeError"},
        {"update_cameras_v2(L, R, 2**31)", "OverflowError"},
        {"update_controllers_state(0)", "TypeError"},
    };
    fake->clear_calls();
    for (const auto& c : cases) {
        const std::string shown = outcome(std::string("kq_vr.") + c.call);
        // Keeps the text before the first colon, so "OverflowError: ..." becomes "OverflowError".
        // If a call succeeds there is no colon to find, the whole result stays, and the comparison
        // fails.
        EXPECT_EQ(shown.substr(0, shown.find(':')), c.exception) << c.call << ": " << shown;
    }
    // The record isn't cleared inside the loop, so this one check covers every row.
    EXPECT_EQ(fake->call_texts(), std::vector<std::string>{});
}

INSTANTIATE_IN_BOTH_LANGUAGES(VRTest);

}  // namespace vr_test
