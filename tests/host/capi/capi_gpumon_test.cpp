// The GPU-monitor overlay functions against the recording GPU-monitor plug-in, loaded as the
// host loads the real one: what each hands the plug-in (signatures, the window's renderer and
// render window, the nodes its ids name) and what it answers, and that nothing happens without
// the plug-in or the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/foundation/node_type.h"
#include "core/plugin_api/freetype_gl_plugin_interface.h"
#include "host/capi/capi_camera.h"
#include "host/capi/capi_font.h"
#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_gpumon.h"
#include "host/capi/capi_lookup.h"
#include "host/plugin_api/gpu_monitor.h"
#include "host/scene/window_3d.h"
#include "tests/host/capi/capi_plugin_fixture.h"
#include "tests/support/recording_gpu_monitor.h"

namespace capi_gpumon_test {

namespace {

// The canary for both out-values. It differs from the GPU count of 2 and the vsync status of 1
// that the fake is set to report.
constexpr int UNTOUCHED = 77;

// Two slots are enough, because in the table only get_num_gpus and the vsync query have an
// out-value.
struct Outputs {
    size_t count = UNTOUCHED;
    int status = UNTOUCHED;
    bool untouched() const { return count == size_t(UNTOUCHED) && status == UNTOUCHED; }
};

// The window and font ids are parameters and not fixed in the entry, so the same table serves the
// tests with an existing window and with a missing one.
struct Call {
    const char* name;
    std::function<int(Outputs&, int window_id, int font_id)> run;
};

// Every function, on a window and font that exist.
const std::vector<Call> EVERY_FUNCTION = {
    {"init", [](Outputs&, int w, int) { return qoz_gpu_monitor_init(w, 1); }},
    {"cleanup", [](Outputs&, int w, int) { return qoz_gpu_monitor_cleanup(w); }},
    {"get_num_gpus", [](Outputs& o, int, int) { return qoz_gpu_monitor_get_num_gpus(&o.count); }},
    {"update_dynamic_data", [](Outputs&, int, int) { return qoz_gpu_monitor_update_dynamic_data(); }},
    {"set_viewport", [](Outputs&, int w, int) { return qoz_gpu_monitor_set_viewport(w, 0, 0, 8, 8); }},
    {"draw_gpu_info_simplified",
     [](Outputs&, int w, int f) { return qoz_gpu_monitor_draw_gpu_info_simplified(w, f, 1, 2, 3); }},
    {"draw_gpu_data_v1",
     [](Outputs&, int w, int) { return qoz_gpu_monitor_draw_gpu_data_v1(w, 0, 0, 8, 8); }},
    {"draw_gpu_data_v2",
     [](Outputs&, int w, int f) { return qoz_gpu_monitor_draw_gpu_data_v2(w, 0, 0, 8, 8, f); }},
    {"draw_gpu_data_v3",
     [](Outputs&, int w, int f) {
         // Program and camera ids are 0 here. The table is used where the function must stop
         // early, so the nodes behind them play no part.
         return qoz_gpu_monitor_draw_gpu_data_v3(w, 0, 0, 8, 8, f, 0, 0, 1.0f, 0, 0, 10);
     }},
    {"draw_gpu_data_v4",
     [](Outputs&, int w, int f) {
         // Takes the same arguments as the third drawing, but also needs the text plug-in to be
         // loaded.
         return qoz_gpu_monitor_draw_gpu_data_v4(w, 0, 0, 8, 8, f, 0, 0, 1.0f, 0, 0, 10);
     }},
    {"set_gpu_data_color",
     [](Outputs&, int w, int) { return qoz_gpu_monitor_set_gpu_data_color(w, 0, 1, 0, 0, 1); }},
    {"set_bkg_quad_color",
     [](Outputs&, int w, int) { return qoz_gpu_monitor_set_bkg_quad_color(w, 1, 0, 0, 1); }},
    {"set_bkg_quad_vertex_color",
     [](Outputs&, int w, int) { return qoz_gpu_monitor_set_bkg_quad_vertex_color(w, 0, 1, 0, 0, 1); }},
    {"driver_settings_get_vsync_status",
     [](Outputs& o, int w, int) { return qoz_gpu_monitor_driver_settings_get_vsync_status(w, &o.status); }},
    {"driver_settings_set_vsync_status",
     [](Outputs&, int w, int) { return qoz_gpu_monitor_driver_settings_set_vsync_status(w, 1); }},
};

// Adds a bitmap font to the plug-in fixture, since some drawings look one up by id. The
// GPU-monitor plug-in itself is loaded by each test that wants it.
class CapiGpuMonitor : public capitest::PluginCore {
protected:
    void SetUp() override
    {
        // A fatal failure inside the base's SetUp leaves only that function. The wrapper stops
        // here as well, before the window is used.
        ASSERT_NO_FATAL_FAILURE(PluginCore::SetUp());
        ASSERT_EQ(QOZ_C_Utils_BitmapFontCreate(win->getid(), &font_id, nullptr, 0), 1);
    }

