// The GPU-monitor library in a script state, with and without the recording GPU-monitor
// plug-in in the core's slot: what each row pushes, and what the overlay rows hand the
// plug-in (rectangles, colours, and the nodes their ids name in the current window).
#include "host/lua/lua_lib_gpumon.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <utility>
#include <vector>

#include "core/foundation/node_type.h"
#include "host/capi/capi_camera.h"
#include "host/capi/capi_font.h"
#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_lookup.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/lua/lua_plugin_lib_fixture.h"
#include "tests/support/recording_gpu_monitor.h"

namespace lua_lib_gpumon_test {

namespace {

using luatest::PushCase;

// Makes a font, a GPU program and a camera in the window so that overlay rows have real nodes to
// name. Tests either leave the plug-in slot empty or call `load_gpumon_fake` first. They then run
// rows through `pushes_of` and compare the pushed values with the calls the fake recorded.
class LuaLibGpumon : public luatest::LuaPluginLibTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LuaPluginLibTest::SetUp());
        ASSERT_EQ(QOZ_C_Utils_BitmapFontCreate(win->getid(), &font_id, nullptr, 0), 1);
        // No shader text is given, since the tests only compare which node arrives and draw
        // nothing with it.
        ASSERT_EQ(QOZ_C_GpuProgram_Create(0, &program_id, "overlay", nullptr, "", nullptr,
                                          nullptr, nullptr, nullptr), 1);
        ASSERT_EQ(QOZ_C_Camera_Create_Perspective(&camera_id, 60.0f, 1.0f, 0.1f, 100.0f), 1);
    }

    vyk::RecordingGpuMonitor* load_gpumon_fake()
    {
        // A load that fails gives null, and the callers stop on that with a fatal assertion before
        // they use the fake.
        if (load("plugin_slot_gpumon") <= 0)
            return nullptr;
        // The cast is not checked at run time. It holds only because the module loaded just above
        // puts the recording plug-in in this slot.
        return static_cast<vyk::RecordingGpuMonitor*>(kernel()->get_plugin_gpumon());
    }

    // `code` with the ids of the window's font, GPU program and camera put in for F, P and C.
    std::string with_ids(std::string code) const
    {
        const std::pair<char, int> ids[] = {{'F', font_id}, {'P', program_id}, {'C', camera_id}};
        // Each search starts again from the front and ends because the digits put in contain none
        // of the letters. With a font id of 3, "(F, 10)" becomes "(3, 10)". Any capital F, P or C
        // in a row's code is replaced, so row texts must not use those letters for anything else.
        for (const auto& [letter, id] : ids)
            for (size_t at = code.find(letter); at != std::string::npos; at = code.find(letter))
                code.replace(at, 1, std::to_string(id));
        return code;
    }

    int font_id = 0;
    int program_id = 0;
    int camera_id = 0;
};

// Without the plug-in, as the library's description of that case gives it.
const std::vector<PushCase> WITHOUT_THE_PLUGIN = {
    {"kq_gpumon.init()", {"#0"}},
    {"kq_gpumon.init(1)", {"#0"}},
    {"kq_gpumon.init(2)", {"#0"}},
    {"kq_gpumon.cleanup()", {}},
    {"kq_gpumon.get_num_gpus()", {"#0"}},
    {"kq_gpumon.update_dynamic_data()", {}},
    {"kq_gpumon.set_viewport()", {}},
    {"kq_gpumon.set_viewport(0, 0, 320, 200)", {}},
    {"kq_gpumon.draw_gpu_info_simplified()", {}},
    {"kq_gpumon.draw_gpu_info_simplified(F, 10, 20, 16)", {}},
    {"kq_gpumon.draw_gpu_data_v1()", {}},
    {"kq_gpumon.draw_gpu_data_v1(0, 0, 320, 200)", {}},
    {"kq_gpumon.draw_gpu_data_v2()", {}},
    {"kq_gpumon.draw_gpu_data_v2(0, 0, 320, 200, F)", {}},
    {"kq_gpumon.draw_gpu_data_v3()", {}},
    {"kq_gpumon.draw_gpu_data_v3(0, 0, 320, 200, F, P, C, 1.5, 10, 20, 16)", {}},
    {"kq_gpumon.draw_gpu_data_v4()", {}},
    {"kq_gpumon.draw_gpu_data_v4(0, 0, 320, 200, F, P, C, 1.5, 10, 20, 16)", {}},
    {"kq_gpumon.set_gpu_data_color()", {}},
    {"kq_gpumon.set_gpu_data_color(0, 1, 0.5, 0, 1)", {}},
    {"kq_gpumon.set_bkg_quad_color()", {}},
    {"kq_gpumon.set_bkg_quad_color(0, 0, 0, 0.5)", {}},
    {"kq_gpumon.set_bkg_quad_vertex_color()", {}},
    {"kq_gpumon.set_bkg_quad_vertex_color(3, 0.25, 0.5, 0.75, 1)", {}},
    {"kq_gpumon.driver_settings_get_vsync_status()", {"#0", "#-1"}},
    {"kq_gpumon.driver_settings_set_vsync_status()", {"#0"}},
    {"kq_gpumon.driver_settings_set_vsync_status(1)", {"#0"}},
};

}  // namespace

