// The script library "render_target": its function rows, registered in every Lua state as the
// global table <prefix>render_target. Every row is one script-API call on the current window;
// the creators differ only in the values they fix, given here as the row's kinds.
#include "host/lua/lua_lib_render_target.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_render_target.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::ArgAt;
using binding::CurrentWindow;
using binding::Fixed;
using binding::FlagIfOne;
using binding::In;
using binding::Out;
using binding::SignedCount;

namespace {

// Pushes the new target's id, 0 when none was made.
template <auto F, class... Kinds>
constexpr lua_CFunction creator = lua_fn_creator<F, CurrentWindow, Out<int>, Kinds...>;

// The fixed values of the creators.
using Rgba8 = Fixed<3>;
using OneColorTarget = Fixed<1>;
using Nearest = Fixed<0>;
using Linear = Fixed<1>;
using Clamped = Fixed<1>;
using NotMultisampled = Fixed<0>;
using NoDepthTexture = Fixed<0>;       // a depth render buffer instead
using DepthAsRenderBuffer = Fixed<1>;  // the late set-up asks the other way round

// The kinds follow the export's parameters: width, height, pixel format, colour targets,
// filtering, addressing, samples, depth texture.
constexpr auto create = creator<qoz_gpu_render_target_create, In<int>, In<int>, Rgba8,
                                OneColorTarget, Nearest, Clamped, NotMultisampled,
                                NoDepthTexture>;
constexpr auto create_v2 =
    creator<qoz_gpu_render_target_create, In<int>, In<int>, Rgba8, In<unsigned long>,
            Nearest, Clamped, NotMultisampled, NoDepthTexture>;
constexpr auto create_rb =
    creator<qoz_gpu_render_target_create_rb_depth_color, In<int>, In<int>, In<int>, In<int>,
            OneColorTarget>;
// Its count is read as an int and widened with its sign, unlike the other creators' counts.
constexpr auto create_rb_v2 =
    creator<qoz_gpu_render_target_create_rb_depth_color, In<int>, In<int>, In<int>, In<int>,
            SignedCount>;
constexpr auto create_ex =
    creator<qoz_gpu_render_target_create, In<int>, In<int>, In<int>, OneColorTarget, In<bool>,
            Clamped, In<int>, NoDepthTexture>;
constexpr auto create_ex_v2 =
    creator<qoz_gpu_render_target_create, In<int>, In<int>, In<int>, OneColorTarget, In<bool>,
            In<bool>, In<int>, NoDepthTexture>;
// The scripts give the colour-target count before the pixel format, the export after it.
constexpr auto create_ex_v3 =
    creator<qoz_gpu_render_target_create, In<int>, In<int>, ArgAt<4, In<int>>,
            ArgAt<3, In<unsigned long>>, ArgAt<5, In<bool>>, ArgAt<6, In<bool>>,
            ArgAt<7, In<int>>, NoDepthTexture>;
constexpr auto create_ex_v4 =
    creator<qoz_gpu_render_target_create, In<int>, In<int>, ArgAt<4, In<int>>,
            ArgAt<3, In<unsigned long>>, ArgAt<5, In<bool>>, ArgAt<6, In<bool>>,
            ArgAt<7, In<int>>, ArgAt<8, In<bool>>>;
constexpr auto create_rect =
    creator<qoz_gpu_render_target_create_rect, In<int>, In<int>, Rgba8, Linear, NotMultisampled>;

// bind and unbind are one export with a flag; unbind restores the window's framebuffer
// whatever the id.
constexpr auto bind_target = on_window<qoz_gpu_render_target_bind, In<int>, Fixed<1>>;
constexpr auto unbind_target = on_window<qoz_gpu_render_target_bind, In<int>, Fixed<0>>;

// Copies what is asked only for flags of exactly 1: with four arguments, nothing.
constexpr auto resolve_multisampling_v2 =
    on_window<qoz_gpu_render_target_resolve_multisampling_v2, In<int>, In<int>,
              In<unsigned long>, In<unsigned long>, FlagIfOne, FlagIfOne>;

// Sets up an allocated target: RGBA 8-bit, one colour texture, a depth render buffer, linear
// filtering, clamped, not multisampled.
constexpr auto init_2d_v1 =
    on_window<qoz_gpu_render_target_init_2d, In<int>, In<int>, In<int>, Rgba8, OneColorTarget,
              DepthAsRenderBuffer, Linear, Clamped, NotMultisampled>;

}  // namespace

const luaL_Reg LuaLibQozRenderTarget::ROWS[] = {
    {"create", create},
    {"create_v2", create_v2},
    {"create_rb", create_rb},
    {"create_rb_v2", create_rb_v2},
    {"create_ex", create_ex},
    {"create_ex_v2", create_ex_v2},
    {"create_ex_v3", create_ex_v3},
    {"create_ex_v4", create_ex_v4},
    {"create_rect", create_rect},
    {"create_cubemap", creator<qoz_gpu_render_target_create_cube>},
    {"cubemap_set_draw_face", on_window<qoz_gpu_render_target_cubemap_set_draw_face>},
    {"create_array2d", creator<qoz_gpu_render_target_create_2d_array>},
    {"array2d_set_draw_layer", on_window<qoz_gpu_render_target_2d_array_set_draw_layer>},
    {"create_depth", creator<qoz_gpu_render_target_create_depth_only>},
    {"create_depth_rect", creator<qoz_gpu_render_target_create_depth_only_rect>},
    {"kill", on_window<qoz_gpu_render_target_kill>},
    {"bind", bind_target},
    {"activate", bind_target},
    {"unbind", unbind_target},
    {"deactivate", unbind_target},
    {"execute_cmd_buffer", on_window<qoz_gpu_render_target_submit>},
    {"use_with_syphon", on_window<qoz_gpu_render_target_use_with_syphon>},
    {"resize", on_window<qoz_gpu_render_target_resize>},
    {"clear_color_buffer", on_window<qoz_gpu_render_target_clear_color_buffer>},
    {"clear_depth_buffer", on_window<qoz_gpu_render_target_clear_depth_buffer>},
    {"resolve_multisampling", on_window<qoz_gpu_render_target_resolve_multisampling>},
    {"resolve_multisampling_v2", resolve_multisampling_v2},
    {"apply_cmaa_intel", on_window<qoz_gpu_render_target_apply_cmaa_intel>},
    {"alloc", creator<qoz_gpu_render_target_alloc>},
    {"init_2d_v1", init_2d_v1},
    {"d3d12_set_optimized_clear_color",
     on_window<qoz_gpu_render_target_d3d12_set_optimized_clear_color>},
    {"d3d12_set_texture_update_options",
     on_window<qoz_gpu_render_target_d3d12_set_texture_update_options>},
    {"d3d12_set_color_handle_index", on_window<qoz_gpu_render_target_d3d12_set_color_handle_index>},
    {"d3d12_set_depth_handle_index", on_window<qoz_gpu_render_target_d3d12_set_depth_handle_index>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_render_target = {LuaLibQozRenderTarget::ROWS,
                                          std::size(LuaLibQozRenderTarget::ROWS) - 1};

}  // namespace qoz
