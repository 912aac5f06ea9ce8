#include "host/lua/lua_lib_utils.h"

#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <iterator>

#include "core/base/utils.h"
#include "host/capi/capi_font.h"
#include "host/capi/capi_gpumon.h"
#include "host/capi/capi_utils.h"
#include "host/capi/capi_utils_data_dylib.h"
#include "host/capi/capi_utils_dylib.h"
#include "host/capi/capi_utils_helpers.h"
#include "host/capi/capi_utils_picking.h"
#include "host/capi/capi_utils_screenshot.h"
#include "host/capi/capi_utils_shared_variable.h"
#include "host/capi/capi_utils_sized.h"
#include "host/capi/capi_utils_spout.h"
#include "host/capi/capi_utils_webcam.h"
#include "host/core/twbar.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"
#include "host/plugin_api/ant_tweak_bar_plugin.h"
#include "host/script_docs/utils_kinds.h"

namespace qoz {

namespace {

using ScriptName = In<const char*>;
using Flag = In<bool>;

// Scripts give the renderer and its render window first, the font after them.
int font_render_ptr_in_script_order(void* renderer, void* render_window, void* font, int x,
                                    int y, float r, float g, float b, float a, const char* text,
                                    unsigned long length)
{
    return QOZ_C_Utils_BitmapFontRender_Ptr(font, renderer, render_window, x, y, r, g, b, a, text,
                                            length);
}

// ---- Files, host control, shared data, messages and user libraries ----

// A split path's file name keeps 511 characters; its directory needs fewer than 1024.
constexpr size_t FILE_NAME_BUFFER = 512;
constexpr size_t DIRECTORY_BUFFER = 1024;
// A global string element comes back with at most 4095 characters.
constexpr size_t GLOBAL_TEXT_BUFFER = 4096;
// A network message comes back with at most 255 characters, all that the queue keeps of it
// (Core3D::NETWORK_MESSAGE_TEXT_LIMIT).
constexpr size_t NETWORK_MESSAGE_BUFFER = 256;

// The file name first, then the directory; a path without a separator leaves both empty.
int extract_filename_from_path(const char* path, char* filename, char* directory)
{
    vyk::ExtractFilenameFromPath(path, directory, DIRECTORY_BUFFER, filename, FILE_NAME_BUFFER);
    return 1;
}

int global_array_char_get(unsigned long index, char* buffer)
{
    return capi::global_array_char_get(index, buffer, GLOBAL_TEXT_BUFFER) ? 1 : 0;
}

// The length first, then the text (at most 255 characters, always terminated).
int network_message_pop(unsigned long* length, char* buffer)
{
    return qoz_utils_network_messages_pop(buffer, NETWORK_MESSAGE_BUFFER - 1, length);
}

// ---- Scene objects, progress bar, maths and picking ----

// The window receives a whole scale: the single-precision value truncated toward zero.
int tripod_camera_scale_whole(int window_id, float scale)
{
    return qoz_utils_tripod_visualizer_camera_scale(window_id, std::trunc(scale));
}

int tripod_object_scale_whole(int window_id, float scale)
{
    return qoz_utils_tripod_visualizer_object_scale(window_id, std::trunc(scale));
}

// Face index, distance and hit point x, y, z on a hit; the single value -1 otherwise.
int push_ray_hit(lua_State* state, bool bounding_sphere_test)
{
    const int object_id = lua_arg_int(state, 1);
    float origin[3];
    float direction[3];
    for (int i = 0; i < 3; ++i) {
        origin[i] = lua_arg_float(state, 2 + i);
        direction[i] = lua_arg_float(state, 5 + i);
    }
    unsigned long face = 0;
    float distance = 0.0f;
    float hit[3] = {};
    if (!qoz_utils_raycast_object(0, origin, direction, object_id, &face, &distance, hit,
                                  bounding_sphere_test))
        return lua_push_number(state, -1);
    lua_push_number(state, static_cast<double>(face));
    lua_push_number(state, distance);
    for (float value : hit)
        lua_push_number(state, value);
    return 5;
}

// ---- Tweak bars: variables bound to globals of the calling state ----

using TwBar = ::AntTweakBarPlugin;

// The key of the registry table whose keys are the names that twbar_add_var_quat4f bound: the
// plug-in reports quaternions and colours as one kind, and only this tells them apart.
const char TWBAR_QUATERNIONS = 0;

void push_quaternion_names(lua_State* state)
{
    if (lua_rawgetp(state, LUA_REGISTRYINDEX, &TWBAR_QUATERNIONS) == LUA_TTABLE)
        return;
    lua_pop(state, 1);
    lua_newtable(state);
    lua_pushvalue(state, -1);
    lua_rawsetp(state, LUA_REGISTRYINDEX, &TWBAR_QUATERNIONS);
}

void mark_quaternion_name(lua_State* state, const char* name, bool quaternion)
{
    push_quaternion_names(state);
    if (quaternion)
        lua_pushboolean(state, 1);
    else
        lua_pushnil(state);
    lua_setfield(state, -2, name);
    lua_pop(state, 1);
}

bool is_quaternion_name(lua_State* state, const char* name)
{
    push_quaternion_names(state);
    const bool found = lua_getfield(state, -1, name) != LUA_TNIL;
    lua_pop(state, 2);
    return found;
}

const char* const XYZW_FIELDS[] = {"x", "y", "z", "w"};
const char* const RGBA_FIELDS[] = {"r", "g", "b", "a"};

enum class TwBarScalar { Float, Integer, Boolean };
enum class TwBarVector { Dir3f, Rgba, Quat4f };

// Adds the variable only when the global var_name holds a number or a numeric text.
int add_scalar_var(lua_State* state, TwBarScalar kind)
{
    const int bar_id = lua_arg_int(state, 1);
    const char* name = lua_arg_string_only(state, 2);
    const char* definition = lua_arg_string_only(state, 3);
    if (!name)
        return 0;
    lua_getglobal(state, name);
    const int global = lua_gettop(state);
    if (lua_isnumber(state, global)) {
        // The global's value is no argument: read as an int leniently, never refused.
        const double value = lua_tonumber(state, global);
        switch (kind) {
        case TwBarScalar::Float:
            qoz_twbar_add_var_float(bar_id, name, lua_arg_float(state, global), definition);
            break;
        case TwBarScalar::Integer:
            qoz_twbar_add_var_integer(bar_id, name, lua_number_to_int(value), definition);
            break;
        case TwBarScalar::Boolean:
            qoz_twbar_add_var_boolean(bar_id, name, lua_number_to_int(value) != 0, definition);
            break;
        }
    }
    lua_pop(state, 1);
    return 0;
}

// Adds the variable only when the global var_name is a table; a missing or non-number field
// gives 0.
int add_vector_var(lua_State* state, TwBarVector kind)
{
    const int bar_id = lua_arg_int(state, 1);
    const char* name = lua_arg_string_only(state, 2);
    const char* definition = lua_arg_string_only(state, 3);
    if (!name)
        return 0;
    if (lua_getglobal(state, name) == LUA_TTABLE) {
        const char* const* fields = kind == TwBarVector::Rgba ? RGBA_FIELDS : XYZW_FIELDS;
        float v[4] = {};
        for (int i = 0; i < (kind == TwBarVector::Dir3f ? 3 : 4); ++i) {
            lua_getfield(state, -1, fields[i]);
            if (lua_type(state, -1) == LUA_TNUMBER)
                v[i] = static_cast<float>(lua_tonumber(state, -1));
            lua_pop(state, 1);
        }
        switch (kind) {
        case TwBarVector::Dir3f:
            qoz_twbar_add_var_dir3f(bar_id, name, v[0], v[1], v[2], definition);
            break;
        case TwBarVector::Rgba:
            if (qoz_twbar_add_var_rgba(bar_id, name, v[0], v[1], v[2], v[3], definition))
                mark_quaternion_name(state, name, false);
            break;
        case TwBarVector::Quat4f:
            if (qoz_twbar_add_var_quat4f(bar_id, name, v[0], v[1], v[2], v[3], definition))
                mark_quaternion_name(state, name, true);
            break;
        }
    }
    lua_pop(state, 1);
    return 0;
}

// Sets the fields of the global table `name`; false, with the name pushed, when the global is
// no table. `name` is a text of the Lua state, which a script run by _G's __index cannot free.
bool set_global_fields(lua_State* state, const char* name, const char* const* fields,
                       const float* values, int count)
{
    if (lua_getglobal(state, name) != LUA_TTABLE) {
        lua_pop(state, 1);
        lua_pushstring(state, name);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        lua_push_number(state, values[i]);
        lua_setfield(state, -2, fields[i]);
    }
    lua_pop(state, 1);
    return true;
}

void set_global_number(lua_State* state, const char* name, double value)
{
    lua_push_number(state, value);
    lua_setglobal(state, name);
}

// Pushes a copy of the variable's name, or nothing, false, when the bar has no such variable.
// The plug-in's own text dies with its bar, and a global read or written by name may run a
// script (_G's __index or __newindex) that kills the bar: only the copy is used after.
bool push_var_name(lua_State* state, int bar_id, uint64_t index)
{
    const char* name = nullptr;
    if (!qoz_twbar_get_var_name(bar_id, index, &name) || !name)
        return false;
    lua_pushstring(state, name);
    return true;
}

// Writes one variable's value back, by its kind, to the global named on top of the stack,
// which it leaves there; false as set_global_fields. Every value is taken from the bar before
// a global is touched.
bool copy_var_back_to_name(lua_State* state, int bar_id, uint64_t index, int type)
{
    const char* name = lua_tostring(state, -1);
    float values[4] = {};
    switch (type) {
    case TwBar::VAR_TYPE_INTEGER: {
        int value = 0;
        if (qoz_twbar_get_var_integer(bar_id, index, &value))
            set_global_number(state, name, value);
        return true;
    }
    case TwBar::VAR_TYPE_FLOAT:
        if (qoz_twbar_get_var_float(bar_id, index, values))
            set_global_number(state, name, values[0]);
        return true;
    case TwBar::VAR_TYPE_BOOLEAN: {
        bool value = false;
        if (qoz_twbar_get_var_boolean(bar_id, index, &value))
            set_global_number(state, name, value ? 1 : 0);
        return true;
    }
    case TwBar::VAR_TYPE_XYZ:
        qoz_twbar_get_var_xyz(bar_id, index, values);
        return set_global_fields(state, name, XYZW_FIELDS, values, 3);
    case TwBar::VAR_TYPE_XYZW:
        qoz_twbar_get_var_xyzw(bar_id, index, values);
        return set_global_fields(
            state, name, is_quaternion_name(state, name) ? XYZW_FIELDS : RGBA_FIELDS, values, 4);
    default:
        return true;
    }
}

// Writes one variable's value back by its kind; false as set_global_fields.
bool copy_var_back(lua_State* state, int bar_id, uint64_t index)
{
    int type = 0;
    if (!qoz_twbar_get_var_type(bar_id, index, &type) || !push_var_name(state, bar_id, index))
        return true;
    if (!copy_var_back_to_name(state, bar_id, index, type))
        return false;
    lua_pop(state, 1);
    return true;
}

// Every variable of every bar, in the plug-in's order; false as set_global_fields.
bool copy_bars_back(lua_State* state)
{
    const uint64_t bars = qoz_twbar_get_num_bars();
    for (uint64_t b = 0; b < bars; ++b) {
        const int bar_id = qoz_twbar_get_bar_id(b);
        uint64_t vars = 0;
        if (!qoz_twbar_get_num_vars(bar_id, &vars))
            continue;
        for (uint64_t v = 0; v < vars; ++v)
            if (!copy_var_back(state, bar_id, v))
                return false;
    }
    return true;
}

// ---- Devices and the text plug-in ----

// The plug-in's text, at a 2D or a 3D position, shown whatever the script gave.
using PlacedText = binding::AnyAsText;

}  // namespace

int LuaLibQozUtils::is_luajit(lua_State* state) { return lua_push_number(state, 0); }

int LuaLibQozUtils::nop(lua_State*) { return 0; }

int LuaLibQozUtils::raycast_cast_ray(lua_State* state) { return push_ray_hit(state, true); }

int LuaLibQozUtils::raycast_cast_ray_v2(lua_State* state)
{
    return push_ray_hit(state, lua_arg_flag(state, 8));
}

int LuaLibQozUtils::twbar_add_var_float(lua_State* state)
{
    return add_scalar_var(state, TwBarScalar::Float);
}

int LuaLibQozUtils::twbar_add_var_integer(lua_State* state)
{
    return add_scalar_var(state, TwBarScalar::Integer);
}

int LuaLibQozUtils::twbar_add_var_boolean(lua_State* state)
{
    return add_scalar_var(state, TwBarScalar::Boolean);
}

int LuaLibQozUtils::twbar_add_var_rgba(lua_State* state)
{
    return add_vector_var(state, TwBarVector::Rgba);
}

int LuaLibQozUtils::twbar_add_var_dir3f(lua_State* state)
{
    return add_vector_var(state, TwBarVector::Dir3f);
}

int LuaLibQozUtils::twbar_add_var_quat4f(lua_State* state)
{
    return add_vector_var(state, TwBarVector::Quat4f);
}

// The error is raised here, after the copy has returned: no object or lock of the copy is
// alive when Lua jumps out, so the next call starts afresh.
int LuaLibQozUtils::twbar_update(lua_State* state)
{
    if (!copy_bars_back(state))
        return luaL_error(state, "twbar_update: the global '%s' is not a table",
                          lua_tostring(state, -1));
    return 0;
}

}  // namespace qoz

#define LUA_TABLE_CLASS LuaLibQozUtils
#define LUA_TABLE_FILE "host/script_docs/utils.def"
#define LUA_TABLE_ROWS lua_lib_utils
#include "host/lua/lua_table_rows.inc"
