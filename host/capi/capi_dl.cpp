// The demo-library functions over the plug-in in the core's demo-library slot.
#include "host/capi/capi_dl.h"

#include <memory>
#include <string>

#include "core/base/regular_file.h"
#include "core/base/unread_file_log.h"
#include "core/gpu/texture.h"
#include "core/scene/camera.h"
#include "host/base/utils.h"
#include "host/capi/capi_datalib.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_texture.h"
#include "host/capi/capi_texture_common.h"
#include "host/capi/capi_utils_screenshot.h"
#include "host/plugin_api/demo_lib_plugin.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;
using vyk::DemoLibPlugin;

// The pixel format of the Julia set's textures: RGBA, 8 bits a channel.
constexpr int JULIA_TEXTURE_FORMAT = 3;

// Lends `call` the plug-in and passes its answer on. The 0 is the answer when the slot is empty,
// so the callers below need no test of their own for a missing plug-in.
template <class Call>
int with_demolib(Call call)
{
    return capi::with_plugin(capi::demolib_plugin(), 0, call);
}

// The same for the functions that work in a window: 0 without it, the plug-in not called.
template <class Call>
int with_demolib_in(int window_id, Call call)
{
    // The window is looked up only once the plug-in is there. `call` gets both as references, so
    // its body can use them without null tests.
    return with_demolib([&](DemoLibPlugin& demolib) {
        qoz::Window3D* window = capi::window(window_id);
        return window ? call(demolib, *window) : 0;
    });
}

// A bool answer of the plug-in as the functions' 1 or 0.
int one_if(bool done) { return done ? 1 : 0; }

// The demos move the progress bar of the current window while they initialise.
void hand_progress_callbacks(DemoLibPlugin& demolib)
{
    demolib.set_progress_callbacks(qoz_utils_progress_bar_set_params, qoz_utils_progress_bar_inc,
                                   nullptr);
}

// A share of the bar, computed in double precision as the demos expect.
float share(float progress, double part) { return static_cast<float>(progress * part); }

// Null when the window has no texture of that id. That is a usable answer, not a failure:
// julia_init then makes textures itself, and the compute function hands the null on to the
// plug-in.
vyk::Texture* texture_in(qoz::Window3D& window, int texture_id)
{
    return capi::node_in_as<vyk::Texture>(&window, texture_id, vyk::NODE_TYPE_TEXTURE);
}

// Spends `progress` in four shares, 0.1 + 0.5 + 0.3 + 0.1, and then a fixed 10 percent on top.
// With progress 90 the steps are 9, 45, 27, 9 and 10, which fills the bar to 100. The shares of
// stages 1 and 2 are handed to the plug-in, which moves the bar through the callbacks, so those
// must be set before this runs.
bool emberly_init(DemoLibPlugin& demolib, qoz::Window3D& window, const char* filename,
                  bool absolute_path, float q1, float q2, int k3, float progress)
{
    vyk::Renderer* renderer = window.get_renderer();
    qoz_utils_progress_bar_inc(share(progress, 0.1), "Emberly - initializing...");
    // A null file name skips loading and goes straight to the stages. The path string is a
    // temporary that lives until emberly_load_data returns, so the plug-in can use the pointer
    // during that call only.
    if (filename &&
        !demolib.emberly_load_data(renderer, capi::scene_path(filename, absolute_path).c_str()))
        return false;
    // The `||` keeps the order: stage 2 starts only after stage 1 has succeeded.
    if (!demolib.emberly_init_stage_1(renderer, share(progress, 0.5)) ||
        !demolib.emberly_init_stage_2(renderer, share(progress, 0.3)))
        return false;
    // Stages 3 and 4 take no share, so their tenth is added here before they run. If one of them
    // fails, this tenth is already on the bar.
    qoz_utils_progress_bar_inc(share(progress, 0.1), nullptr);
    // Stage 4 takes k3 first and then q1 and q2, unlike this function's own parameter order.
    if (!demolib.emberly_init_stage_3(renderer) || !demolib.emberly_init_stage_4(k3, q1, q2))
        return false;
    // These 10 percent do not come out of `progress`, so a caller that wants to end at 100 leaves
    // room for them.
    qoz_utils_progress_bar_inc(10.0f, "Emberly - initialization done");
    return true;
}

