// The VR module with and without the recording OpenVR plug-in in the core's slot: what each
// method gives back, that the second names are the same functions as the first, and how
// cameras, objects, render targets and controller indices reach the plug-in.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/capi/capi_camera.h"
#include "host/capi/capi_object.h"
#include "plugins/python27/py_lib_vr.h"
#include "tests/core/base/log_capture.h"
#include "tests/plugins/python27/py_call_outcome.h"
#include "tests/plugins/python27/py_plugin_core.h"
#include "tests/support/recording_outside_plugins.h"

namespace py_lib_vr_test {

using py_outcome::outcome_of;

class PyLibVRTest : public py_outcome::PyPluginCoreTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyPluginCoreTest::SetUp());
        ASSERT_TRUE(python_test::run("import kq_vr"));
    }

    // The recording plug-in, which answers success for every action; two eye cameras and an
    // object in the window, known to Python as L, R and O.
    void load_headset()
    {
        fake = load_fake<vyk::RecordingOpenVR>("plugin_slot_openvr",
                                               [this] { return core->get_plugin_openvr(); });
        ASSERT_NE(fake, nullptr);
        fake->on_get_projection_matrices = [](vyk::mat4*, vyk::mat4*, float, float) {
            return true;
        };
        fake->on_get_view_matrices = [](const vyk::mat4*, vyk::mat4*, vyk::mat4*) {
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
        int left = 0;
        int right = 0;
        int object = 0;
        ASSERT_EQ(QOZ_C_Camera_Create_Perspective(&left, 60, 1, 0.5f, 50), 1);
        ASSERT_EQ(QOZ_C_Camera_Create_Perspective(&right, 60, 1, 0.5f, 50), 1);
        ASSERT_EQ(qoz_object_create(&object), 1);
        ASSERT_TRUE(python_test::run("L, R, O = " + std::to_string(left) + ", " +
                                     std::to_string(right) + ", " + std::to_string(object)));
    }

    // The plug-in calls that `call` made, by name.
    std::vector<std::string> names_of_calls(const std::string& call)
    {
        fake->clear_calls();
        last_outcome = outcome_of("kq_vr." + call);
        std::vector<std::string> names;
        for (const vyk::PluginCall& made : fake->calls())
            names.push_back(made.name);
        return names;
    }

    vyk::RecordingOpenVR* fake = nullptr;
    std::string last_outcome;
};

using Names = std::vector<std::string>;

