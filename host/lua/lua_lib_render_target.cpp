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

}  // namespace qoz

#define LUA_TABLE_CLASS LuaLibQozRenderTarget
#define LUA_TABLE_FILE "host/script_docs/render_target.def"
#define LUA_TABLE_ROWS lua_lib_render_target
#include "host/lua/lua_table_rows.inc"
