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

namespace {

// Scripts give a window's size before its position, and never a close button.
bool window_begin_in_script_order(const char* title, int width, int height, int x, int y,
                                  int flags, int pos_condition, int size_condition)
{
    return qoz_imgui_begin(title, x, y, width, height, flags, pos_condition, size_condition,
                           nullptr);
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
    {"gizmo_begin_frame", lua_fn<qoz_imgui_gizmo_begin_frame>},
    {"gizmo_set_rect", lua_fn<qoz_imgui_gizmo_set_rect>},
    {"gizmo_manipulate", lua_fn_result<qoz_imgui_gizmo_manipulate>},
    {"gizmo_decompose_matrix_to_components",
     lua_fn<qoz_imgui_gizmo_decompose_matrix_to_components, In<int>, Gizmo3, Gizmo3, Gizmo3>},
    {"gizmo_is_using", lua_fn_result<qoz_imgui_gizmo_is_using>},
    {"gizmo_is_over", lua_fn_result<qoz_imgui_gizmo_is_over>},
    {"gizmo_enable", lua_fn<qoz_imgui_gizmo_enable>},
    {"image", lua_fn<qoz_imgui_image>},
    {"image_button", lua_fn<qoz_imgui_image_button>},
    {"init", lua_fn_result<qoz_imgui_init, CurrentWindow>},
    {"plotline_create", lua_fn_result<plotline_create_for_scripts, Label, SignedCount>},
    {"plotline_draw", lua_fn<qoz_imgui_plotline_draw>},
    {"plotline_get_value1f", lua_fn<qoz_imgui_plotline_get_value1f>},
    {"plotline_set_value1f", lua_fn<qoz_imgui_plotline_set_value1f>},
    {"plotline_set_value1f", lua_fn<qoz_imgui_plotline_set_value1f>},
    {"progress_bar", lua_fn<qoz_imgui_progress_bar>},
    {"radio_button", lua_fn_result<qoz_imgui_radio_button>},
    {"slider_1i", lua_fn_result<qoz_imgui_slider_1i>},
    {"slider_1f", lua_fn_result<qoz_imgui_slider_1f>},
    {"slider_4f", lua_fn<qoz_imgui_slider_4f, Label, Floats<4>, FloatsOut<4>>},
    {"terminate", lua_fn<qoz_imgui_terminate, CurrentWindow>},
    {"text", lua_fn<qoz_imgui_text, AnyAsGuiText>},
    {"vslider_1i", lua_fn_result<qoz_imgui_vslider_1i>},
    {"vslider_1f", lua_fn_result<qoz_imgui_vslider_1f>},
    {"window_begin", lua_fn_result<window_begin_in_script_order>},
    {"window_end", lua_fn<qoz_imgui_end>},
    {"_stop_dump_", _stop_dump_},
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
