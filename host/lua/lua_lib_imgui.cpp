#include "host/lua/lua_lib_imgui.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "host/capi/capi_imgui.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::AnyAsGuiText;
using binding::CurrentWindow;
using binding::Fixed;
using binding::Floats;
using binding::FloatsEdited;
using binding::FloatsOut;
using binding::In;
using binding::SignedCount;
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

// ---- Value widgets, plot lines, combo boxes, images and the gizmo ----

// A failed creation reaches scripts as 4294967295, the 32-bit pattern of -1 read unsigned, which
// names no record when handed back. Indexes are read as 64-bit sizes; a plot line's value count
// is a 32-bit count widened with its sign, so that -1 asks for too many and is refused.
constexpr double NO_INDEX_FOR_SCRIPTS = 4294967295.0;

double index_for_scripts(size_t index)
{
    return index == SIZE_MAX ? NO_INDEX_FOR_SCRIPTS : static_cast<double>(index);
}

double combo_box_create_for_scripts(const char* label)
{
    return index_for_scripts(qoz_imgui_combo_box_create(label));
}

double plotline_create_for_scripts(const char* label, size_t num_values)
{
    return index_for_scripts(qoz_imgui_plotline_create(label, num_values));
}

// A widget's label; the rows without flags of their own pass 0.
using Label = In<const char*>;
using NoFlags = Fixed<0>;
// The gizmo's translation, rotation (degrees) and scale, three floats each.
using Gizmo3 = FloatsOut<3>;

}  // namespace

