// The script API's demo-library functions, over the outside "DemoLib" plug-in: the Emberly
// stress demo and a 4D Julia set computed with OpenCL on the devices of one platform, shown in
// one texture per device. The host orders the plug-in's calls, shares out the progress bar,
// resolves data paths against the scene directory and makes the Julia set's textures; the
// demos' resources live in the plug-in. Everything answers 0 without the plug-in, and nothing
// is logged: a failure shows only in the result.
#pragma once

#include <cstddef>

#include "host/base/export.h"

extern "C" {

// ---- Emberly ----
// Hands the plug-in its parameters, loads its data file when one is named, runs its four
// preparation stages with shares of `progress` percent of the bar, and adds the last 10
// percent. The first failing stage answers 0 and leaves the bar where it stands.
QOZ_API int qoz_demolib_emberly_init(int window_id, size_t size1, size_t size2, int k1, int k2,
                                     float p1, const char* filename, bool absolute_path,
                                     float q1, float q2, int k3, float progress);
// Draws with the window's camera of that id, or with none.
QOZ_API int qoz_demolib_emberly_render(int window_id, float time, int camera_id);
QOZ_API int qoz_demolib_emberly_cleanup(int window_id);

// ---- Julia set: initialisation ----
// The kernel source goes to the plug-in with its length and needs no terminating zero. When
// the window has no texture of `texture_id`, one RGBA texture of width × height is made for
// each of the platform's outputs and handed to the plug-in for its device.
QOZ_API int qoz_demolib_rurez4u_init_from_memory(int window_id, size_t platform, size_t width,
                                                 size_t height, const char* source,
                                                 size_t source_length, int flag,
                                                 int texture_id, float progress);
// The same with the source read from a file; a missing or empty file answers 0 without asking
// the plug-in.
QOZ_API int qoz_demolib_rurez4u_init_from_file(int window_id, size_t platform, size_t width,
                                               size_t height, const char* filename,
                                               int absolute_path, int flag, int texture_id,
                                               float progress);
// The same with the source taken from a data library's resource.
QOZ_API int qoz_demolib_rurez4u_init_from_dynlib(int window_id, size_t platform, size_t width,
                                                 size_t height, const char* library_filename,
                                                 bool absolute_path, const char* resource,
                                                 int flag, int texture_id, float progress);
QOZ_API int qoz_demolib_rurez4u_cleanup(int window_id);
// Computes into the window's texture of that id, or into the plug-in's own textures.
QOZ_API int qoz_demolib_rurez4u_compute(int window_id, float time, int texture_id);

// ---- Julia set: OpenCL queries ----
// The window is not used. Pointers and buffers go to the plug-in unchanged, null included; the
// host writes nothing into them itself.
QOZ_API int qoz_demolib_rurez4u_get_num_cl_platforms(int window_id, size_t* count);
QOZ_API int qoz_demolib_rurez4u_get_cl_platform_name(int window_id, size_t platform, char* name);
QOZ_API int qoz_demolib_rurez4u_get_num_cl_devices(int window_id, size_t platform,
                                                   size_t* count);
QOZ_API int qoz_demolib_rurez4u_cl_get_num_devices_by_type(int window_id, size_t platform,
                                                           int type, size_t* count);
QOZ_API int qoz_demolib_rurez4u_cl_get_device_type(int window_id, size_t platform,
                                                   size_t device, int* type);
QOZ_API int qoz_demolib_rurez4u_get_cl_device_name(int window_id, size_t platform,
                                                   size_t device, char* name);
QOZ_API int qoz_demolib_rurez4u_get_cl_device_config(int window_id, size_t platform,
                                                     size_t device, size_t* first,
                                                     size_t* second);
QOZ_API int qoz_demolib_rurez4u_get_cl_device_texture_id(int window_id, size_t platform,
                                                         size_t device, int* texture_id);
QOZ_API int qoz_demolib_rurez4u_cl_device_indices_init(int window_id, size_t platform,
                                                       size_t count);
QOZ_API int qoz_demolib_rurez4u_cl_device_indices_set_value(int window_id, size_t platform,
                                                            size_t entry, size_t device);
QOZ_API int qoz_demolib_rurez4u_cl_device_indices_get_value(int window_id, size_t platform,
                                                            size_t entry, size_t* device);

// ---- Julia set: parameters (1 once the plug-in is there) ----
QOZ_API int qoz_demolib_rurez4u_set_current_cl_platform(size_t platform);
QOZ_API int qoz_demolib_rurez4u_update_render_params(int a, int b, int c, int d, float e,
                                                     int f);
QOZ_API int qoz_demolib_rurez4u_update_global_params(int a, int b);
QOZ_API int qoz_demolib_rurez4u_update_device_params(size_t device, float* values, float value);
QOZ_API int qoz_demolib_rurez4u_update_light_params(float* values);
QOZ_API int qoz_demolib_rurez4u_update_camera_params(float* first, float* second);
QOZ_API int qoz_demolib_rurez4u_update_mu_params(float* values);
}