// One RGBA texture per output of the platform, each handed to the plug-in for the device its
// output uses. A texture that cannot be made leaves its output without one.
void make_output_textures(DemoLibPlugin& demolib, int window_id, qoz::Window3D& window,
                          size_t platform, size_t outputs, size_t width, size_t height)
{
    // With 0 outputs nothing is made. A failure skips only its own output, and textures made in
    // earlier rounds stay.
    for (size_t output = 0; output < outputs; ++output) {
        int texture_id = 0;
        if (!qoz_texture_create_2d(window_id, &texture_id, width, height, JULIA_TEXTURE_FORMAT,
                                   false))
            continue;
        // The creating function reports only an id, while the plug-in wants the object, so the
        // texture is looked up again in the same window.
        vyk::Texture* texture = texture_in(window, texture_id);
        if (!texture)
            continue;
        // The output's own number is the fallback when the plug-in writes no value. With a table
        // of 2, 0 the texture of output 0 goes to device 2 and that of output 1 to device 0; with
        // nothing written, output 1 keeps device 1.
        size_t device = output;
        demolib.rurez4u_cl_device_indices_get_value(platform, output, &device);
        demolib.rurez4u_set_cl_device_texture(platform, device, texture);
    }
}

// The number of outputs the platform's device table holds; a platform without a table gets
// one entry per device.
size_t output_count(DemoLibPlugin& demolib, size_t platform)
{
    // Starts at 0, so a query that writes nothing counts as a platform without a table.
    size_t outputs = 0;
    demolib.rurez4u_cl_device_indices_get_count(platform, &outputs);
    // The table is created here as a side effect, so make_output_textures can read its entries
    // afterwards. A platform with 3 devices and no table gets 3 entries; a table that a script set
    // up with 1 entry is left alone and gives 1 output. If the device query yields 0 as well, the
    // table is initialised with 0 entries and no texture is made.
    if (outputs == 0) {
        demolib.rurez4u_get_num_cl_devices(platform, &outputs);
        demolib.rurez4u_cl_device_indices_init(platform, outputs);
    }
    return outputs;
}

// The steps build on each other: the platform is checked before its device table is touched, the
// table must exist before textures are assigned through it, and the callbacks must be set before
// the plug-in starts its own part of the bar. A refusal in the checks leaves the table, the
// textures and the bar as they were.
bool julia_init(DemoLibPlugin& demolib, int window_id, qoz::Window3D& window, size_t platform,
                size_t width, size_t height, const char* source, size_t source_length, int flag,
                int texture_id, float progress)
{
    vyk::Texture* texture = texture_in(window, texture_id);
    if (!demolib.rurez4u_is_available())
        return false;
    // The query's own answer is not looked at: if it writes nothing, the count stays 0 and the
    // test below refuses whatever platform was asked for.
    size_t platforms = 0;
    demolib.rurez4u_get_num_cl_platforms(&platforms);
    // Platforms count from 0, so with 2 platforms the numbers 0 and 1 pass and 2 is refused.
    if (platform >= platforms)
        return false;
    // Called even when the script brings its own texture, because it also sets up a missing device
    // table.
    size_t outputs = output_count(demolib, platform);
    // A texture named by the script takes the place of the whole set. Otherwise the plug-in has
    // its textures per device from here, and rurez4u_init gets a null texture.
    if (!texture)
        make_output_textures(demolib, window_id, window, platform, outputs, width, height);
    // One fifth is spent here and the other four fifths are the plug-in's: a progress of 50 gives
    // 10 now and 40 for rurez4u_init. No extra percent follows, unlike in emberly_init.
    qoz_utils_progress_bar_inc(share(progress, 0.2), "Rurez4U - initializing...");
    hand_progress_callbacks(demolib);
    // The plug-in's answer decides the result. Textures made above are not taken back when it
    // refuses.
    return demolib.rurez4u_init(window.get_renderer(), window.get_render_window(), platform,
                                width, height, source, source_length, flag != 0, texture,
                                share(progress, 0.8));
}

}  // namespace

