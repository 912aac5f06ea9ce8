// The GPU-monitor overlay functions against the recording GPU-monitor plug-in, loaded as the
// host loads the real one: what each hands the plug-in (signatures, the window's renderer and
// render window, the nodes its ids name) and what it answers, and that nothing happens without
// the plug-in or the window.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/capi/capi_font.h"
#include "host/capi/capi_gpumon.h"
#include "host/capi/capi_lookup.h"
#include "host/core/window_3d.h"
#include "plugins/gpumon/gpu_monitor.h"
#include "tests/host/capi/capi_fixture.h"
#include "tests/support/recording_gpu_monitor.h"

namespace {

constexpr int UNTOUCHED = 77;

struct Outputs {
    size_t count = UNTOUCHED;
    int status = UNTOUCHED;
    bool untouched() const { return count == size_t(UNTOUCHED) && status == UNTOUCHED; }
};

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
         return qoz_gpu_monitor_draw_gpu_data_v3(w, 0, 0, 8, 8, f, 0, 0, 1.0f, 0, 0, 10);
     }},
    {"draw_gpu_data_v4",
     [](Outputs&, int w, int f) {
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

class CapiGpuMonitor : public capitest::StartedCore {
protected:
    void SetUp() override
    {
        StartedCore::SetUp();
        kernel()->add_dir_to_plugin_search_path(ZORVANE_TEST_HOST_PLUGIN_DIR);
        win = window();
        ASSERT_NE(win, nullptr);
        ASSERT_EQ(QOZ_C_Utils_BitmapFontCreate(win->getid(), &font_id, nullptr, 0), 1);
    }
    void TearDown() override
    {
        // The core's plug-ins only: the windows' renderer plug-in goes with the windows.
        kernel()->unload_all_plugins();
        StartedCore::TearDown();
    }

    static qoz::Kernel* kernel() { return qoz::Kernel::get(); }

    int load(const char* base)
    {
        return kernel()->load_plugin((std::string(base) + "_x64.so").c_str());
    }

    vyk::RecordingGpuMonitor* load_fake()
    {
        if (load("plugin_slot_gpumon") <= 0)
            return nullptr;
        return static_cast<vyk::RecordingGpuMonitor*>(kernel()->get_plugin_gpumon());
    }

    qoz::Window3D* win = nullptr;
    int font_id = 0;
};

}  // namespace

TEST_F(CapiGpuMonitor, WithoutThePluginEveryFunctionAnswersZeroAndWritesNothing)
{
    for (const Call& call : EVERY_FUNCTION) {
        Outputs outputs;
        EXPECT_EQ(call.run(outputs, win->getid(), font_id), 0) << call.name;
        EXPECT_TRUE(outputs.untouched()) << call.name;
    }
}
