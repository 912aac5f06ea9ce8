// The interface of the demo-library plug-in ("DemoLib"): the Emberly stress demo and an OpenCL
// 4D Julia set shown in one texture per device. The plug-in is not part of this system: these
// are its operations as the script API calls them, in slot order after those of vyk::Plugin.
#pragma once

#include <cstddef>

#include "core/foundation/plugin.h"
#include "core/foundation/plugin_ops.h"

namespace vyk {
// Forward declarations are enough here, since the table passes these four types by pointer only
// and never looks inside them. Code that calls an operation needs the full type only where it uses
// the object itself.
class Camera;
class RenderWindow;
class Renderer;
// Textures go in as pointers, at initialisation, per computation and per device, but
// rurez4u_get_cl_device_texture_id hands back an int id through its last parameter, so a caller
// that wants the object has to look it up from that id.
class Texture;

// The host's progress-bar functions as the plug-in calls them while a demo initialises.
using DemoLibProgressCallback = void (*)(float value, const char* text);
}

// One row per slot, top to bottom. OP takes the result type, the name, the parenthesised
// parameters, the same parameters as bare arguments, and a fallback value of the result type. The
// parentheses keep the commas of a list from splitting the macro's arguments. SLOT gives only a
// name and holds a place for an entry that is not called. Counting from 1 after the base's slots,
// uncalled_1 is 1, set_progress_callbacks 2, emberly_set_params 3 and emberly_cleanup 4; without
// uncalled_1 each of these would move up by one, and a call would reach its neighbour's entry.
#define VYK_DEMO_LIB_OPS(OP, SLOT)                                                              \
    SLOT(uncalled_1)                                                                            \
    OP(void, set_progress_callbacks,                                                            \
       (vyk::DemoLibProgressCallback set_params, vyk::DemoLibProgressCallback inc,              \
        void* unused),                                                                          \
       (set_params, inc, unused), void())                                                       \
    OP(void, emberly_set_params, (size_t a, size_t b, int c, int d, float e), (a, b, c, d, e),  \
       void())                                                                                  \
    OP(void, emberly_cleanup, (vyk::Renderer * renderer), (renderer), void())                   \
    OP(bool, emberly_init_stage_3, (vyk::Renderer * renderer), (renderer), false)               \
    SLOT(uncalled_2)                                                                            \
    OP(bool, emberly_load_data, (vyk::Renderer * renderer, const char* path),                   \
       (renderer, path), false)                                                                 \
    SLOT(uncalled_3)                                                                            \
    SLOT(uncalled_4)                                                                            \
    SLOT(uncalled_5)                                                                            \
    SLOT(uncalled_6)                                                                            \
    OP(bool, emberly_init_stage_1, (vyk::Renderer * renderer, float share), (renderer, share),  \
       false)                                                                                   \
    OP(bool, emberly_init_stage_2, (vyk::Renderer * renderer, float share), (renderer, share),  \
       false)                                                                                   \
    OP(bool, emberly_init_stage_4, (int a, float b, float share), (a, b, share), false)         \
    SLOT(uncalled_7)                                                                            \
    OP(void, emberly_render, (vyk::Renderer * renderer, vyk::Camera * camera, float time),      \
       (renderer, camera, time), void())                                                        \
    SLOT(uncalled_8)                                                                            \
    OP(bool, rurez4u_init,                                                                      \
       (vyk::Renderer * renderer, vyk::RenderWindow * window, size_t platform, size_t a,        \
        size_t b, const char* source, size_t source_length, bool flag, vyk::Texture* texture,   \
        float share),                                                                           \
       (renderer, window, platform, a, b, source, source_length, flag, texture, share), false)  \
    OP(void, rurez4u_cleanup, (vyk::Renderer * renderer), (renderer), void())                   \
    OP(bool, rurez4u_compute, (vyk::Renderer * renderer, vyk::Texture * texture, float time),   \
       (renderer, texture, time), false)                                                        \
    OP(void, rurez4u_update_render_params, (int a, int b, int c, int d, float e, int f),        \
       (a, b, c, d, e, f), void())                                                              \
    OP(void, rurez4u_update_global_params, (int a, bool b), (a, b), void())                     \
    OP(void, rurez4u_set_current_cl_platform, (size_t platform), (platform), void())            \
    OP(void, rurez4u_update_device_params, (size_t device, float* values, float value),         \
       (device, values, value), void())                                                         \
    OP(void, rurez4u_update_light_params, (float* values), (values), void())                    \
    OP(void, rurez4u_update_camera_params, (float* first, float* second), (first, second),      \
       void())                                                                                  \
    OP(void, rurez4u_update_mu_params, (float* values), (values), void())                       \
    OP(bool, rurez4u_is_available, (), (), false)                                               \
    OP(bool, rurez4u_get_num_cl_platforms, (size_t* count), (count), false)                     \
    OP(bool, rurez4u_get_cl_platform_name, (size_t platform, char* name), (platform, name),     \
       false)                                                                                   \
    OP(bool, rurez4u_cl_get_num_devices_by_type, (size_t platform, int type, size_t* count),    \
       (platform, type, count), false)                                                          \
    OP(bool, rurez4u_get_num_cl_devices, (size_t platform, size_t* count), (platform, count),   \
       false)                                                                                   \
    OP(bool, rurez4u_cl_get_device_type, (size_t platform, size_t device, int* type),           \
       (platform, device, type), false)                                                         \
    OP(bool, rurez4u_get_cl_device_name, (size_t platform, size_t device, char* name),          \
       (platform, device, name), false)                                                         \
    OP(bool, rurez4u_get_cl_device_config,                                                      \
       (size_t platform, size_t device, size_t* first, size_t* second),                         \
       (platform, device, first, second), false)                                                \
    OP(void, rurez4u_set_cl_device_texture,                                                     \
       (size_t platform, size_t device, vyk::Texture* texture), (platform, device, texture),    \
       void())                                                                                  \
    OP(bool, rurez4u_get_cl_device_texture_id, (size_t platform, size_t device, int* id),       \
       (platform, device, id), false)                                                           \
    OP(bool, rurez4u_cl_device_indices_init, (size_t platform, size_t count),                   \
       (platform, count), false)                                                                \
    OP(void, rurez4u_cl_device_indices_get_count, (size_t platform, size_t* count),             \
       (platform, count), void())                                                               \
    OP(bool, rurez4u_cl_device_indices_set_value,                                               \
       (size_t platform, size_t entry, size_t device), (platform, entry, device), false)        \
    OP(void, rurez4u_cl_device_indices_get_value,                                               \
       (size_t platform, size_t entry, size_t* device), (platform, entry, device), void())

namespace vyk {

// The rows follow slot positions, not the order of use: emberly_init_stage_3 is slot 5,
// emberly_load_data 7, and stages 1, 2 and 4 are 12, 13 and 14. Sorting them by stage number would
// break the match with the plug-in. A changed parameter has to be changed in both lists of its
// row, in the same order, and has to agree with what the plug-in was built with. Most queries
// return a bool and write their answer through a pointer, but rurez4u_cl_device_indices_get_count
// and rurez4u_cl_device_indices_get_value return nothing, so their callers get no success flag to
// test.
class DemoLibPlugin : public Plugin {
public:
    // The table is handed over by name, without arguments, so it is not expanded yet: the macro
    // from plugin_ops.h can apply it with row handlers of its own. That is why a new operation
    // needs a row in the table and no separate declaration here. The fallbacks are false for the
    // bool operations and void() for the rest; void() is a legal expression to return from a void
    // function, so both kinds of row can share one form.
    VYK_PLUGIN_INTERFACE_OPS(VYK_DEMO_LIB_OPS)
};

}  // namespace vyk