TEST_F(LuaLibGpumon, WithoutThePluginRowsPushTheirStartingValuesAndLogNothing)
{
    // The shared table is built before any window exists, so it can only hold letters. The ids are
    // put in here, once SetUp has made the nodes.
    std::vector<PushCase> cases;
    for (const PushCase& c : WITHOUT_THE_PLUGIN)
        cases.push_back({with_ids(c.code), c.pushed});
    LogCapture log;
    // Among the expected pushes a leading # marks a number and other entries are plain text. An
    // empty list means the row pushes nothing, which is not the same as pushing 0 or nil.
    expect_pushes(cases);
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

TEST_F(LuaLibGpumon, TheOverlayRowsHandTheirRectanglesAndTheNodesTheirIdsNameOn)
{
    vyk::RecordingGpuMonitor* fake = load_gpumon_fake();
    ASSERT_NE(fake, nullptr);
    // These are the addresses the plug-in should receive. They are asserted to be non-null because
    // a null one would make a lost node look like a correct match in the cases below.
    const void* font = qoz::capi::node(0, font_id, vyk::NODE_TYPE_FONT);
    const void* program = qoz::capi::node(0, program_id, vyk::NODE_TYPE_GPU_PROGRAM);
    const void* camera = qoz::capi::node(0, camera_id, vyk::NODE_TYPE_CAMERA);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(program, nullptr);
    ASSERT_NE(camera, nullptr);

    // `numbers` lists the numeric arguments in the order the plug-in gets them, with the node ids
    // left out because those arrive as pointers. `operation` is the plug-in's name for the call,
    // which may differ from the row's: `set_bkg_quad_color` arrives as `draw_set_bkg_quad_color`.
    struct Case {
        std::string code;
        const char* operation;
        std::vector<double> numbers;
        const void* font;
        const void* program;
        const void* camera;
    };
    const Case cases[] = {
        {"set_viewport(1, 2, 320, 200)", "set_viewport", {1, 2, 320, 200}, nullptr, nullptr,
         nullptr},
        {"draw_gpu_info_simplified(F, 10, 20, 16)", "draw_gpu_info_simplified", {10, 20, 16},
         font, nullptr, nullptr},
        // The first drawing always asks for the bars.
        {"draw_gpu_data_v1(3, 4, 300, 150)", "draw_gpu_data_v1", {3, 4, 300, 150, 1}, nullptr,
         nullptr, nullptr},
        {"draw_gpu_data_v2(5, 6, 310, 160, F)", "draw_gpu_data_v2", {5, 6, 310, 160}, font,
         nullptr, nullptr},
        {"draw_gpu_data_v3(7, 8, 320, 170, F, P, C, 1.5, 11, 12, 18)", "draw_gpu_data_v3",
         {7, 8, 320, 170, 1.5, 11, 12, 18}, font, program, camera},
        // Ids that name nothing of their kind reach the plug-in as absent.
        {"draw_gpu_data_v3(7, 8, 320, 170, C, F, P, 0.5, 11, 12, 18)", "draw_gpu_data_v3",
         {7, 8, 320, 170, 0.5, 11, 12, 18}, nullptr, nullptr, nullptr},
        // Numbers read as the conventions say: truncated, strings converted, nil as 0.
        {"draw_gpu_data_v1(-2.9, '40', nil, 99.99)", "draw_gpu_data_v1", {-2, 40, 0, 99, 1},
         nullptr, nullptr, nullptr},
        {"set_gpu_data_color(1, 0.25, 0.5, 0.75, 1)", "set_gpu_data_color",
         {1, 0.25, 0.5, 0.75, 1}, nullptr, nullptr, nullptr},
        {"set_bkg_quad_color(0.125, 0.25, 0.5, 0.75)", "draw_set_bkg_quad_color",
         {0.125, 0.25, 0.5, 0.75}, nullptr, nullptr, nullptr},
        {"set_bkg_quad_vertex_color(3, 1, 0.5, 0.25, 0)", "draw_set_bkg_quad_vertex_color",
         {3, 1, 0.5, 0.25, 0}, nullptr, nullptr, nullptr},
    };
    // The colour row addresses GPU 1, so at least two records must exist before the loop. The
    // check after the loop reads the same record.
    fake->gpus.resize(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Some operations occur in more than one row, so old calls must go before the count of
        // exactly one means anything.
        fake->calls.clear();
        EXPECT_EQ(pushes_of(with_ids("kq_gpumon." + c.code)), luatest::Pushes{});
        ASSERT_EQ(fake->count(c.operation), 1u);
        // Copied out, so that it does not depend on how long the list returned by `calls_of`
        // lives.
        const vyk::GpuMonitorCall call = fake->calls_of(c.operation).front();
        EXPECT_EQ(call.numbers, c.numbers);
        EXPECT_EQ(call.font, c.font);
        EXPECT_EQ(call.program, c.program);
        EXPECT_EQ(call.camera, c.camera);
    }
    // The colour lands in the GPU's record.
    EXPECT_EQ(fake->gpus[1].data_color.y, 0.5f);
}

TEST_F(LuaLibGpumon, TheFourthDrawingGoesThroughTheTextPlugin)
{
    vyk::RecordingGpuMonitor* fake = load_gpumon_fake();
    ASSERT_NE(fake, nullptr);
    // No text plug-in: nothing is drawn.
    EXPECT_EQ(pushes_of(with_ids("kq_gpumon.draw_gpu_data_v4(1, 2, 3, 4, F, P, C, 2, 5, 6, 7)")),
              luatest::Pushes{});
    // The GPU-monitor plug-in is loaded and the ids are valid, so the only thing that can hold the
    // call back is the empty text slot.
    EXPECT_EQ(fake->count("draw_gpu_data_v4"), 0u);

    // Fills the second slot in the same script state. The same line of script is then run again,
    // which leaves the text plug-in as the only difference between the two results.
    ASSERT_GT(load("plugin_slot_freetypegl_recording"), 0);
    EXPECT_EQ(pushes_of(with_ids("kq_gpumon.draw_gpu_data_v4(1, 2, 3, 4, F, P, C, 2, 5, 6, 7)")),
              luatest::Pushes{});
    ASSERT_EQ(fake->count("draw_gpu_data_v4"), 1u);
    const vyk::GpuMonitorCall call = fake->calls_of("draw_gpu_data_v4").front();
    // The rectangle comes first, then the scale-like 2 and the last three arguments. F, P and C
    // are missing from the list because they are checked as nodes below.
    EXPECT_EQ(call.numbers, (std::vector<double>{1, 2, 3, 4, 2, 5, 6, 7}));
    EXPECT_NE(call.text_plugin, nullptr);
    EXPECT_EQ(call.font, qoz::capi::node(0, font_id, vyk::NODE_TYPE_FONT));
    EXPECT_EQ(call.program, qoz::capi::node(0, program_id, vyk::NODE_TYPE_GPU_PROGRAM));
    EXPECT_EQ(call.camera, qoz::capi::node(0, camera_id, vyk::NODE_TYPE_CAMERA));
}

TEST_F(LuaLibGpumon, TheSimplifiedInfoDrawsNothingWithoutItsFont)
{
    vyk::RecordingGpuMonitor* fake = load_gpumon_fake();
    ASSERT_NE(fake, nullptr);
    // Three ways to have no font: an id that names no font, the id of a camera, and no argument at
    // all. Unlike `draw_gpu_data_v3`, which still calls the plug-in with a null font, this row
    // must not call it.
    const std::string codes[] = {"kq_gpumon.draw_gpu_info_simplified(987654, 1, 2, 3)",
                                 with_ids("kq_gpumon.draw_gpu_info_simplified(C, 1, 2, 3)"),
                                 "kq_gpumon.draw_gpu_info_simplified()"};
    for (const std::string& code : codes) {
        EXPECT_EQ(pushes_of(code), luatest::Pushes{}) << code;
        EXPECT_EQ(fake->count("draw_gpu_info_simplified"), 0u) << code;
    }
}

TEST_F(LuaLibGpumon, InitConnectsOnlyModesOneAndTwoAndPushesTheGraphsAnswer)
{
    vyk::RecordingGpuMonitor* fake = load_gpumon_fake();
    ASSERT_NE(fake, nullptr);
    // `signature` holds the numbers of the first recorded call, which is `rt_init` in the cases
    // that give one. It stays empty where only the graph is set up, and the comparison is then
    // skipped.
    struct Case {
        const char* code;
        std::vector<std::string> operations;
        std::vector<double> signature;
    };
    // The mode is cut to an integer, so 2.7 selects the same source as 2. Mode 0 and a missing
    // mode skip `rt_init` altogether, while 3 makes the call with 0.
    const Case cases[] = {
        {"kq_gpumon.init()", {"graph2d_init"}, {}},
        {"kq_gpumon.init(0)", {"graph2d_init"}, {}},
        {"kq_gpumon.init(1)", {"rt_init", "graph2d_init"}, {0x4D41484D}},
        {"kq_gpumon.init(2.7)", {"rt_init", "graph2d_init"}, {0x4550484D}},
        // Any other mode selects no source, yet the graph is still set up.
        {"kq_gpumon.init(3)", {"rt_init", "graph2d_init"}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        fake->calls.clear();
        EXPECT_EQ(pushes_of(c.code), luatest::Pushes{"#1"});
        std::vector<std::string> operations;
        for (const vyk::GpuMonitorCall& call : fake->calls)
            operations.push_back(call.operation);
        // Compares the whole list, so the order counts as well: the source is set up before the
        // graph.
        EXPECT_EQ(operations, c.operations);
        if (!c.signature.empty() && !fake->calls.empty()) {
            EXPECT_EQ(fake->calls.front().numbers, c.signature);
        }
        // The last call is the graph's, and it must get the renderer of the fixture's window.
        EXPECT_EQ(fake->calls.back().renderer, win->get_renderer());
    }
    // The same mode pushed 1 above, so the 0 follows the plug-in's answer. The answer is put back
    // because the fake keeps it for later calls.
    fake->answer = false;
    EXPECT_EQ(pushes_of("kq_gpumon.init(1)"), luatest::Pushes{"#0"});
    fake->answer = true;

    fake->calls.clear();
    expect_pushes({
        {"kq_gpumon.cleanup()", {}},
        {"kq_gpumon.update_dynamic_data()", {}},
    });
    EXPECT_EQ(fake->count("graph2d_cleanup"), 1u);
    EXPECT_EQ(fake->count("update_dynamic_data"), 1u);

    // The row reports the size of this list, which a test may change at any time.
    fake->gpus.resize(3);
    EXPECT_EQ(pushes_of("kq_gpumon.get_num_gpus()"), luatest::Pushes{"#3"});
}

TEST_F(LuaLibGpumon, VsyncStatusIsNoneWhenThePluginHasNoDriverControl)
{
    vyk::RecordingGpuMonitor* fake = load_gpumon_fake();
    ASSERT_NE(fake, nullptr);
    // As the plug-in answers on this platform: it reads and sets no driver setting.
    fake->answer = false;
    // This 1 must not show while the answer is false: the row still pushes 0 and -1, the same pair
    // as with no plug-in loaded.
    fake->vsync_status = 1;
    expect_pushes({
        {"kq_gpumon.driver_settings_get_vsync_status()", {"#0", "#-1"}},
        {"kq_gpumon.driver_settings_set_vsync_status(1)", {"#0"}},
    });
    // The rows add nothing of their own: a status the plug-in reads comes through after its
    // answer, and the status set is handed on.
    fake->answer = true;
    // The set row is given 0 but pushes 1, because it returns the plug-in's answer and not the
    // status it was asked to set.
    expect_pushes({
        {"kq_gpumon.driver_settings_get_vsync_status()", {"#1", "#1"}},
        {"kq_gpumon.driver_settings_set_vsync_status(0)", {"#1"}},
    });
    // The latest call is taken, since an earlier call in this test passed 1.
    EXPECT_EQ(fake->calls_of("driver_settings_set_vsync_status").back().numbers,
              std::vector<double>{0});
}

}  // namespace lua_lib_gpumon_test
