#include "host/lua/lua_lib_imgui.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_imgui.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"
#include "host/script_docs/imgui_kinds.h"

namespace qoz {

using binding::AnyAsGuiText;
using binding::CurrentWindow;
using binding::Fixed;
using binding::Floats;
using binding::FloatsEdited;
using binding::FloatsOut;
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

}  // namespace qoz

#define LUA_TABLE_CLASS LuaLibQozImGui
#define LUA_TABLE_FILE "host/script_docs/imgui.def"
#define LUA_TABLE_ROWS lua_lib_imgui
#include "host/lua/lua_table_rows.inc"