    // Returns null if the load fails, so each test asserts on it first. No GPU records are added;
    // tests that need them resize the list themselves.
    vyk::RecordingGpuMonitor* load_fake()
    {
        if (load("plugin_slot_gpumon") <= 0)
            return nullptr;
        // The unchecked cast relies on this slot holding the recording plug-in.
        return static_cast<vyk::RecordingGpuMonitor*>(kernel()->get_plugin_gpumon());
    }

    int font_id = 0;
};

}  // namespace

TEST_F(CapiGpuMonitor, WithoutThePluginEveryFunctionAnswersZeroAndWritesNothing)
{
    // The window and the font both exist, so the missing plug-in is what makes each call answer 0.
    for (const Call& call : EVERY_FUNCTION) {
        Outputs outputs;
        EXPECT_EQ(call.run(outputs, win->getid(), font_id), 0) << call.name;
        EXPECT_TRUE(outputs.untouched()) << call.name;
    }
}

TEST_F(CapiGpuMonitor, TheLoadedPluginIsTheOneTheKernelHandsOutAndAnUnloadedOneIsGone)
{
    EXPECT_EQ(kernel()->get_plugin_gpumon(), nullptr);
    const int id = load("plugin_slot_gpumon");
    ASSERT_GT(id, 0);
    // The same object must be reachable in three ways: from the kernel, from the core's plug-in
    // slot and from the helper the overlay functions share.
    vyk::GpuMonitor* handed = kernel()->get_plugin_gpumon();
    ASSERT_NE(handed, nullptr);
    // The core's pointer is compared as the base type vyk::Plugin, so the kernel's pointer is
    // converted to it first.
    EXPECT_EQ(static_cast<vyk::Plugin*>(handed), core->get_plugin_gpumonitor());
    EXPECT_EQ(qoz::capi::gpu_monitor_plugin(), handed);

    // From here on the pointer in handed is stale and must not be used. The checks below ask for
    // the plug-in again and expect null from both lookups.
    EXPECT_GE(kernel()->unload_plugin(id), 0);
    EXPECT_EQ(kernel()->get_plugin_gpumon(), nullptr);
    EXPECT_EQ(qoz::capi::gpu_monitor_plugin(), nullptr);
    EXPECT_EQ(qoz_gpu_monitor_update_dynamic_data(), 0);
}

TEST_F(CapiGpuMonitor, InitHandsTheReaderTheSignatureOfItsModeThenBuildsTheOverlay)
{
    vyk::RecordingGpuMonitor* fake = load_fake();
    ASSERT_NE(fake, nullptr);
    struct Case {
        int mode;
        std::vector<std::string> operations;
        double signature;
    };
    // Modes -1 and 0 build the overlay without starting the reader. Modes 1 and 2 each pass a
    // signature of their own, and mode 3 starts the reader with signature 0.
    const Case cases[] = {
        {-1, {"graph2d_init"}, 0},
        {0, {"graph2d_init"}, 0},
        {1, {"rt_init", "graph2d_init"}, 0x4D41484D},
        {2, {"rt_init", "graph2d_init"}, 0x4550484D},
        {3, {"rt_init", "graph2d_init"}, 0},
    };
    for (const Case& c : cases) {
        fake->calls.clear();
        EXPECT_EQ(qoz_gpu_monitor_init(win->getid(), c.mode), 1) << c.mode;
        std::vector<std::string> operations;
        // The whole sequence is collected so that the order counts: the reader has to be started
        // before the overlay is built.
        for (const vyk::GpuMonitorCall& call : fake->calls)
            operations.push_back(call.operation);
        EXPECT_EQ(operations, c.operations) << c.mode;
        // Two operations mean that the reader was started, and only then does the first call carry
        // a signature to compare.
        if (c.operations.size() == 2) {
            EXPECT_EQ(fake->calls.front().numbers, std::vector<double>{c.signature}) << c.mode;
        }
        // The overlay's call is the last one in every mode, and it is the one that receives the
        // renderer.
        EXPECT_EQ(fake->calls.back().renderer, win->get_renderer()) << c.mode;
    }

    // The overlay's answer decides, not the reader's.
    fake->answer = false;
    EXPECT_EQ(qoz_gpu_monitor_init(0, 1), 0);
}

TEST_F(CapiGpuMonitor, CleanupDisconnectsTheReaderThenReleasesTheOverlay)
{
    vyk::RecordingGpuMonitor* fake = load_fake();
    ASSERT_NE(fake, nullptr);
    // Window id 0 stands for the fixture's window, as the renderer check below shows. Many of the
    // tests use it this way.
    EXPECT_EQ(qoz_gpu_monitor_cleanup(0), 1);
    // Fatal, because the next lines index both calls.
    ASSERT_EQ(fake->calls.size(), 2u);
    EXPECT_EQ(fake->calls[0].operation, "rt_disconnect");
    EXPECT_EQ(fake->calls[1].operation, "graph2d_cleanup");
    EXPECT_EQ(fake->calls[1].renderer, win->get_renderer());
    fake->answer = false;
    EXPECT_EQ(qoz_gpu_monitor_cleanup(0), 0);
}

TEST_F(CapiGpuMonitor, AMissingWindowGivesZeroWithoutAskingThePlugin)
{
    vyk::RecordingGpuMonitor* fake = load_fake();
    ASSERT_NE(fake, nullptr);
    // Far enough from the fixture's window id that no window of this test has it.
    const int missing = win->getid() + 1000;
    // These four work without an existing window: the first two take no window id at all, and the
    // vsync pair accepts any id. They are skipped below, since they would reach the plug-in.
    const char* window_free[] = {"get_num_gpus", "update_dynamic_data",
                                 "driver_settings_get_vsync_status",
                                 "driver_settings_set_vsync_status"};
    for (const Call& call : EVERY_FUNCTION) {
        // True when the search runs to the end of the list without finding the name.
        const bool uses_window =
            std::find_if(std::begin(window_free), std::end(window_free), [&](const char* name) {
                // Converting to std::string compares the characters; comparing the two pointers
                // would depend on how literals are stored.
                return std::string(name) == call.name;
            }) == std::end(window_free);
        if (!uses_window)
            continue;
        fake->calls.clear();
        Outputs outputs;
        EXPECT_EQ(call.run(outputs, missing, font_id), 0) << call.name;
        // The window has to be looked up before the plug-in is touched, so no call may be
        // recorded, not even a first step such as rt_init or rt_disconnect.
        EXPECT_TRUE(fake->calls.empty()) << call.name;
    }
}

TEST_F(CapiGpuMonitor, PlainCallsReachThePluginAndAnswerOneOrThePluginsAnswer)
{
    vyk::RecordingGpuMonitor* fake = load_fake();
    ASSERT_NE(fake, nullptr);
    // Only the number of records matters here, as get_num_gpus must report 2.
    fake->gpus.resize(2);
    fake->vsync_status = 1;
    // The plug-in refuses everything: the functions that answer 1 whatever it did still do.
    fake->answer = false;

    size_t count = UNTOUCHED;
    EXPECT_EQ(qoz_gpu_monitor_get_num_gpus(&count), 1);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(qoz_gpu_monitor_get_num_gpus(nullptr), 0);
    EXPECT_EQ(qoz_gpu_monitor_update_dynamic_data(), 1);
    EXPECT_EQ(qoz_gpu_monitor_set_viewport(0, 1, 2, 30, 40), 1);
    // The window id is used up in finding the window, so the recorded numbers are just the
    // rectangle.
    EXPECT_EQ(fake->calls_of("set_viewport").back().numbers, (std::vector<double>{1, 2, 30, 40}));
    EXPECT_EQ(qoz_gpu_monitor_set_bkg_quad_color(0, 0.5f, 0.25f, 0, 1), 1);
    // 0.5 and 0.25 are exact in both float and double, which allows the plain comparison.
    EXPECT_EQ(fake->calls_of("draw_set_bkg_quad_color").back().numbers,
              (std::vector<double>{0.5, 0.25, 0, 1}));
    // The leading 3 is the vertex index and is recorded before the four colour parts.
    EXPECT_EQ(qoz_gpu_monitor_set_bkg_quad_vertex_color(0, 3, 0, 1, 0, 1), 1);
    EXPECT_EQ(fake->calls_of("draw_set_bkg_quad_vertex_color").back().numbers,
              (std::vector<double>{3, 0, 1, 0, 1}));

    int status = UNTOUCHED;
    // On a refusal the out-value must stay as it was, even though the fake already has a status of
    // 1 to give.
    EXPECT_EQ(qoz_gpu_monitor_driver_settings_get_vsync_status(0, &status), 0);
    EXPECT_EQ(status, UNTOUCHED);
    EXPECT_EQ(qoz_gpu_monitor_driver_settings_set_vsync_status(0, 1), 0);
    fake->answer = true;
    // An arbitrary id is accepted here, in contrast to the drawing functions, which answer 0 when
    // the window is missing.
    EXPECT_EQ(qoz_gpu_monitor_driver_settings_get_vsync_status(12345, &status), 1);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(qoz_gpu_monitor_driver_settings_set_vsync_status(12345, 0), 1);
    EXPECT_EQ(fake->calls_of("driver_settings_set_vsync_status").back().numbers,
              std::vector<double>{0});
}

TEST_F(CapiGpuMonitor, AGpuDataColourIsSetYetAnswersZero)
{
    vyk::RecordingGpuMonitor* fake = load_fake();
    ASSERT_NE(fake, nullptr);
    // Index 0 needs a record, because the fake stores the colour in it and the test reads it back
    // from there.
    fake->gpus.resize(1);
    // Four different parts, so that a swapped pair would show. The 0 is the function's answer even
    // though the call arrives and the colour is stored, so callers cannot take it as a sign of
    // failure.
    EXPECT_EQ(qoz_gpu_monitor_set_gpu_data_color(0, 0, 0.25f, 0.5f, 0.75f, 1.0f), 0);
    ASSERT_EQ(fake->count("set_gpu_data_color"), 1u);
    EXPECT_EQ(fake->calls.back().numbers, (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
    const vyk::vec4 colour = fake->gpus[0].data_color;
    EXPECT_EQ(colour.x, 0.25f);
    EXPECT_EQ(colour.y, 0.5f);
    EXPECT_EQ(colour.z, 0.75f);
    EXPECT_EQ(colour.w, 1.0f);
}

TEST_F(CapiGpuMonitor, TheFourthDrawingNeedsTheTextPlugin)
{
    vyk::RecordingGpuMonitor* fake = load_fake();
    ASSERT_NE(fake, nullptr);
    // A plug-in with the text plug-in's name but not its interface does not count either.
    ASSERT_GT(load("plugin_slot_freetypegl"), 0);
    // The window, the font and the GPU-monitor plug-in are all present, so the text plug-in is the
    // only thing lacking. The function must find that out before it calls the plug-in.
    EXPECT_EQ(qoz_gpu_monitor_draw_gpu_data_v4(0, 0, 0, 8, 8, font_id, 0, 0, 1.0f, 0, 0, 10), 0);
    EXPECT_TRUE(fake->calls.empty());
}

TEST_F(CapiGpuMonitor, TheFourthDrawingHandsTheTextPluginOn)
{
    vyk::RecordingGpuMonitor* fake = load_fake();
    ASSERT_NE(fake, nullptr);
    // This slot does provide the text interface, unlike the one in the test before.
    ASSERT_GT(load("plugin_slot_freetypegl_recording"), 0);
    // The kernel hands out a more general type. dynamic_cast gives null if the object does not
    // implement the interface, which the assertion below catches.
    auto* text_plugin = dynamic_cast<vyk::FreeTypeGLPluginInterface*>(
        kernel()->get_plugin_freetypegl());
    ASSERT_NE(text_plugin, nullptr);
    fake->answer = true;
    EXPECT_EQ(qoz_gpu_monitor_draw_gpu_data_v4(0, 1, 2, 8, 9, font_id, 0, 0, 1.5f, 3, 4, 10), 1);
    ASSERT_EQ(fake->count("draw_gpu_data_v4"), 1u);
    const vyk::GpuMonitorCall& call = fake->calls.back();
    EXPECT_EQ(call.text_plugin, text_plugin);
    EXPECT_EQ(call.renderer, win->get_renderer());
    EXPECT_NE(call.font, nullptr);
    // The rectangle, the scale, the two offsets and the last argument arrive in order. The font,
    // program and camera ids are absent from the numbers; the font travels as a pointer of its
    // own.
    EXPECT_EQ(call.numbers, (std::vector<double>{1, 2, 8, 9, 1.5, 3, 4, 10}));
}

TEST_F(CapiGpuMonitor, DrawingsGetTheWindowsRendererAndTheNodesItsIdsName)
{
    vyk::RecordingGpuMonitor* fake = load_fake();
    ASSERT_NE(fake, nullptr);
    // A program and a camera are created beside the fixture's font, so that each of the three
    // kinds has one real id.
    int program_id = 0;
    ASSERT_EQ(QOZ_C_GpuProgram_Create(0, &program_id, "overlay", nullptr, "", nullptr, nullptr,
                                      nullptr, nullptr), 1);
    int camera_id = 0;
    ASSERT_EQ(QOZ_C_Camera_Create_Perspective(&camera_id, 60.0f, 1.0f, 0.1f, 100.0f), 1);
    // The expected pointers come from the same lookup by id and kind that the other tests use, and
    // the assertions make sure that the "all found" case does not compare null with null.
    const void* font = qoz::capi::node(0, font_id, vyk::NODE_TYPE_FONT);
    const void* program = qoz::capi::node(0, program_id, vyk::NODE_TYPE_GPU_PROGRAM);
    const void* camera = qoz::capi::node(0, camera_id, vyk::NODE_TYPE_CAMERA);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(program, nullptr);
    ASSERT_NE(camera, nullptr);

    struct Case {
        const char* name;
        int font_id, program_id, camera_id;
        const void *font, *program, *camera;
    };
    // An id that none of the nodes created here has.
    const int unknown = 987654;
    // A drawing with unresolved ids is still carried out: the plug-in gets null for each missing
    // node and its answer is returned. In the swapped case all three ids exist, so a lookup that
    // ignored the kind would hand over the wrong node.
    const Case cases[] = {
        {"all found", font_id, program_id, camera_id, font, program, camera},
        {"none found", unknown, unknown, unknown, nullptr, nullptr, nullptr},
        // An id of another kind of node names nothing of this kind.
        {"kinds swapped", camera_id, font_id, program_id, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        fake->calls.clear();
        // Has to be set again in each round, because the step at the end of the loop makes the
        // plug-in refuse.
        fake->answer = true;
        EXPECT_EQ(qoz_gpu_monitor_draw_gpu_data_v3(0, 1, 2, 30, 40, c.font_id, c.program_id,
                                                   c.camera_id, 0.5f, 5, 6, 7), 1) << c.name;
        ASSERT_EQ(fake->calls.size(), 1u) << c.name;
        const vyk::GpuMonitorCall& v3 = fake->calls[0];
        EXPECT_EQ(v3.renderer, win->get_renderer()) << c.name;
        EXPECT_EQ(v3.font, c.font) << c.name;
        EXPECT_EQ(v3.program, c.program) << c.name;
        EXPECT_EQ(v3.camera, c.camera) << c.name;
        EXPECT_EQ(v3.numbers, (std::vector<double>{1, 2, 30, 40, 0.5, 5, 6, 7})) << c.name;

        fake->calls.clear();
        EXPECT_EQ(qoz_gpu_monitor_draw_gpu_data_v2(0, 1, 2, 30, 40, c.font_id), 1) << c.name;
        ASSERT_EQ(fake->calls.size(), 1u) << c.name;
        EXPECT_EQ(fake->calls[0].renderer, win->get_renderer()) << c.name;
        // The second drawing receives the render window in addition to the renderer.
        EXPECT_EQ(fake->calls[0].render_window, win->get_render_window()) << c.name;
        EXPECT_EQ(fake->calls[0].font, c.font) << c.name;

        // The plug-in's answer is the function's.
        fake->answer = false;
        EXPECT_EQ(qoz_gpu_monitor_draw_gpu_data_v1(0, 1, 2, 30, 40), 0) << c.name;
        // The fifth number, 1, is not among the caller's arguments; the function adds it to the
        // rectangle.
        EXPECT_EQ(fake->calls.back().numbers, (std::vector<double>{1, 2, 30, 40, 1})) << c.name;
    }
}

TEST_F(CapiGpuMonitor, TheSimplifiedInfoNeedsItsFont)
{
    vyk::RecordingGpuMonitor* fake = load_fake();
    ASSERT_NE(fake, nullptr);
    // Unlike the second and third drawings, which pass a null font on, this one answers 0 for an
    // unknown font and leaves the plug-in alone.
    EXPECT_EQ(qoz_gpu_monitor_draw_gpu_info_simplified(0, 987654, 1, 2, 3), 0);
    EXPECT_TRUE(fake->calls.empty());

    EXPECT_EQ(qoz_gpu_monitor_draw_gpu_info_simplified(0, font_id, 1, 2, 3), 1);
    // Exactly one call in total, which also confirms that the attempt with the unknown font left
    // none behind.
    ASSERT_EQ(fake->calls.size(), 1u);
    const vyk::GpuMonitorCall& call = fake->calls[0];
    EXPECT_EQ(call.renderer, win->get_renderer());
    EXPECT_EQ(call.render_window, win->get_render_window());
    EXPECT_EQ(call.font, qoz::capi::node(0, font_id, vyk::NODE_TYPE_FONT));
    EXPECT_EQ(call.numbers, (std::vector<double>{1, 2, 3}));
    // With the font found, a 0 can now only come from the plug-in's refusal.
    fake->answer = false;
    EXPECT_EQ(qoz_gpu_monitor_draw_gpu_info_simplified(0, font_id, 1, 2, 3), 0);
}

}  // namespace capi_gpumon_test
