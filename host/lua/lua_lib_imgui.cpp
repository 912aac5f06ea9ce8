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

}  // namespace

}  // namespace qoz

#define LUA_TABLE_CLASS LuaLibQozImGui
#define LUA_TABLE_FILE "host/script_docs/imgui.def"
#define LUA_TABLE_ROWS lua_lib_imgui
#include "host/lua/lua_table_rows.inc"