const luaL_Reg LuaLibQozImGui::ROWS[] = {
    {"button", lua_fn_result<qoz_imgui_button>},
    {"checkbox", lua_fn_result<qoz_imgui_checkbox>},
    {"columns", lua_fn<qoz_imgui_columns>},
    {"column_next", lua_fn<qoz_imgui_column_next>},
    {"color_edit_rgba", lua_fn<qoz_imgui_color_edit_4f, Label, Floats<4>, FloatsOut<4>, NoFlags>},
    {"color_edit_rgba_v2", lua_fn<qoz_imgui_color_edit_4f, Label, Floats<4>, FloatsOut<4>>},
    {"color_picker_rgba",
     lua_fn<qoz_imgui_color_picker_4f, Label, Floats<4>, FloatsOut<4>, NoFlags>},
    {"color_picker_rgba_v2", lua_fn<qoz_imgui_color_picker_4f, Label, Floats<4>, FloatsOut<4>>},
    {"combo_box_create", lua_fn_result<combo_box_create_for_scripts>},
    {"combo_box_add_item", lua_fn<qoz_imgui_combo_box_add_item>},
    {"combo_box_draw", lua_fn_result<qoz_imgui_combo_box_draw>},
    {"list_box_draw", lua_fn_result<qoz_imgui_list_box_draw>},
    {"frame_begin", lua_fn<qoz_imgui_frame_begin>},
    {"frame_end", lua_fn<qoz_imgui_frame_end>},
    {"get_content_region_available_width",
     lua_fn_result<qoz_imgui_get_content_region_available_width>},
    {"get_version", lua_fn<qoz_imgui_get_version, TextOut<128>>},
    {"get_window_size", lua_fn<window_size>},
    {"get_window_pos_size", lua_fn<qoz_imgui_get_window_pos_size>},
    {"gizmo_begin_frame", lua_fn<qoz_imgui_gizmo_begin_frame>},
    {"gizmo_set_rect", lua_fn<qoz_imgui_gizmo_set_rect>},
    {"gizmo_manipulate", lua_fn_result<qoz_imgui_gizmo_manipulate>},
    {"gizmo_decompose_matrix_to_components",
     lua_fn<qoz_imgui_gizmo_decompose_matrix_to_components, In<int>, Gizmo3, Gizmo3, Gizmo3>},
    {"gizmo_is_using", lua_fn_result<qoz_imgui_gizmo_is_using>},
    {"gizmo_is_over", lua_fn_result<qoz_imgui_gizmo_is_over>},
    {"gizmo_enable", lua_fn<qoz_imgui_gizmo_enable>},
    {"group_begin", lua_fn<qoz_imgui_group_begin>},
    {"group_end", lua_fn<qoz_imgui_group_end>},
    {"image", lua_fn<qoz_imgui_image>},
    {"image_button", lua_fn<qoz_imgui_image_button>},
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
    {"plotline_create", lua_fn_result<plotline_create_for_scripts, Label, SignedCount>},
    {"plotline_draw", lua_fn<qoz_imgui_plotline_draw>},
    {"plotline_get_value1f", lua_fn<qoz_imgui_plotline_get_value1f>},
    {"plotline_set_value1f", lua_fn<qoz_imgui_plotline_set_value1f>},
    {"plotline_set_value1f", lua_fn<qoz_imgui_plotline_set_value1f>},
    {"pop_item_width", lua_fn<qoz_imgui_pop_item_width>},
    {"progress_bar", lua_fn<qoz_imgui_progress_bar>},
    {"push_item_width", lua_fn<qoz_imgui_push_item_width>},
    {"radio_button", lua_fn_result<qoz_imgui_radio_button>},
    {"set_cur_font_display_offset", lua_fn<qoz_imgui_set_cur_font_display_offset>},
    {"get_cur_font_display_offset", lua_fn<qoz_imgui_get_cur_font_display_offset>},
    {"set_color", lua_fn<qoz_imgui_set_color>},
    {"set_tooltip", lua_fn<qoz_imgui_set_tooltip>},
    {"set_frame_border_size", lua_fn<qoz_imgui_set_frame_border_size>},
    {"set_frame_rounding", lua_fn<qoz_imgui_set_frame_rounding>},
    {"set_window_border_size", lua_fn<qoz_imgui_set_window_border_size>},
    {"set_window_rounding", lua_fn<qoz_imgui_set_window_rounding>},
    {"show_test_window", lua_fn<qoz_imgui_frame_show_test_window>},
    {"slider_1i", lua_fn_result<qoz_imgui_slider_1i>},
    {"slider_1f", lua_fn_result<qoz_imgui_slider_1f>},
    {"slider_4f", lua_fn<qoz_imgui_slider_4f, Label, Floats<4>, FloatsOut<4>>},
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
    {"vslider_1i", lua_fn_result<qoz_imgui_vslider_1i>},
    {"vslider_1f", lua_fn_result<qoz_imgui_vslider_1f>},
    {"widget", lua_fn<qoz_imgui_add_widget>},
    {"window_begin", lua_fn_result<window_begin_in_script_order>},
    {"window_begin_v2", lua_fn_result<window_begin_with_open_flag>},
    {"window_end", lua_fn<qoz_imgui_end>},
    {"_stop_dump_", _stop_dump_},
    {"show_demo", lua_fn<qoz_imgui_frame_demo>},
    {"input_text256", lua_fn_result<qoz_imgui_input_text256, Label, In<const char*>, NoFlags>},
    {"input_text256_v2", lua_fn_result<qoz_imgui_input_text256>},
    {"gizmo_recompose_matrix_from_components",
     lua_fn<qoz_imgui_gizmo_recompose_matrix_from_components, In<int>, Floats<3>, Floats<3>,
            Floats<3>>},
    {"gizmo_set_draw_list", lua_fn<qoz_imgui_gizmo_set_draw_list>},
    {"input_1f", lua_fn<qoz_imgui_input_1f, Label, FloatsEdited<1>, NoFlags>},
    {"input_1f_v2", lua_fn<qoz_imgui_input_1f, Label, FloatsEdited<1>>},
    {"input_2f", lua_fn<qoz_imgui_input_2f, Label, FloatsEdited<2>, NoFlags>},
    {"input_2f_v2", lua_fn<qoz_imgui_input_2f, Label, FloatsEdited<2>>},
    {"input_3f", lua_fn<qoz_imgui_input_3f, Label, FloatsEdited<3>, NoFlags>},
    {"input_3f_v2", lua_fn<qoz_imgui_input_3f, Label, FloatsEdited<3>>},
    {"input_4f", lua_fn<qoz_imgui_input_4f, Label, FloatsEdited<4>, NoFlags>},
    {"input_4f_v2", lua_fn<qoz_imgui_input_4f, Label, FloatsEdited<4>>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_imgui = {LuaLibQozImGui::ROWS, std::size(LuaLibQozImGui::ROWS) - 1};

}  // namespace qoz
