#include "plugins/python27/py_lib_imgui.h"

#include <cstdint>

#include "host/capi/capi_imgui.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::CurrentWindow;
using binding::Fixed;
using binding::Floats;
using binding::FloatsOut;
using binding::In;
using binding::TextOut;

namespace {

// Scripts give a window's size before its position, and no close button.
bool window_begin_in_script_order(const char* title, int width, int height, int x, int y,
                                  int flags, int pos_condition, int size_condition)
{
    return qoz_imgui_begin(title, x, y, width, height, flags, pos_condition, size_condition,
                           nullptr);
}

// The open flag goes in as the script's int and comes back as 1 while the window stays open,
// 0 once its close button shut it.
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

// Plot lines and combo boxes reach scripts as unsigned 32-bit indexes: a failed creation (all
// bits set) reads 4294967295, which names no record when handed back.
uint32_t plotline_create_for_scripts(const char* label, unsigned int num_values)
{
    return static_cast<uint32_t>(qoz_imgui_plotline_create(label, num_values));
}

uint32_t combo_box_create_for_scripts(const char* label)
{
    return static_cast<uint32_t>(qoz_imgui_combo_box_create(label));
}

// A widget's label; the rows without flags of their own pass 0.
using Label = In<const char*>;
using NoFlags = Fixed<0>;
// A plot line's or combo box's index, and a plot line's value index ("I").
using GuiIndex = In<unsigned int>;
using Button = In<bool>;
// The GUI is always stepped with no elapsed time.
using NoTimeStep = Fixed<0>;
// The gizmo's translation, rotation (degrees) and scale, three floats each.
using Gizmo3 = FloatsOut<3>;

// The same method under two names: input_text256_v2 takes no flags either.
constexpr PyCFunction input_text256 =
    py_fn_result<qoz_imgui_input_text256, Label, In<const char*>, NoFlags>;

}  // namespace