TEST_F(PyLibVRTest, WithoutThePluginEveryMethodGivesZerosAndNothingIsLogged)
{
    // Written from the module's absent answers: 1-or-0 results 0, sizes, counts and button
    // states 0, update_controllers_state None.
    const struct {
        const char* call;
        const char* outcome;
    } cases[] = {
        {"is_initialized()", "0"},
        {"get_recommended_render_target_size()", "(0, 0)"},
        {"compose(1, 2)", "0"},
        {"submit(1, 2)", "0"},
        {"get_controller_button_state(1)", "(0, 0)"},
        {"update_controllers_state()", "None"},
        {"get_num_controllers()", "0"},
        {"draw_controllers(1)", "0"},
        {"update_controller_transform(0, 1, 2)", "0"},
        {"apply_controller_transform(0, 1, 2)", "0"},
        {"update_cameras(1, 2)", "0"},
        {"update_cameras_v2(1, 2, 3)", "0"},
    };
    LogCapture log;
    log.clear();
    for (const auto& c : cases)
        EXPECT_EQ(outcome_of(std::string("kq_vr.") + c.call), c.outcome) << c.call;
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

TEST_F(PyLibVRTest, SecondNamesAreTheFirstNamesFunctions)
{
    auto function_of = [](const char* name) -> PyCFunction {
        for (const PyMethodDef* row = qoz::PyLibQozOpenVR::ROWS; row->ml_name; ++row)
            if (std::string(row->ml_name) == name)
                return row->ml_meth;
        return nullptr;
    };
    ASSERT_NE(function_of("compose"), nullptr);
    EXPECT_EQ(function_of("submit"), function_of("compose"));
    ASSERT_NE(function_of("update_controller_transform"), nullptr);
    EXPECT_EQ(function_of("apply_controller_transform"), function_of("update_controller_transform"));

    ASSERT_NO_FATAL_FAILURE(load_headset());
    for (const auto& [second, first] :
         {std::pair{"submit(3, 4)", "compose(3, 4)"},
          std::pair{"apply_controller_transform(1, O, 0)", "update_controller_transform(1, O, 0)"}}) {
        fake->clear_calls();
        EXPECT_EQ(outcome_of(std::string("kq_vr.") + second), "1") << second;
        const std::vector<std::string> second_calls = fake->call_texts();
        fake->clear_calls();
        EXPECT_EQ(outcome_of(std::string("kq_vr.") + first), "1") << first;
        EXPECT_EQ(fake->call_texts(), second_calls) << first;
        EXPECT_EQ(second_calls.size(), 1u) << second;
    }
}

TEST_F(PyLibVRTest, RowsReachTheirOperationAndGiveBackWhatThePluginWrote)
{
    ASSERT_NO_FATAL_FAILURE(load_headset());
    fake->on_get_num_controllers = [] { return size_t(2); };
    fake->on_get_controller_button_state = [](size_t controller, int* first, int* second) {
        *first = static_cast<int>(controller) + 1;
        *second = -4;
        return true;
    };
    fake->on_get_recommended_render_target_size = [](unsigned* width, unsigned* height) {
        *width = 1512;
        *height = 4294967295u;
        return true;
    };
    const struct {
        const char* call;
        const char* outcome;
        Names calls;
    } cases[] = {
        {"get_num_controllers()", "2", {"get_num_controllers"}},
        {"get_controller_button_state(1)", "(2, -4)", {"get_controller_button_state"}},
        {"get_recommended_render_target_size()", "(1512, 4294967295)",
         {"get_recommended_render_target_size"}},
        {"update_controllers_state()", "None", {"update_controllers_state"}},
        {"draw_controllers(O)", "1", {"draw_controllers"}},
        // An object that names nothing reaches no plug-in call.
        {"draw_controllers(4242)", "0", {}},
        {"update_controller_transform(0, 4242, O)", "0", {}},
        {"compose(0, 0)", "1", {"compose"}},
        {"update_cameras(L, R)", "1", {"get_projection_matrices", "get_view_matrices"}},
        {"update_cameras(L, 4242)", "0", {}},
        {"update_cameras_v2(L, R, O)", "1", {"get_projection_matrices", "get_view_matrices"}},
        {"update_cameras_v2(4242, R, O)", "0", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names_of_calls(c.call), c.calls) << c.call;
        EXPECT_EQ(last_outcome, c.outcome) << c.call;
    }
    // Controller indices are "I": taken modulo 2^32 and widened without sign.
    fake->clear_calls();
    EXPECT_EQ(outcome_of("kq_vr.get_controller_button_state(-1)"), "(0, -4)");
    EXPECT_EQ(outcome_of("kq_vr.apply_controller_transform(2**32 + 3, O, 0)"), "1");
    const std::vector<vyk::PluginCall> calls = fake->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args.at(0), "4294967295");
    EXPECT_EQ(calls[1].args.at(0), "3");

    // Whether the plug-in is initialised, as the plug-in itself tells.
    fake->initialize();
    EXPECT_EQ(outcome_of("kq_vr.is_initialized()"), "1");
    fake->terminate();
    EXPECT_EQ(outcome_of("kq_vr.is_initialized()"), "0");
}

TEST_F(PyLibVRTest, BadArgumentsRaiseAndReachNothing)
{
    ASSERT_NO_FATAL_FAILURE(load_headset());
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
        const std::string outcome = outcome_of(std::string("kq_vr.") + c.call);
        EXPECT_EQ(outcome.substr(0, outcome.find(':')), c.exception) << c.call << ": " << outcome;
    }
    EXPECT_EQ(fake->call_texts(), std::vector<std::string>{});
}

}  // namespace py_lib_vr_test
