// kq_gpumon without the GPU-monitor plug-in and over the recording one: the zeros and the
// vsync status's -1 of every row, the current window's rectangles, colours and font handed on,
// the simplified info's line step and the second graph style's font that the rows fix at 0, and
// the C answers the rows give back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/foundation/node_type.h"
#include "host/capi/capi_font.h"
#include "host/capi/capi_lookup.h"
#include "plugins/python27/py_lib_gpumon.h"
#include "tests/core/base/log_capture.h"
#include "tests/plugins/python27/py_plugin_core.h"
#include "tests/support/recording_gpu_monitor.h"

namespace py_lib_gpumon_test {

using py_outcome::outcome_of;

// Adds a font on the test window and the module as `g`. The plug-in slot stays empty until a test
// calls `load_gpumon_fake`, so the same rows can be run with and without a plug-in.
class PyLibGpumonTest : public py_outcome::PyPluginCoreTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(py_outcome::PyPluginCoreTest::SetUp());
        // The font comes before the script because its id is written into the script's text.
        ASSERT_EQ(QOZ_C_Utils_BitmapFontCreate(win->getid(), &font_id, nullptr, 0), 1);
        ASSERT_TRUE(python_test::run("import kq_gpumon as g\n"
                                     "font = " + std::to_string(font_id) + "\n"));
    }

    // Gives null when the load fails, so tests assert on the result first. The cast is unchecked
    // and relies on the slot holding the recording plug-in.
    vyk::RecordingGpuMonitor* load_gpumon_fake()
    {
        if (load("plugin_slot_gpumon") <= 0)
            return nullptr;
        return static_cast<vyk::RecordingGpuMonitor*>(kernel()->get_plugin_gpumon());
    }

    // The font node's address, to be compared with the pointer the plug-in was handed.
    const void* font() const { return qoz::capi::node(0, font_id, vyk::NODE_TYPE_FONT); }

    int font_id = 0;
};

