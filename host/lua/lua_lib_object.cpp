/*
 * Wraps engine-object exports as Lua functions for the script library "object". The constants pair
 * an export with the binders that fill its parameters, and the macros at the end name the class,
 * definition file and rows for the shared row include.
 */
#include "host/lua/lua_lib_object.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_object.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::CurrentWindow;
using binding::FloatsOut;
using binding::In;
using binding::Integer;
using binding::NullPointer;
using binding::Out;

namespace {

using Axis = FloatsOut<3>;

// The bounding-volume getters that push one of size, centre or radius.
template <auto F>
constexpr auto box_size = lua_fn<F, In<int>, Axis, NullPointer, NullPointer>;
// F must take its outputs in the order size, centre, radius; the binder's place selects the one
// pushed.
template <auto F>
constexpr auto sphere_center = lua_fn<F, In<int>, NullPointer, Axis, NullPointer>;
// The radius is a single float, unlike the three-float outputs before it.
template <auto F>
constexpr auto sphere_radius = lua_fn<F, In<int>, NullPointer, NullPointer, Out<float>>;

constexpr auto set_position = lua_fn<QOZ_C_Object_Set_Position>;
constexpr auto set_position_ptr = lua_fn<QOZ_C_Object_Set_Position_ptr>;

// Rows that share one function under two names.
constexpr auto average_vertices_normal = lua_fn<qoz_object_average_vertices_normal>;
constexpr auto render_geometry_prepare = lua_fn<qoz_object_render_geometry_prepare, CurrentWindow>;
// The first argument follows Lua's integer rule, so an id of 2.5 is refused.
constexpr auto rotate_vertices = lua_fn<qoz_object_rotate_vertices_quaternion, Integer>;
constexpr auto rotate_vertices_euler_xyz = lua_fn<qoz_object_rotate_vertices_euler_xyz, Integer>;
constexpr auto update_automatic_uniforms =
    lua_fn<qoz_object_update_automatic_uniforms, CurrentWindow>;
constexpr auto use_old_opengl = lua_fn<qoz_object_use_old_opengl>;
constexpr auto use_gl2_vertex_array = lua_fn<qoz_object_use_gl2_vertex_array>;
constexpr auto use_gl2_vertex_array_ptr = lua_fn<qoz_object_use_gl2_vertex_array_ptr>;

}  // namespace

}  // namespace qoz

#define LUA_TABLE_CLASS LuaLibQozObject
#define LUA_TABLE_FILE "host/script_docs/object.def"
#define LUA_TABLE_ROWS lua_lib_object
#include "host/lua/lua_table_rows.inc"
