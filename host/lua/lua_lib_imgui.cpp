#include "host/lua/lua_lib_imgui.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_imgui.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::AnyAsGuiText;
using binding::CurrentWindow;

namespace {

// Scripts give a window's size before its position, and never a close button.
bool window_begin_in_script_order(const char* title, int width, int height, int x, int y,
                                  int flags, int pos_condition, int size_condition)
{
    return qoz_imgui_begin(title, x, y, width, height, flags, pos_condition, size_condition,
                           nullptr);
}

}  // namespace

const luaL_Reg LuaLibQozImGui::ROWS[] = {
    {"frame_begin", lua_fn<qoz_imgui_frame_begin>},
    {"frame_end", lua_fn<qoz_imgui_frame_end>},
    {"init", lua_fn_result<qoz_imgui_init, CurrentWindow>},
    {"terminate", lua_fn<qoz_imgui_terminate, CurrentWindow>},
    {"text", lua_fn<qoz_imgui_text, AnyAsGuiText>},
    {"window_begin", lua_fn_result<window_begin_in_script_order>},
    {"window_end", lua_fn<qoz_imgui_end>},
    {"_stop_dump_", _stop_dump_},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_imgui = {LuaLibQozImGui::ROWS, std::size(LuaLibQozImGui::ROWS) - 1};

}  // namespace qoz
