// The overlay functions reach the GPU-monitor plug-in through the kernel's copy of its slot,
// and the window's renderer, render window and nodes through the shared lookup.
#include "host/capi/capi_gpumon.h"

#include <cstdint>

#include "core/gpu/gpu_program.h"
#include "core/plugin_api/freetype_gl_plugin_interface.h"
#include "core/scene/camera.h"
#include "core/scene/font.h"
#include "host/capi/capi_lookup.h"
#include "host/plugin_api/gpu_monitor.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;
using vyk::GpuMonitor;
using qoz::Window3D;

// The shared-memory signatures of the outside monitoring tools, by mode.
constexpr uint32_t SIGNATURE_MODE_1 = 0x4D41484D;
constexpr uint32_t SIGNATURE_MODE_2 = 0x4550484D;

// The one caller tests mode > 0 first, so the default is reached for modes from 3 up; the reader
// is then started with signature 0, not skipped.
uint32_t signature_of_mode(int mode)
{
    switch (mode) {
    case 1:
        return SIGNATURE_MODE_1;
    case 2:
        return SIGNATURE_MODE_2;
    default:
        return 0;
    }
}

// What `call` answers with the plug-in and the window, 0 without either.
template <class Call>
int with_monitor_in(int window_id, Call call)
{
    // The window is looked up inside the plug-in's callback, so without the plug-in the id is not
    // resolved at all and the 0 comes straight from with_plugin.
    return capi::with_plugin(capi::gpu_monitor_plugin(), 0, [&](GpuMonitor& monitor) {
        Window3D* window = capi::window(window_id);
        // The int() turns a bool answer into 1 or 0 and lets an int answer through unchanged, so a
        // lambda may return either; no window gives the same 0 as a plug-in that says false.
        return window ? int(call(monitor, *window)) : 0;
    });
}

// The nodes a drawing names, looked up in its window; null where an id names nothing there.
struct DrawNodes {
    vyk::Font* font;
    vyk::GpuProgram* program;
    vyk::Camera* camera;
};

// The ids are resolved one by one, each with its own node type: a font id that names nothing
// leaves the program and the camera usable, and the caller decides what a null means.
DrawNodes draw_nodes(Window3D& window, int font_id, int program_id, int camera_id)
{
    // The initialiser is positional, so the order here must stay that of the fields in DrawNodes.
    return {capi::node_in_as<vyk::Font>(&window, font_id, vyk::NODE_TYPE_FONT),
            capi::node_in_as<vyk::GpuProgram>(&window, program_id, vyk::NODE_TYPE_GPU_PROGRAM),
            capi::node_in_as<vyk::Camera>(&window, camera_id, vyk::NODE_TYPE_CAMERA)};
}

}  // namespace

QOZ_API int qoz_gpu_monitor_init(int window_id, int mode)
{
    // The reader is started before the overlay is built, and its result is dropped on purpose; the
    // window must exist even for the reader, since both steps run inside the window callback.
    return with_monitor_in(window_id, [mode](GpuMonitor& monitor, Window3D& window) {
        // Without a monitoring tool the overlay still draws what the plug-in knows: the
        // reader's answer does not decide.
        if (mode > 0)
            monitor.rt_init(signature_of_mode(mode));
        // The overlay belongs to this window's renderer, so qoz_gpu_monitor_cleanup has to be
        // called with the same window to hand graph2d_cleanup the same renderer.
        return monitor.graph2d_init(window.get_renderer());
    });
}

QOZ_API int qoz_gpu_monitor_cleanup(int window_id)
{
    return with_monitor_in(window_id, [](GpuMonitor& monitor, Window3D& window) {
        // The mode given at init is not remembered, so the disconnect is also called after an init
        // with mode 0 that never started the reader. Its outcome does not change the answer.
        monitor.rt_disconnect();
        return monitor.graph2d_cleanup(window.get_renderer());
    });
}

QOZ_API int qoz_gpu_monitor_get_num_gpus(size_t* count)
{
    // Counting needs no window, so this goes to the plug-in directly and also works before a
    // window exists.
    return capi::with_plugin(capi::gpu_monitor_plugin(), 0, [count](GpuMonitor& monitor) {
        if (!count)
            return 0;
        *count = monitor.get_num_gpus();
        // 1 means that the count was written, not that there is a GPU: with none found the answer
        // is 1 and the count 0.
        return 1;
    });
}

QOZ_API int qoz_gpu_monitor_update_dynamic_data()
{
    // 1 says that the plug-in was there and was asked to refresh; it tells nothing about single
    // sensors.
    return capi::with_plugin(capi::gpu_monitor_plugin(), 0, [](GpuMonitor& monitor) {
        monitor.update_dynamic_data();
        return 1;
    });
}

QOZ_API int qoz_gpu_monitor_set_viewport(int window_id, int x, int y, int width, int height)
{
    // The window is left unnamed because the plug-in is not told about it; it still has to exist,
    // or the viewport stays as it was and the answer is 0.
    return with_monitor_in(window_id, [=](GpuMonitor& monitor, Window3D&) {
        monitor.set_viewport(x, y, width, height);
        return 1;
    });
}

// ---- Drawing ----

