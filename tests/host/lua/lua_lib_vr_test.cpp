// The VR library in a script state, with and without the recording OpenVR plug-in in the
// core's slot: what each row pushes, which operation each name reaches, and how the cameras,
// objects and controller indices are handed on.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/mat4.h"
#include "core/scene/camera.h"
#include "host/capi/capi_camera.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_object.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/lua/lua_plugin_lib_fixture.h"
#include "tests/support/recording_outside_plugins.h"

namespace lua_lib_vr_test {

namespace {

using luatest::PushCase;
using luatest::Pushes;

// One number in every element makes a matrix recognisable by that number alone, so a test can tell
// which of several matrices ended up where.
vyk::mat4 filled(float value)
{
    vyk::mat4 m;
    for (float& element : m.m)
        element = value;
    return m;
}

// Compares the elements byte for byte, which suits the small whole numbers that filled() stores. A
// null pointer counts as different, so a camera without a matrix fails the expectation instead of
// being read through.
bool same(const vyk::mat4* a, const vyk::mat4& b)
{
    return a && memcmp(a->m, b.m, sizeof(b.m)) == 0;
}

// The slot stays without the recording plug-in until a test calls load_headset(), which is how the
// first test sees the library's answers for a missing plug-in.
class LuaLibVR : public luatest::LuaPluginLibTest {
protected:
    // The recording plug-in, which answers success for every action, a projection of 2s and
    // 3s and a view of 4s and 5s; two eye cameras and an object in the window.
    void load_headset()
    {
        // The fatal assertions in this helper return only from the helper itself. Callers
        // therefore wrap it in ASSERT_NO_FATAL_FAILURE, or they would go on with a null fake or
        // with ids that are still 0.
        fake = load_fake<vyk::RecordingOpenVR>("plugin_slot_openvr",
                                               [this] { return core->get_plugin_openvr(); });
        ASSERT_NE(fake, nullptr);
        // Left and right get different values, and so do projection and view below, so swapped
        // eyes or swapped matrix kinds show up as a wrong number.
        fake->on_get_projection_matrices = [](vyk::mat4* l, vyk::mat4* r, float, float) {
            *l = filled(2);
            *r = filled(3);
            return true;
        };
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
        // The two cameras only have to exist and be distinct; the camera test overwrites their
        // matrices before each of its cases.
        ASSERT_EQ(QOZ_C_Camera_Create_Perspective(&left, 60, 1, 0.5f, 50), 1);
        ASSERT_EQ(QOZ_C_Camera_Create_Perspective(&right, 60, 1, 0.5f, 50), 1);
        ASSERT_EQ(qoz_object_create(&object), 1);
    }

    vyk::Camera* camera(int id)
    {
        return qoz::capi::node_as<vyk::Camera>(0, id, vyk::NODE_TYPE_CAMERA);
    }

    // The call with the ids of this test in place of "L", "R" and "O".
    std::string with_ids(std::string code) const
    {
        // Replaces each mark wherever it stands, which works because the calls hold no other
        // capital L, R or O. The inserted digits contain no mark, so the inner search ends. With
        // left 7 and right 8, "kq_vr.update_cameras(L, R)" becomes "kq_vr.update_cameras(7, 8)".
        for (auto [mark, id] : {std::pair{'L', left}, std::pair{'R', right}, std::pair{'O', object}})
            for (size_t at = code.find(mark); at != std::string::npos; at = code.find(mark))
                code.replace(at, 1, std::to_string(id));
        return code;
    }

