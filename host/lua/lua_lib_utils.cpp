#include "host/lua/lua_lib_utils.h"

#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <iterator>

#include "core/foundation/math.h"
#include "core/foundation/utils.h"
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
#include "host/core/utils.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"
#include "plugins/anttweakbar/ant_tweak_bar_plugin.h"

namespace qoz {

using binding::AnyAsText;
using binding::AnyTextLength;
using binding::CurrentWindow;
using binding::Fixed;
using binding::Floats;
using binding::FloatsOut;
using binding::In;
using binding::NullPointer;
using binding::Out;
using binding::StringLength;
using binding::StringOnly;
using binding::TextOut;

namespace {

// The script API copies at most 127 characters of a short text into these.
constexpr size_t SHORT_TEXT_BUFFER = 128;
// A dropped file's path: at most 1023 characters.
constexpr size_t PATH_BUFFER = 1024;

using ShortText = TextOut<SHORT_TEXT_BUFFER>;
using ScriptName = In<const char*>;
using Flag = In<bool>;
using Float = In<float>;

// Scripts give the renderer and its render window first, the font after them.
int font_render_ptr_in_script_order(void* renderer, void* render_window, void* font, int x,
                                    int y, float r, float g, float b, float a, const char* text,
                                    unsigned long length)
{
    return QOZ_C_Utils_BitmapFontRender_Ptr(font, renderer, render_window, x, y, r, g, b, a, text,
                                            length);
}

// ---- Files, host control, shared data, messages and user libraries ----

// File dialogs write into this; the chosen path has at most 1023 characters.
constexpr size_t DIALOG_PATH_BUFFER = 1024;
// A split path's file name keeps 511 characters; its directory needs fewer than 1024.
constexpr size_t FILE_NAME_BUFFER = 512;
constexpr size_t DIRECTORY_BUFFER = 1024;
// A global string element comes back with at most 4095 characters.
constexpr size_t GLOBAL_TEXT_BUFFER = 4096;
// A network message comes back with at most 255 characters.
constexpr size_t NETWORK_MESSAGE_BUFFER = 256;

// The dialogs give back the chosen path first, then whether one was chosen.
int nfd_open_dialog_path_first(const char* filters, const char* default_path, char* path,
                               int* chosen)
{
    *chosen = qoz_utils_nfd_open_dialog(filters, default_path, path);
    return 1;
}

int nfd_save_dialog_path_first(const char* filters, const char* default_path, char* path,
                               int* chosen)
{
    *chosen = qoz_utils_nfd_save_dialog(filters, default_path, path);
    return 1;
}

int nfd_pick_folder_path_first(const char* default_path, char* path, int* chosen)
{
    *chosen = qoz_utils_nfd_pick_folder(default_path, path);
    return 1;
}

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

// The four integers go back as four values, as the four floats do.
int shared_variable_get_value_4i(int window_id, const char* name, int* x, int* y, int* z, int* w)
{
    int values[4] = {0, 0, 0, 0};
    const int found = qoz_utils_shared_variable_get_value_4i(window_id, name, values);
    *x = values[0];
    *y = values[1];
    *z = values[2];
    *w = values[3];
    return found;
}

// An unknown library, a missing entry point or a null answer all give an empty text.
int dylib_get_message(int window_id, int dylib_id, const char** text)
{
    const char* message = qoz_utils_dylib_get_message(window_id, dylib_id);
    *text = message != nullptr ? message : "";
    return 1;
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
        switch (kind) {
        case TwBarScalar::Float:
            qoz_twbar_add_var_float(bar_id, name, lua_arg_float(state, global), definition);
            break;
        case TwBarScalar::Integer:
            qoz_twbar_add_var_integer(bar_id, name, lua_arg_int(state, global), definition);
            break;
        case TwBarScalar::Boolean:
            qoz_twbar_add_var_boolean(bar_id, name, lua_arg_int(state, global) != 0, definition);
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
// no table.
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

// Writes one variable's value back by its kind; false as set_global_fields.
bool copy_var_back(lua_State* state, int bar_id, uint64_t index)
{
    int type = 0;
    const char* name = nullptr;
    if (!qoz_twbar_get_var_type(bar_id, index, &type) ||
        !qoz_twbar_get_var_name(bar_id, index, &name) || !name)
        return true;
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
using Int = In<int>;

}  // namespace

int LuaLibQozUtils::is_luajit(lua_State* state) { return lua_push_number(state, 0); }

int LuaLibQozUtils::nop(lua_State*) { return 0; }

int LuaLibQozUtils::progress_bar_set_percent(lua_State* state)
{
    return lua_fn<qoz_utils_set_progress_bar_percent, CurrentWindow, Float>(state);
}

int LuaLibQozUtils::progress_bar_set_caption(lua_State* state)
{
    return lua_fn<qoz_utils_set_progress_bar_caption, CurrentWindow, StringOnly>(state);
}

// min + (max - min) * 2^-31 * n in single precision, n from the process-wide `rand`.
int LuaLibQozUtils::random(lua_State* state)
{
    return lua_push_number(state, vyk::Math::rnd(0.0f, 1.0f));
}

int LuaLibQozUtils::raycast_cast_ray(lua_State* state) { return push_ray_hit(state, true); }

int LuaLibQozUtils::raycast_cast_ray_v2(lua_State* state)
{
    return push_ray_hit(state, lua_arg_flag(state, 8));
}

// Single precision throughout: a negative value gives NaN.
int LuaLibQozUtils::math_sqrt(lua_State* state)
{
    return lua_push_number(state, std::sqrt(lua_arg_float(state, 1)));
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

const luaL_Reg LuaLibQozUtils::ROWS[] = {
    {"cpu_get_mem_available_size_mb", lua_fn<qoz_quorv_get_cpu_mem_available_size_mb>},
    {"cpu_get_mem_size_mb", lua_fn<qoz_quorv_get_cpu_mem_size_mb>},
    {"cpu_get_name", lua_fn<qoz_quorv_get_cpu_name, ShortText>},
    {"cpu_get_speed_mhz", lua_fn<qoz_quorv_get_cpu_speed_mhz>},
    {"cpu_usage_cleanup", lua_fn<qoz_utils_cpu_usage_cleanup>},
    {"cpu_usage_get_core_count", lua_fn_result<qoz_utils_cpu_usage_get_core_count>},
    {"cpu_usage_get_physical_core_count",
     lua_fn_result<qoz_utils_cpu_usage_get_physical_core_count>},
    {"cpu_usage_get_core_usage", lua_fn_result<qoz_utils_cpu_usage_get_core_usage>},
    {"cpu_usage_init", lua_fn_result<qoz_utils_cpu_usage_init>},
    {"cpu_usage_update", lua_fn<qoz_utils_cpu_usage_update>},
    {"do_screenshot", lua_fn<qoz_do_screenshot, CurrentWindow, StringOnly>},
    {"do_screenshot_v2", lua_fn<qoz_do_screenshot_v2, CurrentWindow, StringOnly>},
    {"do_screenshot_v3", lua_fn<qoz_do_screenshot_v3, CurrentWindow, StringOnly>},
    {"do_screenshot_v4", lua_fn<qoz_do_screenshot_v4, CurrentWindow>},
    {"drop_files_get_num_files", lua_fn<qoz_utils_drop_files_get_num_files>},
    {"drop_files_get_file_by_index",
     lua_fn<qoz_utils_drop_files_get_file_by_index, In<unsigned long>, TextOut<PATH_BUFFER>>},
    // A threaded run always gets a worker window.
    {"exe_script", lua_fn<QOZ_C_Utils_Core3DExecuteScript, ScriptName, CurrentWindow>},
    {"exe_script_v2",
     lua_fn<qoz_utils_execute_script, ScriptName, CurrentWindow, Flag, Flag, Fixed<0>>},
    {"exe_script_v3", lua_fn<qoz_utils_execute_script, ScriptName, CurrentWindow>},
    {"font_create", lua_fn_creator<QOZ_C_Utils_BitmapFontCreate, CurrentWindow>},
    {"font_render",
     lua_fn<QOZ_C_Utils_BitmapFontRender, CurrentWindow, In<int>, In<int>, In<int>, Float, Float,
            Float, Float, AnyAsText, AnyTextLength<8>>},
    {"font_render3d",
     lua_fn<qoz_utils_bitmap_font_render_3d, CurrentWindow, In<int>, Float, Float, Float, Float,
            Float, Float, Float, AnyAsText, AnyTextLength<9>>},
    {"font_set_viewport_info", lua_fn<QOZ_C_Utils_BitmapFontSetViewportInfo, CurrentWindow>},
    {"ftgl_font_add_text2d",
     lua_fn<qoz_utils_ftgl_text2d_add, Int, Float, Float, Float, Float, Float, Float, PlacedText>},
    {"ftgl_font_add_text3d",
     lua_fn<qoz_utils_ftgl_text3d_add, Int, Float, Float, Float, Float, Float, Float, Float,
            PlacedText>},
    {"ftgl_font_clear", lua_fn<qoz_utils_ftgl_text2d_clear>},
    // With the plug-in's own vertex format.
    {"ftgl_font_create", lua_fn_creator<qoz_utils_ftgl_text2d_init, Out<int>, Int, NullPointer>},
    {"ftgl_font_kill", lua_fn<qoz_utils_ftgl_text2d_cleanup>},
    {"ftgl_font_render", lua_fn<qoz_utils_ftgl_text2d_render>},
    {"ftgl_font_texture_kill", lua_fn<qoz_utils_ftgl_font_kill>},
    {"ftgl_font_texture_load", lua_fn_creator<qoz_utils_ftgl_font_load, Out<int>, StringOnly>},
    {"get_app_version", lua_fn<qoz_utils_get_version>},
    {"get_app_dir", lua_fn<qoz_utils_get_host_app_dir, Out<const char*>>},
    {"get_command_line", lua_fn<qoz_utils_get_command_line, Out<const char*>>},
    {"get_demo_dir", lua_fn<QOZ_C_Utils_GetScenegraphDirectory, Out<const char*>>},
    {"get_elapsed_time", lua_fn<QOZ_C_Utils_GetElapsedTime>},
    {"get_hw_platform", lua_fn<qoz_utils_get_hw_platform, ShortText>},
    {"get_lib_dir", lua_fn<qoz_utils_get_scripting_libs_dir, Out<const char*>>},
    {"get_os_info", lua_fn<qoz_utils_get_os_info, ShortText, ShortText>},
    {"get_platform", lua_fn_result<qoz_utils_get_platform>},
    {"get_platform_name", lua_fn<qoz_utils_get_platform_name, Out<const char*>>},
    {"get_time_step", lua_fn<qoz_utils_get_time_step>},
    {"get_uptime", lua_fn<qoz_utils_get_uptime>},
    {"grid_create", lua_fn_creator<qoz_utils_grid_create, CurrentWindow>},
    {"grid_set_display_lines_options",
     lua_fn<qoz_utils_grid_set_display_lines_options, CurrentWindow>},
    {"grid_set_geometry_params", lua_fn<qoz_utils_grid_set_geometry_params, CurrentWindow>},
    {"grid_set_lines_color", lua_fn<qoz_utils_grid_set_lines_color, CurrentWindow>},
    {"grid_set_main_lines_color", lua_fn<qoz_utils_grid_set_main_lines_color, CurrentWindow>},
    {"grid_set_main_x_axis_color", lua_fn<qoz_utils_grid_set_main_x_axis_color, CurrentWindow>},
    {"grid_set_main_z_axis_color", lua_fn<qoz_utils_grid_set_main_z_axis_color, CurrentWindow>},
    {"hex_color_to_rgb", lua_fn<qoz_utils_hex_color_to_rgb, StringOnly, FloatsOut<3>>},
    {"is_luajit", is_luajit},
    {"is_rpi", lua_fn_result<qoz_utils_is_rpi>},
    {"is_tinker_board", lua_fn_result<qoz_utils_is_tinker_board>},
    {"is_sbc", lua_fn_result<qoz_utils_is_sbc>},
    {"is_64bit", lua_fn_result<qoz_utils_is_64bit>},
    {"nfd_open_dialog",
     lua_fn<nfd_open_dialog_path_first, In<const char*>, In<const char*>,
            TextOut<DIALOG_PATH_BUFFER>>},
    {"nfd_save_dialog",
     lua_fn<nfd_save_dialog_path_first, In<const char*>, In<const char*>,
            TextOut<DIALOG_PATH_BUFFER>>},
    {"nfd_pick_folder",
     lua_fn<nfd_pick_folder_path_first, In<const char*>, TextOut<DIALOG_PATH_BUFFER>>},
    {"open_url", lua_fn<qoz_utils_open_url, StringOnly>},
    {"progress_bar_inc", lua_fn<qoz_utils_progress_bar_inc, Float, StringOnly>},
    {"progress_bar_set", lua_fn<qoz_utils_progress_bar_set_params, Float, StringOnly>},
    {"project_3d_to_2d_v1",
     lua_fn<qoz_utils_project_3d_to_2d_v1, In<int>, In<int>, Floats<4>, FloatsOut<2>>},
    {"project_3d_to_2d_v2",
     lua_fn<qoz_utils_project_3d_to_2d_v2, In<int>, Floats<4>, FloatsOut<2>>},
    {"random", random},
    {"raycast_cast_ray", raycast_cast_ray},
    {"raycast_cast_ray_v2", raycast_cast_ray_v2},
    {"raycast_get_ray", lua_fn<qoz_utils_raycast_get_ray, CurrentWindow, In<int>, In<int>,
                               In<int>, FloatsOut<3>, FloatsOut<3>, Fixed<0>>},
    {"raycast_get_ray_ortho_cam",
     lua_fn<qoz_utils_raycast_get_ray, CurrentWindow, In<int>, In<int>, In<int>, FloatsOut<3>,
            FloatsOut<3>, Fixed<1>>},
    {"set_new_scene_filename", lua_fn<qoz_utils_set_new_scene_filename>},
    // The mask is read as a 64-bit value; its low 32 bits are what an unsigned 32-bit read gives.
    {"set_thread_affinity_mask", lua_fn<qoz_utils_set_thread_affinity_mask>},
    {"shared_variable_create",
     lua_fn_creator<qoz_utils_shared_variable_create, CurrentWindow, Out<int>, StringOnly>},
    {"shared_variable_create_array",
     lua_fn_creator<qoz_utils_shared_variable_create_v2, CurrentWindow, Out<int>, StringOnly,
                    StringOnly>},
    {"shared_variable_is_exist",
     lua_fn_result<qoz_utils_shared_variable_is_exist, CurrentWindow, StringOnly>},
    {"shared_variable_kill", lua_fn<qoz_utils_shared_variable_kill, CurrentWindow, StringOnly>},
    {"shared_variable_get_array_value_1f",
     lua_fn<qoz_utils_shared_variable_get_array_value_1f, CurrentWindow, StringOnly>},
    {"shared_variable_get_array_value_1i",
     lua_fn<qoz_utils_shared_variable_get_array_value_1i, CurrentWindow, StringOnly>},
    // The text is this thread's own copy, pushed whole; nil when no variable has the name.
    {"shared_variable_get_array_value_str",
     lua_fn<qoz_utils_shared_variable_get_array_value_str, CurrentWindow, StringOnly,
            In<unsigned long>, Out<char*>>},
    {"shared_variable_get_value_4f",
     lua_fn<qoz_utils_shared_variable_get_value_4f, CurrentWindow, StringOnly, FloatsOut<4>>},
    {"shared_variable_set_array_value_1f",
     lua_fn<qoz_utils_shared_variable_set_array_value_1f, CurrentWindow, StringOnly>},
    {"shared_variable_set_array_value_1i",
     lua_fn<qoz_utils_shared_variable_set_array_value_1i, CurrentWindow, StringOnly>},
    {"shared_variable_set_array_value_str",
     lua_fn<qoz_utils_shared_variable_set_array_value_str, CurrentWindow, StringOnly,
            In<unsigned long>, StringOnly>},
    {"shared_variable_set_value_4f",
     lua_fn<qoz_utils_shared_variable_set_value_4f, CurrentWindow, StringOnly>},
    {"shared_variable_get_value_str",
     lua_fn<qoz_utils_shared_variable_get_value_str, CurrentWindow, StringOnly, Out<char*>>},
    {"shared_variable_set_value_str",
     lua_fn<qoz_utils_shared_variable_set_value_str, CurrentWindow, StringOnly, StringOnly>},
    {"sys_exec", lua_fn<qoz_utils_sys_exec, StringOnly, StringOnly, StringOnly>},
    {"thread_sleep", lua_fn<qoz_utils_thread_sleep>},
    {"trace", lua_fn<Utils::trace, StringOnly>},
    {"tripod_visualizer_camera_render",
     lua_fn<qoz_utils_tripod_visualizer_camera_render, CurrentWindow>},
    {"webcam_create", on_window<qoz_utils_webcam_create>},
    {"webcam_get_frame_size", on_window<qoz_utils_webcam_get_frame_size>},
    {"webcam_get_name", on_window<qoz_utils_webcam_get_name, Int, ShortText>},
    {"webcam_get_num", on_window<qoz_utils_webcam_get_num>},
    {"webcam_grab_frame", on_window<qoz_utils_webcam_grab_frame>},
    {"webcam_kill", on_window<qoz_utils_webcam_kill>},
    {"webcam_start", result_on_window<qoz_utils_webcam_start>},
    {"webcam_stop", on_window<qoz_utils_webcam_stop>},
    {"webcam_update_texture", on_window<qoz_utils_webcam_update_texture>},
    {"twbar_define", lua_fn<qoz_twbar_define, StringOnly>},
    {"twbar_create", lua_fn_creator<qoz_twbar_create, StringOnly, StringOnly>},
    {"twbar_kill", lua_fn<qoz_twbar_kill>},
    {"twbar_resize", lua_fn<qoz_twbar_resize>},
    {"twbar_add_separator", lua_fn<qoz_twbar_add_separator>},
    {"twbar_add_caption", lua_fn<qoz_twbar_add_caption, In<int>, StringOnly>},
    {"twbar_add_var_float", twbar_add_var_float},
    {"twbar_add_var_integer", twbar_add_var_integer},
    {"twbar_add_var_boolean", twbar_add_var_boolean},
    {"twbar_add_var_xyz", twbar_add_var_dir3f},
    {"twbar_add_var_rgba", twbar_add_var_rgba},
    {"twbar_add_var_dir3f", twbar_add_var_dir3f},
    {"twbar_add_var_quat4f", twbar_add_var_quat4f},
    {"twbar_update", twbar_update},
    {"twbar_draw", lua_fn<qoz_twbar_draw>},
    {"box_create", lua_fn_creator<qoz_utils_box_create, CurrentWindow>},
    {"box_update_size", lua_fn<qoz_utils_box_update_size, CurrentWindow>},
    {"box_update_size_from_bv", lua_fn<qoz_utils_box_update_size_from_bv, CurrentWindow>},
    {"sphere_create", lua_fn_creator<qoz_utils_sphere_create, CurrentWindow>},
    {"sphere_update_radius", lua_fn<qoz_utils_sphere_update_radius, CurrentWindow>},
    {"sphere_update_radius_from_bv",
     lua_fn<qoz_utils_sphere_update_radius_from_bv, CurrentWindow>},
    {"circle_create", lua_fn_creator<qoz_utils_circle_create, CurrentWindow>},
    {"circle_update_radius", lua_fn<qoz_utils_circle_update_radius, CurrentWindow>},
    {"line_create", lua_fn_creator<qoz_utils_line_create, CurrentWindow>},
    {"line_set_start_position", lua_fn<qoz_utils_line_set_start_position, CurrentWindow>},
    {"line_set_end_position", lua_fn<qoz_utils_line_set_end_position, CurrentWindow>},
    {"line_set_start_color", lua_fn<qoz_utils_line_set_start_color, CurrentWindow>},
    {"line_set_end_color", lua_fn<qoz_utils_line_set_end_color, CurrentWindow>},
    {"spline_create", lua_fn_creator<qoz_utils_create_spline, CurrentWindow>},
    {"spline_add_keyframe", lua_fn<qoz_utils_spline_add_keyframe, CurrentWindow>},
    {"spline_set_keyframe", lua_fn<qoz_utils_spline_set_keyframe, CurrentWindow>},
    {"spline_get_value", lua_fn<qoz_utils_spline_get_value, CurrentWindow, In<int>, Float,
                                FloatsOut<3>>},
    {"trackball_init", lua_fn<qoz_utils_trackball_init>},
    {"trackball_get_orientation",
     lua_fn<qoz_utils_trackball_get_orientation, In<int>, In<int>, In<int>, In<int>,
            FloatsOut<4>>},
    {"stop_demo", lua_fn<qoz_utils_stop_demo>},
    {"_stop_dump_", _stop_dump_},
    {"convert_file_to_bin", lua_fn<qoz_utils_convert_file_to_bin>},
    {"exe_lua_script_dynlib",
     lua_fn<qoz_utils_exe_lua_script_dynlib, CurrentWindow, In<const char*>, Flag>},
    {"nop", nop},
    {"global_array_int_alloc", lua_fn<qoz_utils_global_array_int_alloc>},
    {"global_array_int_get", lua_fn<qoz_utils_global_array_int_get>},
    {"global_array_int_set", lua_fn<qoz_utils_global_array_int_set>},
    {"global_array_float_alloc", lua_fn<qoz_utils_global_array_float_alloc>},
    {"global_array_float_get", lua_fn<qoz_utils_global_array_float_get>},
    {"global_array_float_set", lua_fn<qoz_utils_global_array_float_set>},
    {"global_array_char_alloc", lua_fn<qoz_utils_global_array_char_alloc>},
    {"global_array_char_set", lua_fn<qoz_utils_global_array_char_set>},
    {"global_array_char_get",
     lua_fn<global_array_char_get, In<unsigned long>, TextOut<GLOBAL_TEXT_BUFFER>>},
    {"tripod_visualizer_camera_set_scale",
     lua_fn<tripod_camera_scale_whole, CurrentWindow>},
    {"tripod_visualizer_object_render",
     lua_fn<qoz_utils_tripod_visualizer_object_render, CurrentWindow>},
    {"tripod_visualizer_object_set_scale",
     lua_fn<tripod_object_scale_whole, CurrentWindow>},
    {"shared_variable_set_value_4i",
     lua_fn<qoz_utils_shared_variable_set_value_4i, CurrentWindow, StringOnly>},
    {"shared_variable_get_value_4i",
     lua_fn<shared_variable_get_value_4i, CurrentWindow, StringOnly>},
    {"progress_bar_set_percent", progress_bar_set_percent},
    {"progress_bar_set_caption", progress_bar_set_caption},
    {"get_scripting_libs_dir", lua_fn<qoz_utils_get_scripting_libs_dir, Out<const char*>>},
    {"get_host_app_dir", lua_fn<qoz_utils_get_host_app_dir, Out<const char*>>},
    {"get_date_str", lua_fn<qoz_utils_get_date_str, ShortText>},
    {"ftgl_font_render_setup", lua_fn<qoz_utils_ftgl_text2d_render_setup>},
    {"ftgl_font_render_draw", lua_fn<qoz_utils_ftgl_text2d_render_draw>},
    {"ftgl_font_render_finish", lua_fn<qoz_utils_ftgl_text2d_render_finish>},
    {"ftgl_font_texture_killall", lua_fn<qoz_utils_ftgl_font_killall>},
    {"extract_filename_from_path",
     lua_fn<extract_filename_from_path, StringOnly, TextOut<FILE_NAME_BUFFER>,
            TextOut<DIRECTORY_BUFFER>>},
    {"set_progress_bar_percent", progress_bar_set_percent},
    {"set_progress_bar_caption", progress_bar_set_caption},
    {"trace_v2", lua_fn<Utils::trace_v2, StringOnly>},
    {"messagebox_info", lua_fn<qoz_utils_messagebox_info>},
    {"messagebox_warning", lua_fn<qoz_utils_messagebox_warning, StringOnly>},
    {"messagebox_error", lua_fn<qoz_utils_messagebox_error, StringOnly>},
    {"messagebox_question", lua_fn<qoz_utils_messagebox_question, StringOnly>},
    {"font_getptr", lua_fn<QOZ_C_Utils_GetFontPtr>},
    {"font_render3d_ptr",
     lua_fn<qoz_utils_bitmap_font_render_3d_ptr, In<void*>, In<void*>, Float, Float, Float, Float,
            Float, Float, Float, In<const char*>, StringLength<10>>},
    {"font_render_ptr",
     lua_fn<font_render_ptr_in_script_order, In<void*>, In<void*>, In<void*>, In<int>, In<int>,
            Float, Float, Float, Float, In<const char*>, StringLength<10>>},
    {"font_set_viewport_info_ptr", lua_fn<QOZ_C_Utils_BitmapFontSetViewportInfo_ptr>},
    {"math_sqrt", math_sqrt},
    {"math_normalize_vec3", lua_fn<qoz_utils_math_normalize_vec3, Floats<3>, FloatsOut<3>>},
    {"math_length_vec3", lua_fn<qoz_utils_math_length_vec3, Floats<3>, Floats<3>>},
    {"post_signal_to_core3d", lua_fn<QOZ_C_Utils_Core3DPostSignal>},
    {"get_signal_from_core3d", lua_fn<QOZ_C_Utils_Core3DGetSignal>},
    {"get_messagefrom_core3d", lua_fn<QOZ_C_Utils_Core3DGetMessage, ShortText>},
    {"post_message_to_core3d", lua_fn<QOZ_C_Utils_Core3DPostMessage>},
    {"get_vertex_size", lua_fn_result<qoz_utils_get_vertex_size>},
    {"get_scenegraph_dir", lua_fn<QOZ_C_Utils_GetScenegraphDirectory, Out<const char*>>},
    {"spout_create_sender", lua_fn_creator<qoz_utils_spout_create_sender, CurrentWindow>},
    {"spout_kill_sender", result_on_window<qoz_utils_spout_kill_sender>},
    {"spout_send_texture", result_on_window<qoz_utils_spout_send_texture>},
    {"spout_send_texture_rt", result_on_window<qoz_utils_spout_send_texture_rt>},
    {"spout_register_directshow_filter", lua_fn_result<qoz_utils_spout_register_directshow_filter>},
    {"ftgl_demo_start", lua_fn<qoz_utils_ftgl_demo_start>},
    {"ftgl_demo_stop", lua_fn<qoz_utils_ftgl_demo_stop>},
    {"ftgl_demo_render", lua_fn<qoz_utils_ftgl_demo_render>},
    {"dylib_load", lua_fn<qoz_utils_dylib_load, CurrentWindow, StringOnly>},
    {"dylib_unload", lua_fn<qoz_utils_dylib_unload, CurrentWindow>},
    {"dylib_start",
     lua_fn<qoz_utils_dylib_start, CurrentWindow, In<int>, In<int>, In<int>, StringOnly>},
    {"dylib_stop", lua_fn<qoz_utils_dylib_stop, CurrentWindow, In<int>, StringOnly>},
    {"dylib_frame", lua_fn<qoz_utils_dylib_frame, CurrentWindow, In<int>, Float, StringOnly>},
    {"dylib_resize",
     lua_fn<qoz_utils_dylib_resize, CurrentWindow, In<int>, In<int>, In<int>, StringOnly>},
    {"dylib_set_message", lua_fn<qoz_utils_dylib_set_message, CurrentWindow, In<int>, StringOnly>},
    {"dylib_get_message", lua_fn<dylib_get_message, CurrentWindow, In<int>, Out<const char*>>},
    {"network_message_pop",
     lua_fn<network_message_pop, Out<unsigned long>, TextOut<NETWORK_MESSAGE_BUFFER>>},
    {"font_bm_create",
     lua_fn_creator<qoz_utils_bm_font_create, CurrentWindow, Out<int>, StringOnly, StringOnly>},
    {"font_bm_create_from_dynlib",
     lua_fn_creator<qoz_utils_bm_font_create_from_dynlib, CurrentWindow, StringOnly, Flag,
                    StringOnly>},
    {"font_bm_get_charset_texture",
     lua_fn<qoz_utils_bm_font_get_charset_texture, CurrentWindow>},
    {"font_bm_set_scale", lua_fn<qoz_utils_bm_font_set_scale, CurrentWindow>},
    {"font_bm_draw_text_2d",
     lua_fn<qoz_utils_bm_font_draw_text_2d, CurrentWindow, In<int>, In<int>, In<int>, Float, Float,
            Float, Float, StringOnly>},
    {"font_bm_draw_text_3d",
     lua_fn<qoz_utils_bm_font_draw_text_3d, CurrentWindow, In<int>, Float, Float, Float, Float,
            Float, Float, Float, StringOnly>},
    {"font_bm_draw_reset", lua_fn<qoz_utils_bm_font_draw_reset, CurrentWindow>},
    {"font_bm_update", lua_fn<qoz_utils_bm_font_update, CurrentWindow>},
    {"font_bm_render", lua_fn<qoz_utils_bm_font_render, CurrentWindow>},
    {"renderer_getptr", lua_fn<QOZ_C_Utils_GetRendererPtr, CurrentWindow>},
    {"render_window_getptr", lua_fn<QOZ_C_Utils_GetRenderWindowPtr, CurrentWindow>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_utils = {LuaLibQozUtils::ROWS, std::size(LuaLibQozUtils::ROWS) - 1};

}  // namespace qoz
