/*
 * Binds the C renderer calls to Lua-callable constants at compile time, then hands a class, a row
 * file and a rows object to the shared table include, which ties them to the registry. A script
 * call thus passes through its binding straight into the C call, and no state is kept here.
 */
#include "host/lua/lua_lib_renderer.h"

#include <lua.hpp>

#include <iterator>

#include "host/base/utils.h"
#include "host/capi/capi_renderer.h"
#include "host/capi/capi_renderer_explicit.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"
#include "host/script_docs/renderer_kinds.h"

namespace qoz {

using binding::CurrentWindow;
using binding::Fixed;
using binding::FlagIfOne;
using binding::Floats;
using binding::In;
using binding::IntIfNumber;
using binding::Ints;
using binding::Out;
using binding::OutFrom;
using binding::StringOnly;
using binding::TextOut;

namespace {

// Every row but the `_ptr` ones works on the current window; none takes a window id.
constexpr auto set_vsync = on_window<QOZ_C_Renderer_SetVsync>;
constexpr auto wireframe = on_window<qoz_renderer_wireframe>;

// ---- Explicit-API objects: the OpenGL renderer creates none ----

constexpr auto command_list_kill = on_window<qoz_renderer_command_list_kill>;
// Only the C function is named, so the script arguments follow its signature; changing that
// signature changes what scripts must pass.
constexpr auto command_list_open = on_window<qoz_renderer_command_list_open>;
constexpr auto command_list_close = on_window<qoz_renderer_command_list_close>;
constexpr auto command_list_execute = on_window<qoz_renderer_command_list_execute>;
constexpr auto command_list_reset = on_window<qoz_renderer_command_list_reset>;
constexpr auto execute_secondary_cmd = on_window<qoz_renderer_command_list_execute_secondary_cmd>;
constexpr auto render_pass_begin = on_window<qoz_renderer_command_list_render_pass_begin>;
constexpr auto render_pass_end = on_window<qoz_renderer_command_list_render_pass_end>;
constexpr auto render_pass_begin_v2 = on_window<qoz_renderer_command_list_render_pass_begin_v2>;
constexpr auto sampler_bind_root = on_window<qoz_renderer_texture_sampler_d3d12_bind_root>;

}  // namespace

// Returning 0 tells Lua there are no results, so a script that assigns the call gets nil.
int LuaLibQozRenderer::gl_render_test_triangle(lua_State*) { return 0; }

}  // namespace qoz

#define LUA_TABLE_CLASS LuaLibQozRenderer
#define LUA_TABLE_FILE "host/script_docs/renderer.def"
// Must match the extern that QOZ_LUA_LIB declares, lua_lib_ plus the library's name, or the
// registry's reference stays undefined at link time.
#define LUA_TABLE_ROWS lua_lib_renderer
#include "host/lua/lua_table_rows.inc"