extern "C" {

QOZ_API int qoz_demolib_emberly_init(int window_id, size_t size1, size_t size2, int k1, int k2,
                                     float p1, const char* filename, bool absolute_path,
                                     float q1, float q2, int k3, float progress)
{
    return with_demolib_in(window_id, [&](DemoLibPlugin& demolib, qoz::Window3D& window) {
        // The callbacks and then the parameters are handed over before emberly_init, whose loading
        // and stages come after both.
        hand_progress_callbacks(demolib);
        demolib.emberly_set_params(size1, size2, k1, k2, p1);
        return one_if(
            emberly_init(demolib, window, filename, absolute_path, q1, q2, k3, progress));
    });
}

QOZ_API int qoz_demolib_emberly_render(int window_id, float time, int camera_id)
{
    return with_demolib_in(window_id, [&](DemoLibPlugin& demolib, qoz::Window3D& window) {
        // An id that names no camera gives null, which is passed on so that the plug-in draws
        // without one.
        auto* camera = capi::node_in_as<vyk::Camera>(&window, camera_id, vyk::NODE_TYPE_CAMERA);
        demolib.emberly_render(window.get_renderer(), camera, time);
        // The render call's outcome is not examined: 1 means only that the plug-in and the window
        // were found.
        return 1;
    });
}

QOZ_API int qoz_demolib_emberly_cleanup(int window_id)
{
    return with_demolib_in(window_id, [](DemoLibPlugin& demolib, qoz::Window3D& window) {
        demolib.emberly_cleanup(window.get_renderer());
        return 1;
    });
}

QOZ_API int qoz_demolib_rurez4u_init_from_memory(int window_id, size_t platform, size_t width,
                                                 size_t height, const char* source,
                                                 size_t source_length, int flag,
                                                 int texture_id, float progress)
{
    // Refused before the plug-in is looked up. The file and library forms end in this function
    // too, so this holds for every source.
    if (!source || source_length == 0)
        return 0;
    return with_demolib_in(window_id, [&](DemoLibPlugin& demolib, qoz::Window3D& window) {
        return one_if(julia_init(demolib, window_id, window, platform, width, height, source,
                                 source_length, flag, texture_id, progress));
    });
}

QOZ_API int qoz_demolib_rurez4u_init_from_file(int window_id, size_t platform, size_t width,
                                               size_t height, const char* filename,
                                               int absolute_path, int flag, int texture_id,
                                               float progress)
{
    // Without the plug-in the file would be read only to be thrown away.
    if (!filename || !capi::core() || !capi::demolib_plugin())
        return 0;
    const std::string path = capi::scene_path(filename, absolute_path != 0);
    size_t length = 0;
    const char* refusal = nullptr;
    // Owns the bytes until this function returns, which is after the plug-in's initialisation.
    // They carry no terminating zero that anyone may count on, so the length travels with them.
    std::unique_ptr<unsigned char[]> source(
        qoz::Utils::read_file_content(path.c_str(), &length, &refusal));
    if (!source) {
        vyk::utils::log_unread_file("Demo library file", path.c_str(), refusal);
        return 0;
    }
    // A buffer with no bytes in it is a case of its own: the pointer test above does not catch it.
    if (length == 0)
        return 0;
    return qoz_demolib_rurez4u_init_from_memory(window_id, platform, width, height,
                                                reinterpret_cast<const char*>(source.get()),
                                                length, flag, texture_id, progress);
}

QOZ_API int qoz_demolib_rurez4u_init_from_dynlib(int window_id, size_t platform, size_t width,
                                                 size_t height, const char* library_filename,
                                                 bool absolute_path, const char* resource,
                                                 int flag, int texture_id, float progress)
{
    // The plug-in is tested before the library is opened, so a call that could not succeed opens
    // nothing.
    if (!library_filename || !resource || !capi::core() || !capi::demolib_plugin())
        return 0;
    // A local object that outlives the final call, so what it holds for `data` lasts until the
    // initialisation is done.
    capi::DataLibrary library(library_filename, absolute_path);
    const unsigned long size = library.get_size(resource);
    const unsigned char* data = library.get_data(resource);
    // Either a size of 0 or null data stops here, before the window and the platform are looked
    // at.
    if (size == 0 || !data)
        return 0;
    return qoz_demolib_rurez4u_init_from_memory(window_id, platform, width, height,
                                                reinterpret_cast<const char*>(data), size, flag,
                                                texture_id, progress);
}

QOZ_API int qoz_demolib_rurez4u_cleanup(int window_id)
{
    return with_demolib_in(window_id, [](DemoLibPlugin& demolib, qoz::Window3D& window) {
        demolib.rurez4u_cleanup(window.get_renderer());
        return 1;
    });
}

QOZ_API int qoz_demolib_rurez4u_compute(int window_id, float time, int texture_id)
{
    return with_demolib_in(window_id, [&](DemoLibPlugin& demolib, qoz::Window3D& window) {
        // Unlike the Emberly render, this passes on the plug-in's own verdict, so 0 can also mean
        // that the computation failed.
        return one_if(
            demolib.rurez4u_compute(window.get_renderer(), texture_in(window, texture_id), time));
    });
}

QOZ_API int qoz_demolib_rurez4u_get_num_cl_platforms(int, size_t* count)
{
    // The queries go through with_demolib, not with_demolib_in, so an id that names no window does
    // not make them fail and they can be asked before a window exists.
    return with_demolib(
        [&](DemoLibPlugin& demolib) { return one_if(demolib.rurez4u_get_num_cl_platforms(count)); });
}

QOZ_API int qoz_demolib_rurez4u_get_cl_platform_name(int, size_t platform, char* name)
{
    // No buffer size goes along with `name`, so the caller must provide room for whatever the
    // plug-in writes.
    return with_demolib([&](DemoLibPlugin& demolib) {
        return one_if(demolib.rurez4u_get_cl_platform_name(platform, name));
    });
}

QOZ_API int qoz_demolib_rurez4u_get_num_cl_devices(int, size_t platform, size_t* count)
{
    // This is the count output_count falls back on when the platform has no device table.
    return with_demolib([&](DemoLibPlugin& demolib) {
        return one_if(demolib.rurez4u_get_num_cl_devices(platform, count));
    });
}

QOZ_API int qoz_demolib_rurez4u_cl_get_num_devices_by_type(int, size_t platform, int type,
                                                           size_t* count)
{
    return with_demolib([&](DemoLibPlugin& demolib) {
        return one_if(demolib.rurez4u_cl_get_num_devices_by_type(platform, type, count));
    });
}

QOZ_API int qoz_demolib_rurez4u_cl_get_device_type(int, size_t platform, size_t device,
                                                   int* type)
{
    return with_demolib([&](DemoLibPlugin& demolib) {
        return one_if(demolib.rurez4u_cl_get_device_type(platform, device, type));
    });
}

QOZ_API int qoz_demolib_rurez4u_get_cl_device_name(int, size_t platform, size_t device,
                                                   char* name)
{
    return with_demolib([&](DemoLibPlugin& demolib) {
        return one_if(demolib.rurez4u_get_cl_device_name(platform, device, name));
    });
}

QOZ_API int qoz_demolib_rurez4u_get_cl_device_config(int, size_t platform, size_t device,
                                                     size_t* first, size_t* second)
{
    return with_demolib([&](DemoLibPlugin& demolib) {
        return one_if(demolib.rurez4u_get_cl_device_config(platform, device, first, second));
    });
}

QOZ_API int qoz_demolib_rurez4u_get_cl_device_texture_id(int, size_t platform, size_t device,
                                                         int* texture_id)
{
    return with_demolib([&](DemoLibPlugin& demolib) {
        return one_if(demolib.rurez4u_get_cl_device_texture_id(platform, device, texture_id));
    });
}

QOZ_API int qoz_demolib_rurez4u_cl_device_indices_init(int, size_t platform, size_t count)
{
    // A script that wants fewer outputs than devices calls this before the initialisation:
    // output_count then finds the table and keeps it. A count of 1 on a platform with 3 devices
    // leads to one texture, not three.
    return with_demolib([&](DemoLibPlugin& demolib) {
        return one_if(demolib.rurez4u_cl_device_indices_init(platform, count));
    });
}

QOZ_API int qoz_demolib_rurez4u_cl_device_indices_set_value(int, size_t platform, size_t entry,
                                                            size_t device)
{
    // `entry` is the output and `device` the device it uses. Setting entry 0 to device 2 before
    // the initialisation sends the texture of output 0 to device 2, so a later change does not
    // move textures already handed over.
    return with_demolib([&](DemoLibPlugin& demolib) {
        return one_if(demolib.rurez4u_cl_device_indices_set_value(platform, entry, device));
    });
}

// The plug-in answers nothing here but the value.
QOZ_API int qoz_demolib_rurez4u_cl_device_indices_get_value(int, size_t platform, size_t entry,
                                                            size_t* device)
{
    // The answer is 1 even if nothing was written, so a caller should give *device a value first,
    // as make_output_textures does.
    return with_demolib([&](DemoLibPlugin& demolib) {
        demolib.rurez4u_cl_device_indices_get_value(platform, entry, device);
        return 1;
    });
}

QOZ_API int qoz_demolib_rurez4u_set_current_cl_platform(size_t platform)
{
    // This and the parameter functions below answer 1 once the plug-in was called; whether it
    // accepted the values is not known here.
    return with_demolib([&](DemoLibPlugin& demolib) {
        demolib.rurez4u_set_current_cl_platform(platform);
        return 1;
    });
}

QOZ_API int qoz_demolib_rurez4u_update_render_params(int a, int b, int c, int d, float e, int f)
{
    return with_demolib([&](DemoLibPlugin& demolib) {
        demolib.rurez4u_update_render_params(a, b, c, d, e, f);
        return 1;
    });
}

QOZ_API int qoz_demolib_rurez4u_update_global_params(int a, int b)
{
    return with_demolib([&](DemoLibPlugin& demolib) {
        // Any non-zero `b` counts as true; `a` is passed on as a number.
        demolib.rurez4u_update_global_params(a, b != 0);
        return 1;
    });
}

QOZ_API int qoz_demolib_rurez4u_update_device_params(size_t device, float* values, float value)
{
    return with_demolib([&](DemoLibPlugin& demolib) {
        // The array goes on without a length, here and in the light, camera and mu functions, so
        // it must hold as many floats as the plug-in reads.
        demolib.rurez4u_update_device_params(device, values, value);
        return 1;
    });
}

QOZ_API int qoz_demolib_rurez4u_update_light_params(float* values)
{
    return with_demolib([&](DemoLibPlugin& demolib) {
        demolib.rurez4u_update_light_params(values);
        return 1;
    });
}

QOZ_API int qoz_demolib_rurez4u_update_camera_params(float* first, float* second)
{
    return with_demolib([&](DemoLibPlugin& demolib) {
        demolib.rurez4u_update_camera_params(first, second);
        return 1;
    });
}

QOZ_API int qoz_demolib_rurez4u_update_mu_params(float* values)
{
    return with_demolib([&](DemoLibPlugin& demolib) {
        demolib.rurez4u_update_mu_params(values);
        return 1;
    });
}
}