TEST_F(PyLibGpumonTest, WithoutThePluginEveryRowGivesItsZerosAndLogsNothing)
{
    // Capturing starts before the first call, so a line logged by any row below is caught.
    LogCapture log;
    // The font is a real one, so the zeros come from the empty slot and not from a bad argument.
    // The vsync getter gives a pair: the answer, then the status.
    expect_outcomes({
        {"g.init(1)", "0"},
        {"g.cleanup()", "None"},
        {"g.get_num_gpus()", "0"},
        {"g.update_dynamic_data()", "None"},
        {"g.set_viewport(0, 0, 320, 200)", "None"},
        {"g.set_gpu_data_color(0, 1.0, 0.5, 0.0, 1.0)", "None"},
        {"g.draw_gpu_info_simplified(font, 10, 20)", "None"},
        {"g.draw_gpu_data_v1(0, 0, 320, 200)", "None"},
        {"g.draw_gpu_data_v2(0, 0, 320, 200)", "None"},
        {"g.set_bkg_quad_color(0.0, 0.0, 0.0, 0.5)", "None"},
        {"g.set_bkg_quad_vertex_color(3, 0.25, 0.5, 0.75, 1.0)", "None"},
        // The status is preset to -1 and nothing writes it.
        {"g.driver_settings_get_vsync_status()", "(0, -1)"},
        {"g.driver_settings_set_vsync_status(1)", "0"},
    });
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

TEST_F(PyLibGpumonTest, TheOverlayRowsHandTheCurrentWindowsValuesOnWithTheirFixedZeros)
{
    vyk::RecordingGpuMonitor* fake = load_gpumon_fake();
    ASSERT_NE(fake, nullptr);
    // With a null font the comparison in the loop would be null against null and pass for the
    // wrong reason.
    ASSERT_NE(font(), nullptr);
    // `operation` is the plug-in's name for the call, which can differ from the script's:
    // `set_bkg_quad_color` arrives as `draw_set_bkg_quad_color`. `numbers` holds integers and
    // floats alike as doubles, including those the row adds itself, such as the final 1 of
    // `draw_gpu_data_v1`.
    struct Case {
        const char* call;
        const char* operation;
        std::vector<double> numbers;
        bool with_font;
    };
    const Case cases[] = {
        {"g.set_viewport(1, 2, 320, 200)", "set_viewport", {1, 2, 320, 200}, false},
        // Every GPU's line at the same height: the line step is 0.
        {"g.draw_gpu_info_simplified(font, 10, 20)", "draw_gpu_info_simplified", {10, 20, 0},
         true},
        {"g.draw_gpu_data_v1(3, 4, 300, 150)", "draw_gpu_data_v1", {3, 4, 300, 150, 1}, false},
        // Font 0 names no font: the graphs come without their texts.
        {"g.draw_gpu_data_v2(5, 6, 310, 160)", "draw_gpu_data_v2", {5, 6, 310, 160}, false},
        {"g.set_gpu_data_color(1, 0.25, 0.5, 0.75, 1.0)", "set_gpu_data_color",
         {1, 0.25, 0.5, 0.75, 1}, false},
        {"g.set_bkg_quad_color(0.125, 0.25, 0.5, 0.75)", "draw_set_bkg_quad_color",
         {0.125, 0.25, 0.5, 0.75}, false},
        {"g.set_bkg_quad_vertex_color(3, 1.0, 0.5, 0.25, 0.0)", "draw_set_bkg_quad_vertex_color",
         {3, 1, 0.5, 0.25, 0}, false},
    };
    // The colour row writes to GPU 1, so the plug-in needs at least two.
    fake->gpus.resize(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Emptied for each row, so the count of one below belongs to this call alone.
        fake->calls.clear();
        EXPECT_EQ(outcome_of(c.call), "None");
        ASSERT_EQ(fake->count(c.operation), 1u);
        const vyk::GpuMonitorCall call = fake->calls_of(c.operation).front();
        EXPECT_EQ(call.numbers, c.numbers);
        EXPECT_EQ(call.font, c.with_font ? font() : nullptr);
    }
    // The colour also reached the GPU's own entry: y is the second of the four components, 0.5.
    EXPECT_EQ(fake->gpus[1].data_color.y, 0.5f);
}

TEST_F(PyLibGpumonTest, ALineStepOrFontFromTheScriptFailsToParseAndDrawsNothing)
{
    vyk::RecordingGpuMonitor* fake = load_gpumon_fake();
    ASSERT_NE(fake, nullptr);
    // Drops whatever loading recorded, so the empty list at the end speaks only for the refused
    // calls.
    fake->calls.clear();
    // Each call has exactly one argument too many.
    expect_outcomes({
        {"g.draw_gpu_info_simplified(font, 10, 20, 16)",
         "TypeError: function takes exactly 3 arguments (4 given)"},
        {"g.draw_gpu_data_v2(5, 6, 310, 160, font)",
         "TypeError: function takes exactly 4 arguments (5 given)"},
        {"g.set_gpu_data_color(0, 1, 0.5, 0, 1, 1)",
         "TypeError: function takes exactly 5 arguments (6 given)"},
        {"g.cleanup(0)", "TypeError: function takes exactly 0 arguments (1 given)"},
    });
    EXPECT_TRUE(fake->calls.empty());
}

TEST_F(PyLibGpumonTest, InitCountAndVsyncGiveTheCAnswers)
{
    vyk::RecordingGpuMonitor* fake = load_gpumon_fake();
    ASSERT_NE(fake, nullptr);
    // Three GPUs and status 1 differ from the 0 and -1 given without a plug-in, so the answers
    // must come from the plug-in.
    fake->gpus.resize(3);
    fake->vsync_status = 1;
    expect_outcomes({
        {"g.init(1)", "1"},
        {"g.get_num_gpus()", "3"},
        {"g.driver_settings_get_vsync_status()", "(1, 1)"},
        {"g.driver_settings_set_vsync_status(0)", "1"},
    });
    // The script got 1, the plug-in's answer, while the 0 it passed is what the plug-in received.
    EXPECT_EQ(fake->calls_of("driver_settings_set_vsync_status").back().numbers,
              std::vector<double>{0});
    EXPECT_EQ(fake->calls_of("graph2d_init").back().renderer, win->get_renderer());
    // A plug-in that reads no driver setting leaves the status at its -1.
    fake->answer = false;
    expect_outcomes({
        {"g.init(1)", "0"},
        {"g.driver_settings_get_vsync_status()", "(0, -1)"},
        {"g.driver_settings_set_vsync_status(1)", "0"},
    });
    fake->answer = true;
    // The earlier calls are dropped so that the counts below cover just the two that follow.
    fake->calls.clear();
    expect_outcomes({
        {"g.cleanup()", "None"},
        {"g.update_dynamic_data()", "None"},
    });
    // Both rows answer None with or without a plug-in, so only the recorded calls show that they
    // got through.
    EXPECT_EQ(fake->count("graph2d_cleanup"), 1u);
    EXPECT_EQ(fake->count("update_dynamic_data"), 1u);
}

}  // namespace py_lib_gpumon_test