    // Null until load_headset() has run; the fixture uses it through this raw pointer and does not
    // delete it.
    vyk::RecordingOpenVR* fake = nullptr;
    int left = 0;
    int right = 0;
    int object = 0;
};

}  // namespace

TEST_F(LuaLibVR, WithoutThePluginEveryRowPushesZerosAndNothingIsLogged)
{
    // Written from the library's "without the plug-in" answers: actions push 0, counts and
    // sizes 0, the button states 0 and 0; update_controllers_state pushes nothing.
    const std::vector<PushCase> cases = {
        {"kq_vr.apply_controller_transform()", {"#0"}},
        {"kq_vr.apply_controller_transform(0, 1, 2)", {"#0"}},
        {"kq_vr.get_controller_button_state()", {"#0", "#0"}},
        {"kq_vr.get_controller_button_state(1)", {"#0", "#0"}},
        {"kq_vr.get_num_controllers()", {"#0"}},
        {"kq_vr.get_recommended_render_target_size()", {"#0", "#0"}},
        {"kq_vr.is_initialized()", {"#0"}},
        {"kq_vr.submit()", {"#0"}},
        {"kq_vr.submit(1, 2)", {"#0"}},
        {"kq_vr.update_cameras()", {"#0"}},
        {"kq_vr.update_cameras(1, 2)", {"#0"}},
        {"kq_vr.update_cameras_v2()", {"#0"}},
        {"kq_vr.update_cameras_v2(1, 2, 3)", {"#0"}},
        {"kq_vr.update_controller_transform()", {"#0"}},
        {"kq_vr.update_controller_transform(1, 1, 0)", {"#0"}},
        {"kq_vr.update_controllers_state()", {}},
        {"kq_vr._stop_dump_()", {}},
        {"kq_vr.draw_controllers()", {"#0"}},
        {"kq_vr.draw_controllers(1)", {"#0"}},
        {"kq_vr.compose()", {"#0"}},
        {"kq_vr.compose(1, 2)", {"#0"}},
    };
    // The capture is emptied right before the calls, so lines logged while the fixture was set up
    // cannot fail the final expectation.
    LogCapture log;
    log.clear();
    // Most names appear both without arguments and with some, so missing arguments must lead to
    // the same zeros as given ones.
    expect_pushes(cases);
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

TEST_F(LuaLibVR, AliasesReachTheSameOperationWithTheSameArguments)
{
    // The transform pair needs the real object created here, because an id that names no object
    // ends the call before it reaches the plug-in.
    ASSERT_NO_FATAL_FAILURE(load_headset());
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"kq_vr.submit(3, 4)", "kq_vr.compose(3, 4)"},
        {"kq_vr.apply_controller_transform(1, O, 0)", "kq_vr.update_controller_transform(1, O, 0)"},
    };
    for (const auto& [first, second] : pairs) {
        // Clearing before each of the two calls leaves only that call in the record, so the texts
        // compared below belong to one name each.
        fake->clear_calls();
        EXPECT_EQ(pushes_of(with_ids(first)), Pushes{"#1"}) << first;
        const std::vector<std::string> first_calls = fake->call_texts();
        fake->clear_calls();
        EXPECT_EQ(pushes_of(with_ids(second)), Pushes{"#1"}) << second;
        EXPECT_EQ(fake->call_texts(), first_calls) << second;
        // Without this count, two names that both reached nothing would compare equal and pass.
        EXPECT_EQ(first_calls.size(), 1u) << first;
    }
}

TEST_F(LuaLibVR, CameraUpdatesSetBothEyesOnlyWhenBothCamerasExist)
{
    ASSERT_NO_FATAL_FAILURE(load_headset());
    // A case where `set` is false expects both cameras untouched, even when only one of the two
    // ids is unknown.
    struct Case {
        std::string code;
        bool set;
        std::string origin;  // what the view request was handed as its reference
    };
    // 4242 stands for an id that names nothing. As an eye it stops the whole update; as the third
    // argument of update_cameras_v2 it only turns the reference into null. In the last case Lua
    // adds 0.9 to the left id, and the fraction must be dropped: 7.9 still finds camera 7.
    const std::vector<Case> cases = {
        {"kq_vr.update_cameras(4242, R)", false, ""},
        {"kq_vr.update_cameras(L, 4242)", false, ""},
        {"kq_vr.update_cameras_v2(4242, R, O)", false, ""},
        {"kq_vr.update_cameras(L, R)", true, "null"},
        {"kq_vr.update_cameras_v2(L, R, 4242)", true, "null"},
        {"kq_vr.update_cameras_v2(L + 0.9, R, O)", true, "given"},
    };
    for (const Case& c : cases) {
        const std::string code = with_ids(c.code);
        fake->clear_calls();
        // Every case starts from 7, a value the fake never writes. A matrix left over from an
        // earlier successful case therefore cannot pass for a fresh one, and an untouched matrix
        // is recognisable.
        for (int id : {left, right}) {
            camera(id)->set_projection_matrix(filled(7));
            camera(id)->set_view_matrix(filled(7));
        }
        EXPECT_EQ(pushes_of(code), Pushes{c.set ? "#1" : "#0"}) << code;
        // The expected numbers come from load_headset(): 2 and 3 are the left and right
        // projections, 4 and 5 the left and right views.
        EXPECT_TRUE(same(camera(left)->get_projection_matrix(), filled(c.set ? 2 : 7))) << code;
        EXPECT_TRUE(same(camera(right)->get_projection_matrix(), filled(c.set ? 3 : 7))) << code;
        EXPECT_TRUE(same(camera(left)->get_view_matrix(), filled(c.set ? 4 : 7))) << code;
        EXPECT_TRUE(same(camera(right)->get_view_matrix(), filled(c.set ? 5 : 7))) << code;
        // A refused update must not even ask the plug-in for views, while a successful one asks
        // exactly once for both eyes.
        const std::vector<vyk::PluginCall> views = fake->calls_of("get_view_matrices");
        ASSERT_EQ(views.size(), c.set ? 1u : 0u) << code;
        if (c.set) {
            // The recorded text of a matrix that was handed over is not fixed, so anything other
            // than "null" is folded into "given" before comparing.
            EXPECT_EQ(views[0].args[0] == "null" ? "null" : "given", c.origin) << code;
        }
    }
}