QOZ_API int qoz_gpu_monitor_draw_gpu_info_simplified(int window_id, int font_id, int x, int y,
                                                     int line_step)
{
    return with_monitor_in(window_id, [=](GpuMonitor& monitor, Window3D& window) {
        vyk::Font* font = capi::node_in_as<vyk::Font>(&window, font_id, vyk::NODE_TYPE_FONT);
        // The && stops before the plug-in when the font is missing, and makes the result a plain
        // true or false.
        return font && monitor.draw_gpu_info_simplified(window.get_renderer(),
                                                        window.get_render_window(), font, x, y,
                                                        line_step);
    });
}

QOZ_API int qoz_gpu_monitor_draw_gpu_data_v1(int window_id, int x, int y, int width, int height)
{
    return with_monitor_in(window_id, [=](GpuMonitor& monitor, Window3D& window) {
        // The last argument is fixed to true here; scripts have no way to choose it.
        return monitor.draw_gpu_data_v1(window.get_renderer(), x, y, width, height, true);
    });
}

QOZ_API int qoz_gpu_monitor_draw_gpu_data_v2(int window_id, int x, int y, int width, int height,
                                             int font_id)
{
    return with_monitor_in(window_id, [=](GpuMonitor& monitor, Window3D& window) {
        // Unlike in the simplified drawing, a missing font does not end the call: the null goes on
        // and the plug-in's answer decides.
        vyk::Font* font = capi::node_in_as<vyk::Font>(&window, font_id, vyk::NODE_TYPE_FONT);
        return monitor.draw_gpu_data_v2(window.get_renderer(), x, y, width, height,
                                        window.get_render_window(), font);
    });
}

QOZ_API int qoz_gpu_monitor_draw_gpu_data_v3(int window_id, int x, int y, int width, int height,
                                             int font_id, int gpu_program_id, int camera_id,
                                             float text_scale, int text_x, int text_y,
                                             int line_step)
{
    return with_monitor_in(window_id, [=](GpuMonitor& monitor, Window3D& window) {
        // The nodes are looked up again at each draw and no pointer is kept between frames, so a
        // script may change ids from one call to the next.
        const DrawNodes nodes = draw_nodes(window, font_id, gpu_program_id, camera_id);
        return monitor.draw_gpu_data_v3(window.get_renderer(), x, y, width, height, nodes.font,
                                        nodes.program, nodes.camera, text_scale, text_x, text_y,
                                        line_step);
    });
}

QOZ_API int qoz_gpu_monitor_draw_gpu_data_v4(int window_id, int x, int y, int width, int height,
                                             int font_id, int gpu_program_id, int camera_id,
                                             float text_scale, int text_x, int text_y,
                                             int line_step)
{
    // The text plug-in is fetched first, so without it neither the monitor nor the window is
    // touched.
    vyk::FreeTypeGLPluginInterface* text_plugin = capi::text_plugin();
    if (!text_plugin)
        return 0;
    // The text plug-in's pointer is copied into the lambda along with the ids and sizes.
    return with_monitor_in(window_id, [=](GpuMonitor& monitor, Window3D& window) {
        const DrawNodes nodes = draw_nodes(window, font_id, gpu_program_id, camera_id);
        return monitor.draw_gpu_data_v4(window.get_renderer(), x, y, width, height, text_plugin,
                                        nodes.font, nodes.program, nodes.camera, text_scale,
                                        text_x, text_y, line_step);
    });
}

// ---- Colours ----

QOZ_API int qoz_gpu_monitor_set_gpu_data_color(int window_id, size_t gpu_index, float r,
                                               float g, float b, float a)
{
    return with_monitor_in(window_id, [=](GpuMonitor& monitor, Window3D&) {
        monitor.set_gpu_data_color(gpu_index, r, g, b, a);
        // A missing plug-in or window gives 0 as well, so this answer cannot be used to tell
        // whether the colour was set.
        return 0;
    });
}

QOZ_API int qoz_gpu_monitor_set_bkg_quad_color(int window_id, float r, float g, float b, float a)
{
    return with_monitor_in(window_id, [=](GpuMonitor& monitor, Window3D&) {
        monitor.draw_set_bkg_quad_color(r, g, b, a);
        return 1;
    });
}

QOZ_API int qoz_gpu_monitor_set_bkg_quad_vertex_color(int window_id, size_t vertex, float r,
                                                      float g, float b, float a)
{
    return with_monitor_in(window_id, [=](GpuMonitor& monitor, Window3D&) {
        monitor.draw_set_bkg_quad_vertex_color(vertex, r, g, b, a);
        return 1;
    });
}

// ---- Driver settings ----

QOZ_API int qoz_gpu_monitor_driver_settings_get_vsync_status(int /*window_id*/, int* status)
{
    // with_plugin is used instead of with_monitor_in so that the driver can be asked while no
    // window exists; the plug-in's own answer becomes the result.
    return capi::with_plugin(capi::gpu_monitor_plugin(), 0, [status](GpuMonitor& monitor) {
        return int(monitor.driver_settings_get_vsync_status(status));
    });
}

QOZ_API int qoz_gpu_monitor_driver_settings_set_vsync_status(int /*window_id*/, int status)
{
    return capi::with_plugin(capi::gpu_monitor_plugin(), 0, [status](GpuMonitor& monitor) {
        return int(monitor.driver_settings_set_vsync_status(status));
    });
}