PyMethodDef PyLibQozImGui::ROWS[] = {
    {"init", py_fn_result<qoz_imgui_init, CurrentWindow>, METH_VARARGS, ""},
    {"terminate", py_fn<qoz_imgui_terminate, CurrentWindow>, METH_VARARGS, ""},
    {"frame_begin",
     py_fn<qoz_imgui_frame_begin, In<int>, In<int>, In<int>, In<int>, Button, Button, NoTimeStep>,
     METH_VARARGS, ""},
    {"frame_end", py_fn<qoz_imgui_frame_end>, METH_VARARGS, ""},
    {"frame_demo", py_fn<qoz_imgui_frame_demo>, METH_VARARGS, ""},
    {"frame_show_test_window", py_fn<qoz_imgui_frame_show_test_window>, METH_VARARGS, ""},
    {"get_version", py_fn<qoz_imgui_get_version, TextOut<128>>, METH_VARARGS, ""},
    {"set_color", py_fn<qoz_imgui_set_color>, METH_VARARGS, ""},
    {"set_frame_border_size", py_fn<qoz_imgui_set_frame_border_size>, METH_VARARGS, ""},
    {"set_frame_rounding", py_fn<qoz_imgui_set_frame_rounding>, METH_VARARGS, ""},
    {"set_window_border_size", py_fn<qoz_imgui_set_window_border_size>, METH_VARARGS, ""},
    {"set_window_rounding", py_fn<qoz_imgui_set_window_rounding>, METH_VARARGS, ""},
    {"window_begin", py_fn_result<window_begin_in_script_order>, METH_VARARGS, ""},
    {"window_begin_v2", py_fn_result<window_begin_with_open_flag>, METH_VARARGS, ""},
    {"window_end", py_fn<qoz_imgui_end>, METH_VARARGS, ""},
    {"text", py_fn<qoz_imgui_text>, METH_VARARGS, ""},
    {"text_rgba", py_fn<qoz_imgui_text_rgba>, METH_VARARGS, ""},
    {"text_wrapped", py_fn<qoz_imgui_text_wrapped>, METH_VARARGS, ""},
    {"columns", py_fn<qoz_imgui_columns>, METH_VARARGS, ""},
    {"column_next", py_fn<qoz_imgui_column_next>, METH_VARARGS, ""},
    {"group_begin", py_fn<qoz_imgui_group_begin>, METH_VARARGS, ""},
    {"group_end", py_fn<qoz_imgui_group_end>, METH_VARARGS, ""},
    {"widget", py_fn<qoz_imgui_add_widget>, METH_VARARGS, ""},
    {"push_item_width", py_fn<qoz_imgui_push_item_width>, METH_VARARGS, ""},
    {"pop_item_width", py_fn<qoz_imgui_pop_item_width>, METH_VARARGS, ""},
    {"get_window_size", py_fn<window_size>, METH_VARARGS, ""},
    {"get_window_pos_size", py_fn<qoz_imgui_get_window_pos_size>, METH_VARARGS, ""},
    {"get_content_region_available_width",
     py_fn_result<qoz_imgui_get_content_region_available_width>, METH_VARARGS, ""},
    {"progress_bar", py_fn<qoz_imgui_progress_bar>, METH_VARARGS, ""},
    {"checkbox", py_fn_result<qoz_imgui_checkbox>, METH_VARARGS, ""},
    {"radio_button", py_fn_result<qoz_imgui_radio_button>, METH_VARARGS, ""},
    {"slider_1i", py_fn_result<qoz_imgui_slider_1i>, METH_VARARGS, ""},
    {"slider_1f", py_fn_result<qoz_imgui_slider_1f>, METH_VARARGS, ""},
    {"slider_4f", py_fn<qoz_imgui_slider_4f, Label, Floats<4>, FloatsOut<4>>, METH_VARARGS, ""},
    {"color_edit_rgba", py_fn<qoz_imgui_color_edit_4f, Label, Floats<4>, FloatsOut<4>, NoFlags>,
     METH_VARARGS, ""},
    {"color_edit_rgba_v2", py_fn<qoz_imgui_color_edit_4f, Label, Floats<4>, FloatsOut<4>>,
     METH_VARARGS, ""},
    {"color_picker_rgba",
     py_fn<qoz_imgui_color_picker_4f, Label, Floats<4>, FloatsOut<4>, NoFlags>, METH_VARARGS,
     ""},
    {"color_picker_rgba_v2", py_fn<qoz_imgui_color_picker_4f, Label, Floats<4>, FloatsOut<4>>,
     METH_VARARGS, ""},
    {"vslider_1i", py_fn_result<qoz_imgui_vslider_1i>, METH_VARARGS, ""},
    {"vslider_1f", py_fn_result<qoz_imgui_vslider_1f>, METH_VARARGS, ""},
    {"tree_node", py_fn_result<qoz_imgui_tree_node>, METH_VARARGS, ""},
    {"tree_pop", py_fn<qoz_imgui_tree_pop>, METH_VARARGS, ""},
    {"tree_node_leaf", py_fn_result<qoz_imgui_tree_node_leaf, Label, NoFlags>, METH_VARARGS, ""},
    {"tree_node_leaf_v2", py_fn_result<qoz_imgui_tree_node_leaf>, METH_VARARGS, ""},
    {"is_item_clicked", py_fn_result<qoz_imgui_is_item_clicked>, METH_VARARGS, ""},
    {"is_item_hovered", py_fn_result<qoz_imgui_is_item_hovered>, METH_VARARGS, ""},
    {"is_any_item_hovered", py_fn_result<qoz_imgui_is_any_item_hovered>, METH_VARARGS, ""},
    {"is_window_hovered", py_fn_result<qoz_imgui_is_window_hovered>, METH_VARARGS, ""},
    {"set_tooltip", py_fn<qoz_imgui_set_tooltip>, METH_VARARGS, ""},
    {"plotline_create", py_fn_result<plotline_create_for_scripts>, METH_VARARGS, ""},
    {"plotline_set_value1f", py_fn<qoz_imgui_plotline_set_value1f, GuiIndex, GuiIndex>,
     METH_VARARGS, ""},
    {"plotline_draw", py_fn<qoz_imgui_plotline_draw, GuiIndex>, METH_VARARGS, ""},
    {"button", py_fn_result<qoz_imgui_button>, METH_VARARGS, ""},
    {"tab_bar_begin", py_fn<qoz_imgui_tab_bar_begin>, METH_VARARGS, ""},
    {"tab_bar_end", py_fn<qoz_imgui_tab_bar_end>, METH_VARARGS, ""},
    {"tab_bar_add", py_fn_result<qoz_imgui_tab_bar_add>, METH_VARARGS, ""},
    {"input_text256", input_text256, METH_VARARGS, ""},
    {"input_text256_v2", input_text256, METH_VARARGS, ""},
    {"combo_box_create", py_fn_result<combo_box_create_for_scripts>, METH_VARARGS, ""},
    {"combo_box_add_item", py_fn<qoz_imgui_combo_box_add_item, GuiIndex>, METH_VARARGS, ""},
    {"combo_box_draw", py_fn_result<qoz_imgui_combo_box_draw, GuiIndex>, METH_VARARGS, ""},
    {"list_box_draw", py_fn_result<qoz_imgui_list_box_draw, GuiIndex>, METH_VARARGS, ""},
    {"image", py_fn<qoz_imgui_image>, METH_VARARGS, ""},
    {"image_button", py_fn_result<qoz_imgui_image_button>, METH_VARARGS, ""},
    {"set_cur_font_display_offset", py_fn<qoz_imgui_set_cur_font_display_offset>, METH_VARARGS,
     ""},
    {"get_cur_font_display_offset", py_fn<qoz_imgui_get_cur_font_display_offset>, METH_VARARGS,
     ""},
    {"menu_begin_main_bar", py_fn_result<qoz_imgui_menu_begin_main_bar>, METH_VARARGS, ""},
    {"menu_end_main_bar", py_fn<qoz_imgui_menu_end_main_bar>, METH_VARARGS, ""},
    {"menu_begin_bar", py_fn_result<qoz_imgui_menu_begin_bar>, METH_VARARGS, ""},
    {"menu_end_bar", py_fn<qoz_imgui_menu_end_bar>, METH_VARARGS, ""},
    {"menu_begin", py_fn_result<qoz_imgui_menu_begin>, METH_VARARGS, ""},
    {"menu_end", py_fn<qoz_imgui_menu_end>, METH_VARARGS, ""},
    {"menu_item", py_fn_result<qoz_imgui_menu_item>, METH_VARARGS, ""},
    {"gizmo_begin_frame", py_fn<qoz_imgui_gizmo_begin_frame>, METH_VARARGS, ""},
    {"gizmo_set_draw_list", py_fn<qoz_imgui_gizmo_set_draw_list>, METH_VARARGS, ""},
    {"gizmo_set_rect", py_fn<qoz_imgui_gizmo_set_rect>, METH_VARARGS, ""},
    {"gizmo_manipulate", py_fn_result<qoz_imgui_gizmo_manipulate>, METH_VARARGS, ""},
    {"gizmo_decompose_matrix_to_components",
     py_fn<qoz_imgui_gizmo_decompose_matrix_to_components, In<int>, Gizmo3, Gizmo3, Gizmo3>,
     METH_VARARGS, ""},
    {"gizmo_recompose_matrix_from_components",
     py_fn<qoz_imgui_gizmo_recompose_matrix_from_components, In<int>, Floats<3>, Floats<3>,
           Floats<3>>,
     METH_VARARGS, ""},
    {"gizmo_enable", py_fn<qoz_imgui_gizmo_enable>, METH_VARARGS, ""},
    {"gizmo_is_over", py_fn_result<qoz_imgui_gizmo_is_over>, METH_VARARGS, ""},
    {"gizmo_is_using", py_fn_result<qoz_imgui_gizmo_is_using>, METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
