#include "host/lua/lua_lib_utils.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_font.h"
#include "host/capi/capi_gpumon.h"
#include "host/capi/capi_utils.h"
#include "host/capi/capi_utils_data_dylib.h"
#include "host/capi/capi_utils_screenshot.h"
#include "host/capi/capi_utils_spout.h"
#include "host/capi/capi_utils_webcam.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::AnyAsText;
using binding::AnyTextLength;
using binding::CurrentWindow;
using binding::Fixed;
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

// ---- Devices and the text plug-in ----

// The plug-in's text, at a 2D or a 3D position, shown whatever the script gave.
using PlacedText = binding::AnyAsText;
using Int = In<int>;

// A window's webcam or Spout sender: the current window's.
template <auto F, class... Kinds>
constexpr lua_CFunction on_window = lua_fn<F, CurrentWindow, Kinds...>;
template <auto F, class... Kinds>
constexpr lua_CFunction result_on_window = lua_fn_result<F, CurrentWindow, Kinds...>;

}  // namespace

int LuaLibQozUtils::is_luajit(lua_State* state) { return lua_push_number(state, 0); }

int LuaLibQozUtils::nop(lua_State*) { return 0; }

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
    {"get_elapsed_time", lua_fn<QOZ_C_Utils_GetElapsedTime>},
    {"get_hw_platform", lua_fn<qoz_utils_get_hw_platform, ShortText>},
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
    {"set_new_scene_filename", lua_fn<qoz_utils_set_new_scene_filename>},
    // The mask is read as a 64-bit value; its low 32 bits are what an unsigned 32-bit read gives.
    {"set_thread_affinity_mask", lua_fn<qoz_utils_set_thread_affinity_mask>},
    {"thread_sleep", lua_fn<qoz_utils_thread_sleep>},
    {"webcam_create", on_window<qoz_utils_webcam_create>},
    {"webcam_get_frame_size", on_window<qoz_utils_webcam_get_frame_size>},
    {"webcam_get_name", on_window<qoz_utils_webcam_get_name, Int, ShortText>},
    {"webcam_get_num", on_window<qoz_utils_webcam_get_num>},
    {"webcam_grab_frame", on_window<qoz_utils_webcam_grab_frame>},
    {"webcam_kill", on_window<qoz_utils_webcam_kill>},
    {"webcam_start", result_on_window<qoz_utils_webcam_start>},
    {"webcam_stop", on_window<qoz_utils_webcam_stop>},
    {"webcam_update_texture", on_window<qoz_utils_webcam_update_texture>},
    {"stop_demo", lua_fn<qoz_utils_stop_demo>},
    {"_stop_dump_", _stop_dump_},
    {"nop", nop},
    {"get_date_str", lua_fn<qoz_utils_get_date_str, ShortText>},
    {"ftgl_font_render_setup", lua_fn<qoz_utils_ftgl_text2d_render_setup>},
    {"ftgl_font_render_draw", lua_fn<qoz_utils_ftgl_text2d_render_draw>},
    {"ftgl_font_render_finish", lua_fn<qoz_utils_ftgl_text2d_render_finish>},
    {"ftgl_font_texture_killall", lua_fn<qoz_utils_ftgl_font_killall>},
    {"font_getptr", lua_fn<QOZ_C_Utils_GetFontPtr>},
    {"font_render3d_ptr",
     lua_fn<qoz_utils_bitmap_font_render_3d_ptr, In<void*>, In<void*>, Float, Float, Float, Float,
            Float, Float, Float, In<const char*>, StringLength<10>>},
    {"font_render_ptr",
     lua_fn<font_render_ptr_in_script_order, In<void*>, In<void*>, In<void*>, In<int>, In<int>,
            Float, Float, Float, Float, In<const char*>, StringLength<10>>},
    {"font_set_viewport_info_ptr", lua_fn<QOZ_C_Utils_BitmapFontSetViewportInfo_ptr>},
    {"get_vertex_size", lua_fn_result<qoz_utils_get_vertex_size>},
    {"spout_create_sender", lua_fn_creator<qoz_utils_spout_create_sender, CurrentWindow>},
    {"spout_kill_sender", result_on_window<qoz_utils_spout_kill_sender>},
    {"spout_send_texture", result_on_window<qoz_utils_spout_send_texture>},
    {"spout_send_texture_rt", result_on_window<qoz_utils_spout_send_texture_rt>},
    {"spout_register_directshow_filter", lua_fn_result<qoz_utils_spout_register_directshow_filter>},
    {"ftgl_demo_start", lua_fn<qoz_utils_ftgl_demo_start>},
    {"ftgl_demo_stop", lua_fn<qoz_utils_ftgl_demo_stop>},
    {"ftgl_demo_render", lua_fn<qoz_utils_ftgl_demo_render>},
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
