#include "plugins/python27/py_lib_render_target.h"

#include "host/capi/capi_render_target.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::CurrentWindow;
using binding::Fixed;
using binding::FlagIfOne;
using binding::In;
using binding::Out;

namespace {

// Every creator makes its target in the current window and gives its id, 0 when it failed.
template <auto F, class... Kinds>
constexpr PyCFunction new_target = py_fn_creator<F, CurrentWindow, Out<int>, Kinds...>;

// The fixed values of the creators.
using Rgba8 = Fixed<3>;
using OneColorTarget = Fixed<1>;
using Nearest = Fixed<0>;
using Linear = Fixed<1>;
using Clamped = Fixed<1>;
using NotMultisampled = Fixed<0>;
using NoDepthTexture = Fixed<0>;       // a depth render buffer instead
using DepthAsRenderBuffer = Fixed<1>;  // the late set-up asks the other way round

// The 2D creators' kinds follow the export's parameters: width, height, pixel format, colour
// targets, filtering, addressing, samples, depth texture.
constexpr auto create_v1 =
    new_target<qoz_gpu_render_target_create, Int, Int, Rgba8, OneColorTarget, Nearest, Clamped,
               NotMultisampled, NoDepthTexture>;
constexpr auto create_v2 =
    new_target<qoz_gpu_render_target_create, Int, Int, Rgba8, Unsigned, Nearest, Clamped,
               NotMultisampled, NoDepthTexture>;
constexpr auto create_ex = new_target<qoz_gpu_render_target_create, Int, Int, Int, OneColorTarget,
                                      Flag, Clamped, Int, NoDepthTexture>;
constexpr auto create_ex_v2 = new_target<qoz_gpu_render_target_create, Int, Int, Int,
                                         OneColorTarget, Flag, Flag, Int, NoDepthTexture>;
constexpr auto create_ex_v3 = new_target<qoz_gpu_render_target_create, Int, Int, Int, Unsigned,
                                         Flag, Flag, Int, NoDepthTexture>;
constexpr auto create_ex_v4 =
    new_target<qoz_gpu_render_target_create, Int, Int, Int, Unsigned, Flag, Flag, Int, Flag>;
constexpr auto create_rb = new_target<qoz_gpu_render_target_create_rb_depth_color, Int, Int, Int,
                                      Int, OneColorTarget>;
constexpr auto create_rb_v2 =
    new_target<qoz_gpu_render_target_create_rb_depth_color, Int, Int, Int, Int, Unsigned>;
constexpr auto create_array2d = new_target<qoz_gpu_render_target_create_2d_array, Unsigned>;

// bind and unbind are one export with a flag; unbind restores the window's framebuffer
// whatever the id.
constexpr auto bind_target = py_fn<qoz_gpu_render_target_bind, CurrentWindow, Int, Fixed<1>>;
constexpr auto unbind_target = py_fn<qoz_gpu_render_target_bind, CurrentWindow, Int, Fixed<0>>;

// Copies what is asked only for flags of exactly 1.
constexpr auto resolve_multisampling_v2 =
    py_fn<qoz_gpu_render_target_resolve_multisampling_v2, CurrentWindow, Int, Int, Unsigned,
          Unsigned, FlagIfOne, FlagIfOne>;

// Takes no argument: the pass works on the framebuffer bound now, whatever target id it is
// given.
constexpr auto apply_cmaa_intel = py_fn<qoz_gpu_render_target_apply_cmaa_intel, Fixed<0>>;

// Sets up an allocated target: RGBA 8-bit, one colour texture, a depth render buffer, linear
// filtering, clamped, not multisampled.
constexpr auto init_2d_v1 =
    py_fn<qoz_gpu_render_target_init_2d, CurrentWindow, Int, Int, Int, Rgba8, OneColorTarget,
          DepthAsRenderBuffer, Linear, Clamped, NotMultisampled>;

}  // namespace

