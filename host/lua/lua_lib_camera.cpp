/*
 * Builds Lua callables at compile time from the C camera functions, for the argument shapes that
 * need spelling out. The macros at the end then have the shared include generate the library's
 * rows from camera.def.
 */
#include "host/lua/lua_lib_camera.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_camera.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::CurrentWindow;
using binding::FloatIfNumber;
using binding::Floats;
using binding::FloatsOut;
using binding::In;
using binding::Integer;
using binding::NullPointer;

namespace {

using Matrix = Floats<16>;

// w counts only when the script gave a number; a numeric string is no w, which leaves 1.
constexpr auto set_lookat =
    lua_fn<qoz_camera_set_lookat, In<int>, In<float>, In<float>, In<float>, FloatIfNumber<1>>;
constexpr auto set_camera_position = lua_fn<qoz_camera_set_position>;
constexpr auto set_upvec = lua_fn<qoz_camera_set_up>;
constexpr auto get_view = lua_fn<qoz_camera_get_view, Integer>;
// This form is given the current window by its binding, while the pointer form below has no such
// argument bound.
constexpr auto load_gl2_matrix = lua_fn<QOZ_C_Camera_Load_GL2_Matrix, CurrentWindow>;
constexpr auto load_gl2_matrix_ptr = lua_fn<QOZ_C_Camera_Load_GL2_Matrix_ptr>;

}  // namespace

}  // namespace qoz

// These must be defined before the include that reads them.
#define LUA_TABLE_CLASS LuaLibQozCamera
#define LUA_TABLE_FILE "host/script_docs/camera.def"
#define LUA_TABLE_ROWS lua_lib_camera
#include "host/lua/lua_table_rows.inc"
