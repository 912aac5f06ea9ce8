#include "host/lua/lua_lib_imgui.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_imgui.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::AnyAsGuiText;
using binding::CurrentWindow;
using binding::Fixed;
using binding::In;
using binding::TextOut;

namespace {

// Scripts give a window's size before its position, and never a close button.
bool window_begin_in_script_order(const char* title, int width, int height, int x, int y,
                                  int flags, int pos_condition, int size_condition)
{
    return qoz_imgui_begin(title, x, y, width, height, flags, pos_condition, size_condition,
                           nullptr);
}

// ---- Windows, layout, style, menus, tabs and trees ----

// The open flag goes in as the script's number and comes back as 1 while the window stays
// open, 0 once its close button shut it.
bool window_begin_with_open_flag(const char* title, int width, int height, int x, int y,
                                 int flags, int pos_condition, int size_condition, int open,
                                 int* still_open)
{
    int flag = open != 0 ? 1 : 0;
    const bool expanded = qoz_imgui_begin(title, x, y, width, height, flags, pos_condition,
                                          size_condition, &flag);
    *still_open = flag != 0 ? 1 : 0;
    return expanded;
}

void window_size(float* width, float* height)
{
    *width = qoz_imgui_get_window_width();
    *height = qoz_imgui_get_window_height();
}

}  // namespace

const luaL_Reg LuaLibQozImGui::ROWS[] = {
    {"columns", lua_fn<qoz_imgui_columns>},
    {"column_next", lua_fn<qoz_imgui_column_next>},
    {"frame_begin", lua_fn<qoz_imgui_frame_begin>},
    {"frame_end", lua_fn<qoz_imgui_frame_end>},
    {"get_content_region_available_width",
     lua_fn_result<qoz_imgui_get_content_region_available_width>},
    {"get_version", lua_fn<qoz_imgui_get_version, TextOut<128>>},
    {"get_window_size", lua_fn<window_size>},
    {"get_window_pos_size", lua_fn<qoz_imgui_get_window_pos_size>},
    {"group_begin", lua_fn<qoz_imgui_group_begin>},
    {"group_end", lua_fn<qoz_imgui_group_end>},
    {"init", lua_fn_result<qoz_imgui_init, CurrentWindow>},
    {"is_any_item_hovered", lua_fn_result<qoz_imgui_is_any_item_hovered>},
    {"is_item_clicked", lua_fn_result<qoz_imgui_is_item_clicked>},
    {"is_item_hovered", lua_fn_result<qoz_imgui_is_item_hovered>},
    {"is_window_hovered", lua_fn_result<qoz_imgui_is_window_hovered>},
    {"menu_begin_main_bar", lua_fn_result<qoz_imgui_menu_begin_main_bar>},
    {"menu_end_main_bar", lua_fn<qoz_imgui_menu_end_main_bar>},
    {"menu_begin_bar", lua_fn_result<qoz_imgui_menu_begin_bar>},
    {"menu_end_bar", lua_fn<qoz_imgui_menu_end_bar>},
    {"menu_begin", lua_fn_result<qoz_imgui_menu_begin>},
    {"menu_end", lua_fn<qoz_imgui_menu_end>},
    {"menu_item", lua_fn_result<qoz_imgui_menu_item>},
    {"pop_item_width", lua_fn<qoz_imgui_pop_item_width>},
    {"push_item_width", lua_fn<qoz_imgui_push_item_width>},
    {"set_cur_font_display_offset", lua_fn<qoz_imgui_set_cur_font_display_offset>},
    {"get_cur_font_display_offset", lua_fn<qoz_imgui_get_cur_font_display_offset>},
    {"set_color", lua_fn<qoz_imgui_set_color>},
    {"set_tooltip", lua_fn<qoz_imgui_set_tooltip>},
    {"set_frame_border_size", lua_fn<qoz_imgui_set_frame_border_size>},
    {"set_frame_rounding", lua_fn<qoz_imgui_set_frame_rounding>},
    {"set_window_border_size", lua_fn<qoz_imgui_set_window_border_size>},
    {"set_window_rounding", lua_fn<qoz_imgui_set_window_rounding>},
    {"show_test_window", lua_fn<qoz_imgui_frame_show_test_window>},
    {"tab_bar_add", lua_fn_result<qoz_imgui_tab_bar_add>},
    {"tab_bar_begin", lua_fn<qoz_imgui_tab_bar_begin>},
    {"tab_bar_end", lua_fn<qoz_imgui_tab_bar_end>},
    {"terminate", lua_fn<qoz_imgui_terminate, CurrentWindow>},
    {"text", lua_fn<qoz_imgui_text, AnyAsGuiText>},
    {"tree_node", lua_fn_result<qoz_imgui_tree_node>},
    {"tree_node_leaf", lua_fn_result<qoz_imgui_tree_node_leaf, In<const char*>, Fixed<0>>},
    {"tree_node_leaf_v2", lua_fn_result<qoz_imgui_tree_node_leaf>},
    {"tree_pop", lua_fn<qoz_imgui_tree_pop>},
    {"text_rgba", lua_fn<qoz_imgui_text_rgba, AnyAsGuiText>},
    {"text_wrapped", lua_fn<qoz_imgui_text_wrapped, AnyAsGuiText>},
    {"widget", lua_fn<qoz_imgui_add_widget>},
    {"window_begin", lua_fn_result<window_begin_in_script_order>},
    {"window_begin_v2", lua_fn_result<window_begin_with_open_flag>},
    {"window_end", lua_fn<qoz_imgui_end>},
    {"_stop_dump_", _stop_dump_},
    {"show_demo", lua_fn<qoz_imgui_frame_demo>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_imgui = {LuaLibQozImGui::ROWS, std::size(LuaLibQozImGui::ROWS) - 1};

}  // namespace qoz