TEST_F(LuaLibVR, ControllerRowsHandTheirIndexAsASizeAndPushWhatThePluginWrote)
{
    ASSERT_NO_FATAL_FAILURE(load_headset());
    fake->on_get_num_controllers = [] { return size_t(2); };
    // The first value depends on the index, which shows that the index arrived. For index 1 it is
    // 2. For -1 the index is the largest size_t, which narrows to the int -1 and gives 0. The
    // constant -4 shows that a negative state keeps its sign.
    fake->on_get_controller_button_state = [](size_t controller, int* first, int* second) {
        *first = static_cast<int>(controller) + 1;
        *second = -4;
        return true;
    };
    // The height is the largest 32-bit unsigned value; if it passed through a signed int on its
    // way to Lua, it would come out as -1.
    fake->on_get_recommended_render_target_size = [](unsigned* width, unsigned* height) {
        *width = 1512;
        *height = 4294967295u;
        return true;
    };
    struct Case {
        std::string code;
        Pushes pushed;
        std::vector<std::string> calls;  // names, then the first argument when it tells
    };
    // Index 1.9 is cut to 1, and -1 wraps to 18446744073709551615, the largest 64-bit size_t. The
    // transform call with 4242 as its last argument still reaches the plug-in and pushes 1,
    // whereas an unknown object in the middle stops it.
    const std::vector<Case> cases = {
        {"kq_vr.get_num_controllers()", {"#2"}, {"get_num_controllers"}},
        {"kq_vr.get_controller_button_state(1.9)", {"#2", "#-4"},
         {"get_controller_button_state", "1"}},
        {"kq_vr.get_controller_button_state(-1)", {"#0", "#-4"},
         {"get_controller_button_state", "18446744073709551615"}},
        {"kq_vr.get_recommended_render_target_size()", {"#1512", "#4294967295"},
         {"get_recommended_render_target_size"}},
        {"kq_vr.update_controllers_state()", {}, {"update_controllers_state"}},
        {"kq_vr.apply_controller_transform(-1, O, 4242)", {"#1"},
         {"update_controller_transform", "18446744073709551615"}},
        // An object that names nothing reaches no plug-in call.
        {"kq_vr.apply_controller_transform(0, 4242, O)", {"#0"}, {}},
        {"kq_vr.draw_controllers(O)", {"#1"}, {"draw_controllers"}},
        {"kq_vr.draw_controllers(4242)", {"#0"}, {}},
    };
    for (const Case& c : cases) {
        const std::string code = with_ids(c.code);
        fake->clear_calls();
        EXPECT_EQ(pushes_of(code), c.pushed) << code;
        const std::vector<vyk::PluginCall> calls = fake->calls();
        // An empty list means that the plug-in must not be reached at all; the `continue` also
        // keeps the checks below from indexing that empty list.
        if (c.calls.empty()) {
            EXPECT_TRUE(calls.empty()) << code;
            continue;
        }
        // Fatal on purpose, since the next lines read calls[0].
        ASSERT_EQ(calls.size(), 1u) << code;
        EXPECT_EQ(calls[0].name, c.calls[0]) << code;
        // Only the cases that list a second text check the argument, and at(0) throws if the
        // recorded call has none instead of reading past the end.
        if (c.calls.size() > 1) {
            EXPECT_EQ(calls[0].args.at(0), c.calls[1]) << code;
        }
    }
    // Whether the plug-in is initialised, as the plug-in itself tells.
    fake->initialize();
    // Both states are checked, so a row that pushed a constant would fail one of the two
    // expectations.
    EXPECT_EQ(pushes_of("kq_vr.is_initialized()"), Pushes{"#1"});
    fake->terminate();
    EXPECT_EQ(pushes_of("kq_vr.is_initialized()"), Pushes{"#0"});
}

}  // namespace lua_lib_vr_test