PyMethodDef PyLibQozRenderTarget::ROWS[] = {
    {"create", create_v1, METH_VARARGS, "(width, height) - Creates a render target."},
    {"create_v2", create_v2, METH_VARARGS,
     "(width, height, num_color_targets) - Creates a render target with MRT support."},
    {"create_ex", create_ex, METH_VARARGS,
     "(width, height, pixel_format, linear_filtering, samples) - Creates a render target."},
    {"create_ex_v2", create_ex_v2, METH_VARARGS,
     "(width, height, pixel_format, linear_filtering, clamp_addressing, samples) - Creates a "
     "render target."},
    {"create_ex_v3", create_ex_v3, METH_VARARGS, ""},
    {"create_ex_v4", create_ex_v4, METH_VARARGS, ""},
    {"create_rb", create_rb, METH_VARARGS,
     "(width, height, pixel_format, samples) - Creates a color depth render buffer."},
    {"create_rb_v2", create_rb_v2, METH_VARARGS,
     "(width, height, pixel_format, samples, num_color_targets) - Creates a color depth render "
     "buffer."},
    {"create_depth", new_target<qoz_gpu_render_target_create_depth_only>, METH_VARARGS,
     "(width, height, linear_filtering) - Creates a depth only render target."},
    {"create_array2d", create_array2d, METH_VARARGS, ""},
    {"array2d_set_draw_layer", on_window<qoz_gpu_render_target_2d_array_set_draw_layer, Int,
                                         Unsigned>,
     METH_VARARGS, ""},
    {"create_cubemap", new_target<qoz_gpu_render_target_create_cube>, METH_VARARGS, ""},
    {"cubemap_set_draw_face", on_window<qoz_gpu_render_target_cubemap_set_draw_face>,
     METH_VARARGS, ""},
    {"kill", on_window<qoz_gpu_render_target_kill>, METH_VARARGS,
     "(rt_id) - Kills (cleanup + free resources) a render target."},
    {"bind", bind_target, METH_VARARGS, "(rt_id) - Binds the render target."},
    {"unbind", unbind_target, METH_VARARGS, "(rt_id) - Unbinds the render target."},
    {"resize", on_window<qoz_gpu_render_target_resize>, METH_VARARGS,
     "(rt_id, width, height) - Resizes a render target."},
    {"use_with_syphon", on_window<qoz_gpu_render_target_use_with_syphon>, METH_VARARGS,
     "(rt_id) - Sets the render target to be a source for Syphon (Mac OSX only)."},
    {"resolve_multisampling", on_window<qoz_gpu_render_target_resolve_multisampling>,
     METH_VARARGS, "(rt_src, rt_dst) - Resolves multisampling."},
    {"resolve_multisampling_v2", resolve_multisampling_v2, METH_VARARGS,
     "(rt_src, rt_dst, src_color_index, dst_color_index) - Resolves multisampling."},
    {"apply_cmaa_intel", apply_cmaa_intel, METH_VARARGS, "(rt_id) - Applies Intel CMAA."},
    {"alloc", new_target<qoz_gpu_render_target_alloc>, METH_VARARGS, ""},
    {"init_2d_v1", init_2d_v1, METH_VARARGS, ""},
    {"d3d12_set_optimized_clear_color",
     on_window<qoz_gpu_render_target_d3d12_set_optimized_clear_color>, METH_VARARGS, ""},
    {"d3d12_set_texture_update_options",
     on_window<qoz_gpu_render_target_d3d12_set_texture_update_options>, METH_VARARGS, ""},
    {"d3d12_set_color_handle_index",
     on_window<qoz_gpu_render_target_d3d12_set_color_handle_index, Int, Unsigned, Unsigned>,
     METH_VARARGS, ""},
    {"d3d12_set_depth_handle_index",
     on_window<qoz_gpu_render_target_d3d12_set_depth_handle_index, Int, Unsigned>,
     METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
