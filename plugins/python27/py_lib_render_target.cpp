// The module kq_render_target: its rows are the library's table, host/script_docs/render_target.def.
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

}  // namespace qoz

#define PY_TABLE_CLASS PyLibQozRenderTarget
#define PY_TABLE_FILE "host/script_docs/render_target.def"
#define PY_TABLE_LIBRARY render_target
#include "plugins/python27/py_table_rows.inc"
