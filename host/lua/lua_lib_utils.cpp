#include "host/lua/lua_lib_utils.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_font.h"
#include "host/capi/capi_utils.h"
#include "host/capi/capi_utils_data_dylib.h"
#include "host/capi/capi_utils_dylib.h"
#include "host/capi/capi_utils_shared_variable.h"
#include "host/capi/capi_utils_sized.h"
#include "host/capi/capi_utils_screenshot.h"
#include "host/core/utils.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"
#include "core/foundation/utils.h"

namespace qoz {

using binding::AnyAsText;
using binding::AnyTextLength;
using binding::CurrentWindow;
using binding::FloatsOut;
using binding::Fixed;
using binding::In;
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

}  // namespace

int LuaLibQozUtils::is_luajit(lua_State* state) { return lua_push_number(state, 0); }

int LuaLibQozUtils::nop(lua_State*) { return 0; }

const luaL_Reg LuaLibQozUtils::ROWS[] = {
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
    {"shared_variable_set_value_4i",
     lua_fn<qoz_utils_shared_variable_set_value_4i, CurrentWindow, StringOnly>},
    {"shared_variable_get_value_4i",
     lua_fn<shared_variable_get_value_4i, CurrentWindow, StringOnly>},
    {"get_scripting_libs_dir", lua_fn<qoz_utils_get_scripting_libs_dir, Out<const char*>>},
    {"get_host_app_dir", lua_fn<qoz_utils_get_host_app_dir, Out<const char*>>},
    {"get_date_str", lua_fn<qoz_utils_get_date_str, ShortText>},
    {"extract_filename_from_path",
     lua_fn<extract_filename_from_path, StringOnly, TextOut<FILE_NAME_BUFFER>,
            TextOut<DIRECTORY_BUFFER>>},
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
    {"post_signal_to_core3d", lua_fn<QOZ_C_Utils_Core3DPostSignal>},
    {"get_signal_from_core3d", lua_fn<QOZ_C_Utils_Core3DGetSignal>},
    {"get_messagefrom_core3d", lua_fn<QOZ_C_Utils_Core3DGetMessage, ShortText>},
    {"post_message_to_core3d", lua_fn<QOZ_C_Utils_Core3DPostMessage>},
    {"get_vertex_size", lua_fn_result<qoz_utils_get_vertex_size>},
    {"get_scenegraph_dir", lua_fn<QOZ_C_Utils_GetScenegraphDirectory, Out<const char*>>},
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
